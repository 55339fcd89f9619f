#include "vehicle/builder/RoverPartTemplates.h"

#include "platform/physics2d.h"
#include "ui/presets/Presets.h"
#include "vehicle/physics/PartPhysics.h"
#include "vehicle/physics/PartSPhKinds.h"
#include "vehicle/physics/PartSPhWheel.h"

namespace DH::CarElement {

using namespace Engine;
using PT = CoreDataShop::PartType;
using Connectors = PartProperties::PartConnectors;

namespace {

constexpr Connectors kAll{true, true, true, true};
constexpr Connectors kTopOnly{true, false, false, false};

struct Base {
  GameObject* go;
  Rigidbody2D* rb;
  Part* part;
};

// The root of every part: its body, its Part record and its PartPhysics.
Base MakeBase(PT type, float mass, Connectors c, float health = 100, float breakForce = 20, int layer = LayerPresets::PARTS) {
  GameObject* go = CreateGameObject("Part_" + CoreDataShop::PartTypeName(type));
  go->SetLayer(layer);
  auto* rb = go->AddComponent<Rigidbody2D>();
  rb->SetMass(mass);
  rb->SetAngularDrag(0.05f);
  auto* part = go->AddComponent<Part>();
  part->info.type = type;
  part->properties.connectors = c;
  part->properties.health = health;
  part->properties.breakForce = breakForce;
  part->properties.partRigidbody = rb;
  part->connector.partRigidbody = rb;
  auto* physics = go->AddComponent<PartPhysics>();
  physics->part = part;
  return {go, rb, part};
}

BoxCollider2D* CellBox(GameObject* go) {
  auto* box = go->AddComponent<BoxCollider2D>();
  box->SetSize({RoverPartTemplates::kColliderSize, RoverPartTemplates::kColliderSize});
  return box;
}

template <class Special, class Record>
std::pair<Special*, Record*> Attach(Base& b) {
  auto* record = b.go->AddComponent<Record>();
  auto* special = b.go->AddComponent<Special>();
  special->part = b.part;
  b.part->properties.SpecialProperties = record;
  b.part->properties.SpecialPhysics = special;
  return {special, record};
}

// A wheel hanging under the part's housing on a sprung wheel joint. Returns the joint.
WheelJoint2D* HangWheel(Base& b, Vector2 local, float radius, float mass, const char* name = "wheel",
                        Transform** wheelOut = nullptr, Transform** bgOut = nullptr) {
  GameObject* bg = CreateGameObject(std::string(name) + "_bg", &b.go->transform());
  bg->transform().SetLocalPosition({local.x, local.y, 0});
  GameObject* wheel = CreateGameObject(name, &b.go->transform());
  wheel->SetLayer(LayerPresets::WHEEL);
  wheel->transform().SetLocalPosition({local.x, local.y, 0});
  auto* wrb = wheel->AddComponent<Rigidbody2D>();
  wrb->SetMass(mass);
  wrb->SetAngularDrag(1.5f);
  auto* circle = wheel->AddComponent<CircleCollider2D>();
  circle->SetRadius(radius);
  circle->SetFriction(1.2f);
  auto* w = wheel->AddComponent<Wheel>();
  w->part = b.part;
  w->sphereCollider = circle;
  w->wheelRigidbody = wrb;
  auto* joint = b.go->AddComponent<WheelJoint2D>();
  joint->SetConnectedBody(wrb);
  joint->SetAnchor(local);
  JointSuspension2D s;
  s.frequency = 4.5f;
  s.dampingRatio = 1;
  s.angle = 90;
  joint->SetSuspension(s);
  if (wheelOut) *wheelOut = &wheel->transform();
  if (bgOut) *bgOut = &bg->transform();
  return joint;
}

GameObject* BuildBox(PT type) {
  Base b = MakeBase(type, 1, kAll);
  CellBox(b.go);
  Attach<PartSPhBox, PartSPrBox>(b);
  return b.go;
}

GameObject* BuildBattery(PT type, int capacity) {
  Base b = MakeBase(type, 1, kAll);
  CellBox(b.go);
  auto [special, record] = Attach<PartSPhTank, PartSPrTank>(b);
  record->properties.capacity = capacity;
  special->partSPrTank = record;
  return b.go;
}

GameObject* BuildWheel(PT type) {
  Base b = MakeBase(type, 0.5f, kTopOnly);
  auto* housing = b.go->AddComponent<BoxCollider2D>();
  housing->SetSize({1.2f, 0.8f});
  housing->SetOffset({0, 0.3f});
  auto* bgReport = b.go->AddComponent<WheelBackground>();
  bgReport->part = b.part;
  Transform* wheel = nullptr;
  Transform* bg = nullptr;
  WheelJoint2D* joint = HangWheel(b, {0, -0.6f}, 1.0f, 0.5f, "wheel", &wheel, &bg);
  auto [special, record] = Attach<PartSPhWheel, PartSPrWheel>(b);
  record->wheelTransform = wheel;
  record->bgTransform = bg;
  record->properties.maxRPM = 1100;
  record->properties.acceleration = 1;
  record->properties.maxTorque = 20;
  record->properties.consumption = 0.4f;
  // A short travel past a narrow free zone, so the spring stiffens before the wheel runs far.
  record->suspensionProperties.top_wheel_position = 0.2f;
  record->suspensionProperties.bottom_wheel_position = -0.2f;
  record->suspensionProperties.free_wheel_zone_top = 0.05f;
  record->suspensionProperties.free_wheel_zone_bottom = -0.05f;
  record->suspensionProperties.max_spring = 5;
  special->partSPrWheel = record;
  special->wheelTransform = wheel;
  special->wheelBgTransform = bg;
  special->wheelSpring = joint;
  return b.go;
}

GameObject* BuildGenerator(PT type) {
  Base b = MakeBase(type, 0.5f, kTopOnly);
  auto* housing = b.go->AddComponent<BoxCollider2D>();
  housing->SetSize({1.2f, 0.8f});
  housing->SetOffset({0, 0.3f});
  Transform* wheel = nullptr;
  Transform* bg = nullptr;
  WheelJoint2D* joint = HangWheel(b, {0, -0.6f}, 1.0f, 0.5f, "dynamo", &wheel, &bg);
  auto [special, record] = Attach<PartSPhGenerator, PartSPrGenerator>(b);
  record->wheelTransform = wheel;
  record->bgTransform = bg;
  record->properties.reconsumption = 2;
  record->properties.capacity = 20;
  special->partSProperties = record;
  special->dynamoTransform = wheel;
  special->dynamoBgTransform = bg;
  special->dynamoSpring = joint;
  return b.go;
}

GameObject* BuildTrack(PT type) {
  Base b = MakeBase(type, 1, kTopOnly);
  auto* housing = b.go->AddComponent<BoxCollider2D>();
  housing->SetSize({2.4f, 0.6f});
  housing->SetOffset({0, 0.4f});
  auto [special, record] = Attach<PartSPhTrack, PartSPrWheel>(b);
  record->properties.maxRPM = 900;
  record->properties.acceleration = 1;
  record->properties.maxTorque = 40;
  record->properties.consumption = 1;
  special->partSPrWheel = record;
  special->allWheelJoints.push_back(HangWheel(b, {-0.8f, -0.7f}, 0.45f, 0.3f, "road_wheel_0"));
  special->allWheelJoints.push_back(HangWheel(b, {0.8f, -0.7f}, 0.45f, 0.3f, "road_wheel_1"));
  special->nonDrivenWheels.push_back(HangWheel(b, {0, -0.7f}, 0.45f, 0.3f, "idler")->connectedBody());
  return b.go;
}

GameObject* BuildCabin() {
  Base b = MakeBase(PT::cabin, 2, Connectors{false, true, true, true}, 200, 20, LayerPresets::BODY);
  b.go->SetTag(TagPresets::Cabin);
  b.part->info.isCabin = true;
  // The cabin stands on two cells; its origin is (0.64, 0.65) off the lower-left cell's centre.
  auto* body = b.go->AddComponent<BoxCollider2D>();
  body->SetSize({2 * Part::PartSize - 0.16f, RoverPartTemplates::kColliderSize});
  body->SetOffset({0.64f, -0.65f});
  GameObject* roof = CreateGameObject("roof", &b.go->transform());
  roof->SetLayer(LayerPresets::BODY);
  auto* roofBox = roof->AddComponent<BoxCollider2D>();
  roofBox->SetSize({3.0f, 0.5f});
  roofBox->SetOffset({0.64f, 1.9f});
  roof->AddComponent<RoofJoint>();
  auto [special, record] = Attach<PartSPhCabin, PartSPrCabin>(b);
  record->properties.consumption = 0.2f;
  record->EnableSPhGiro = true;
  record->gyroProperties.max = 60;
  record->gyroProperties.power = 20;
  special->partSPrCabin = record;
  return b.go;
}

GameObject* BuildTurbo(PT type) {
  Base b = MakeBase(type, 1, Connectors{false, false, false, true});
  CellBox(b.go);
  auto [special, record] = Attach<PartSPhTurbo, PartSPrTurbo>(b);
  record->properties.power = 100;
  record->properties.consumption = 1;
  special->partSPrTurbo = record;
  return b.go;
}

GameObject* BuildJet(PT type) {
  Base b = MakeBase(type, 1, Connectors{false, false, false, true});
  CellBox(b.go);
  auto [special, record] = Attach<PartSPhJet, PartSPrTurbo>(b);
  record->properties.power = 150;
  record->properties.consumption = 2;
  special->partSPrTurbo = record;
  return b.go;
}

GameObject* BuildGyro() {
  Base b = MakeBase(PT::gyroscope, 1, kAll);
  CellBox(b.go);
  auto [special, record] = Attach<PartSPhGyro, PartSPrGyro>(b);
  record->properties.max = 120;
  record->properties.power = 40;
  special->partSPrGyro = record;
  return b.go;
}

GameObject* BuildSpoiler() {
  Base b = MakeBase(PT::spoiler_carbon, 0.5f, Connectors{false, true, false, false});
  auto* box = b.go->AddComponent<BoxCollider2D>();
  box->SetSize({2.4f, 0.4f});
  auto [special, record] = Attach<PartSPhSpoiler, PartSPrSpoiler>(b);
  record->properties.liftCoefficient = 5;
  special->properties = record;
  return b.go;
}

GameObject* BuildBuff() {
  Base b = MakeBase(PT::exhaust, 0.5f, Connectors{false, false, true, true});
  CellBox(b.go);
  auto [special, record] = Attach<PartSPhBuff, PartSPrBuff>(b);
  record->properties.partCategories = {CoreDataShop::PartCategory::Wheel};
  record->properties.buffEffect = 10;
  special->partSPrBuff = record;
  return b.go;
}

}  // namespace

const std::vector<PT>& RoverPartTemplates::Kinds() {
  static const std::vector<PT> kinds = {PT::cabin,       PT::box_base,  PT::battery_base,  PT::battery_accumulator,
                                        PT::wheel_base,  PT::turbine,   PT::jet,           PT::gyroscope,
                                        PT::spoiler_carbon, PT::exhaust, PT::wheel_carbon_generator,
                                        PT::wheel_track_snowmobile};
  return kinds;
}

Template RoverPartTemplates::Make(PT type) {
  std::function<GameObject*()> build;
  switch (type) {
    case PT::cabin: build = [] { return BuildCabin(); }; break;
    case PT::box_base: build = [] { return BuildBox(PT::box_base); }; break;
    case PT::battery_base: build = [] { return BuildBattery(PT::battery_base, 100); }; break;
    case PT::battery_accumulator: build = [] { return BuildBattery(PT::battery_accumulator, 150); }; break;
    case PT::wheel_base: build = [] { return BuildWheel(PT::wheel_base); }; break;
    case PT::turbine: build = [] { return BuildTurbo(PT::turbine); }; break;
    case PT::jet: build = [] { return BuildJet(PT::jet); }; break;
    case PT::gyroscope: build = [] { return BuildGyro(); }; break;
    case PT::spoiler_carbon: build = [] { return BuildSpoiler(); }; break;
    case PT::exhaust: build = [] { return BuildBuff(); }; break;
    case PT::wheel_carbon_generator: build = [] { return BuildGenerator(PT::wheel_carbon_generator); }; break;
    case PT::wheel_track_snowmobile: build = [] { return BuildTrack(PT::wheel_track_snowmobile); }; break;
    default: return Template{};
  }
  return Template{"Part_" + CoreDataShop::PartTypeName(type), std::move(build)};
}

void RoverPartTemplates::FillRegistry(PartManager& partManager) {
  for (PT t : Kinds()) partManager.allParts[t] = Make(t);
}

}  // namespace DH::CarElement
