#include "content/parts/RoverPartTemplates.h"

#include <string>

#include "content/parts/PartContent.h"
#include "content/parts/PilotContent.h"
#include "vehicle/car/CarBlackBox.h"
#include "platform/physics2d.h"
#include "platform/physics3d.h"
#include "platform/spline.h"
#include "platform/sprites.h"
#include "ui/presets/Presets.h"
#include "vehicle/physics/LineRendererController.h"
#include "vehicle/physics/PartPhysics.h"
#include "vehicle/physics/PartSPhKinds.h"
#include "vehicle/physics/PartSPhWheel.h"

namespace DH::CarElement {

using namespace Engine;
using PT = CoreDataShop::PartType;

namespace {

constexpr float kCell = Part::PartSize;
// The builder places the cabin (0.64, 0.65) off its lower-left cell's centre.
constexpr Vector2 kCabinPivot{0.64f, 0.65f};
// Wheels hang this far below where the picture puts them, so a compressed suspension never
// brings a wheel against the part above it.
constexpr float kWheelDrop = 0.6f;
// Lamps of a generator's charge.
constexpr int kChargeLamps = 4;

// The drive physics a kind's driving copy carries.
enum class Drive { None, Wheel, BigfootWheel, Track, Generator };
Drive DriveOf(const PartKindData& k) {
  if (k.type == PT::cabin || k.specialKind == "cabin") return Drive::None;
  if (k.type == PT::wheel_track_snowmobile) return Drive::Track;
  if (k.specialKind == "generator") return Drive::Generator;
  if (k.specialKind != "wheel") return Drive::None;
  if (k.type == PT::wheel_bigfoot_front || k.type == PT::wheel_bigfoot_back) return Drive::BigfootWheel;
  return Drive::Wheel;
}

Transform* ChildNamed(GameObject& go, const std::string& name) { return go.transform().Find(name); }

Rigidbody2D* BodyOf(Part& part) {
  GameObject& go = part.gameObject();
  auto* rb = go.GetComponent<Rigidbody2D>();
  if (!rb) rb = go.AddComponent<Rigidbody2D>();
  return rb;
}

// A wheel body hanging under the housing on a sprung wheel joint, from where it stands.
WheelJoint2D* HangWheel(Part& part, GameObject* wheel, float mass, float radius) {
  Transform& root = part.transform();
  const Vector3 local = root.InverseTransformPoint(wheel->transform().position());
  wheel->transform().SetParent(&root, false);
  wheel->transform().SetLocalPosition(local);
  wheel->SetLayer(LayerPresets::WHEEL);
  auto* rb = wheel->GetComponent<Rigidbody2D>();
  if (!rb) {
    rb = wheel->AddComponent<Rigidbody2D>();
    rb->SetMass(mass);
  }
  // Rolling loses a little to the ground, so a free wheel slows down.
  rb->SetAngularDrag(1.5f);
  auto* circle = wheel->GetComponent<CircleCollider2D>();
  if (!circle) {
    circle = wheel->AddComponent<CircleCollider2D>();
    circle->SetRadius(radius);
  }
  auto* w = wheel->AddComponent<Wheel>();
  w->part = Engine::Ref(&part);
  w->sphereCollider = Engine::Ref(circle);
  w->wheelRigidbody = Engine::Ref(rb);
  w->dirtEmit = Engine::Ref(PartContent::MakeDirt(&root));
  auto* joint = part.gameObject().AddComponent<WheelJoint2D>();
  joint->SetConnectedBody(rb);
  joint->SetAnchor({local.x, local.y});
  JointSuspension2D s;
  s.frequency = 4.5f;
  s.dampingRatio = 1;
  s.angle = 90;
  joint->SetSuspension(s);
  return joint;
}

template <class Special>
Special* AddSpecial(Part& part) {
  auto* s = part.gameObject().AddComponent<Special>();
  s->part = Engine::Ref(&part);
  part.properties.SpecialPhysics = Engine::Ref(s);
  return s;
}

// The part's wheel: the content's wheel object, taken out from under its anchor (which follows
// the wheel each frame) and hung under the housing.
Transform& root(Part& part) { return part.transform(); }

GameObject* TakeWheel(Part& part) {
  Transform* wheel = ChildNamed(part.gameObject(), "WheelAnchor/Wheel");
  return wheel ? &wheel->gameObject() : CreateGameObject("Wheel", &part.transform());
}

void EquipWheel(Part& part, const PartKindData& k) {
  GameObject& go = part.gameObject();
  go.AddComponent<WheelBackground>()->part = Engine::Ref(&part);
  GameObject* wheelObject = TakeWheel(part);
  // The housing picture stands where the wheel rests, so the suspension reads 0 at rest.
  Transform* bg = ChildNamed(go, "Background");
  if (!bg) bg = &CreateGameObject("Background", &part.transform())->transform();
  Vector3 rest = root(part).InverseTransformPoint(wheelObject->transform().position());
  rest.y -= kWheelDrop;
  wheelObject->transform().SetPosition(root(part).TransformPoint(rest));
  bg->SetLocalPosition({rest.x, rest.y, bg->localPosition().z});
  WheelJoint2D* joint = HangWheel(part, wheelObject, k.mass * 0.5f, kCell * 0.45f);
  const Drive drive = DriveOf(k);
  if (drive == Drive::Generator) {
    auto* record = go.GetComponent<PartSPrGenerator>();
    if (record) {
      record->wheelTransform = Engine::Ref(&wheelObject->transform());
      record->bgTransform = Engine::Ref(bg);
    }
    auto* s = AddSpecial<PartSPhGenerator>(part);
    s->partSProperties = Engine::Ref(record);
    s->dynamoTransform = Engine::Ref(&wheelObject->transform());
    s->dynamoBgTransform = Engine::Ref(bg);
    s->dynamoSpring = Engine::Ref(joint);
    // The charge lamps: a row on the housing above the wheel, lit from the left while the dynamo
    // charges.
    auto sprites = PartContent::Sprites();
    const int lamp = sprites ? sprites->GetSpriteIdByName("charge_lamp") : -1;
    const Vector3 housing = rest + Vector3{0, kWheelDrop, 0};
    for (int i = 0; i < kChargeLamps; ++i) {
      GameObject* light = CreateGameObject("ChargeLamp_" + std::to_string(i), &part.transform());
      light->transform().SetLocalPosition(housing + Vector3{0.42f * (static_cast<float>(i) - 1.5f), 0.85f, -0.05f});
      if (sprites && lamp >= 0) light->AddComponent<SpriteRenderer>()->SetSprite(sprites, lamp);
      s->levelsOfRechargeTransform.push_back(Engine::Ref(light));
    }
    return;
  }
  auto* record = go.GetComponent<PartSPrWheel>();
  if (record) {
    record->wheelTransform = Engine::Ref(&wheelObject->transform());
    record->bgTransform = Engine::Ref(bg);
  }
  if (drive == Drive::BigfootWheel) {
    auto* s = AddSpecial<PartSPhBigfootWheel>(part);
    s->partSPrWheel = Engine::Ref(record);
    s->wheelTransform = Engine::Ref(&wheelObject->transform());
    s->wheelBgTransform = Engine::Ref(bg);
    s->wheelSpring = Engine::Ref(joint);
    return;
  }
  auto* s = AddSpecial<PartSPhWheel>(part);
  s->partSPrWheel = Engine::Ref(record);
  s->wheelTransform = Engine::Ref(&wheelObject->transform());
  s->wheelBgTransform = Engine::Ref(bg);
  s->wheelSpring = Engine::Ref(joint);
}

// A track: the content's wheel idles in the middle, driven road wheels stand under its end cells.
void EquipTrack(Part& part, const PartKindData& k) {
  GameObject& go = part.gameObject();
  float right = 0;
  for (const auto& c : k.cells) right = std::max(right, c.Xoffset * kCell);
  go.AddComponent<WheelBackground>()->part = Engine::Ref(&part);
  auto* s = AddSpecial<PartSPhTrack>(part);
  s->partSPrWheel = Engine::Ref(go.GetComponent<PartSPrWheel>());
  GameObject* idler = TakeWheel(part);
  Vector3 idlerAt = root(part).InverseTransformPoint(idler->transform().position());
  idlerAt.y -= kWheelDrop;
  idler->transform().SetPosition(root(part).TransformPoint(idlerAt));
  const float y = idlerAt.y;
  auto* idlerCircle = idler->GetComponent<CircleCollider2D>();
  const float radius = std::min(idlerCircle ? idlerCircle->radius() : kCell * 0.45f, kCell * 0.45f);
  if (idlerCircle) idlerCircle->SetRadius(radius);
  const float wheelMass = k.mass * 0.2f;
  for (float x : {0.f, right}) {
    GameObject* w = CreateGameObject("RoadWheel", &part.transform());
    w->transform().SetLocalPosition({x, y, 0});
    s->allWheelJoints.push_back(Engine::Ref(HangWheel(part, w, wheelMass, radius)));
  }
  HangWheel(part, idler, wheelMass, radius);
  s->nonDrivenWheels.push_back(Engine::Ref(idler->GetComponent<Rigidbody2D>()));

  // The belt: a loop over the tops and under the bottoms of the end wheels, in front of them, its
  // treads sliding as the wheels turn.
  GameObject* belt = CreateGameObject("TrackBelt", &part.transform());
  belt->transform().SetLocalPosition({0, 0, -0.06f});
  auto* line = belt->AddComponent<Engine::SplineShape>();
  line->width = 0.2f;
  line->color = Color::FromRGBA(0x2B2B30FF);
  line->stripeColor = Color::FromRGBA(0x55565EFF);
  line->stripeLength = 0.28f;
  auto* controller = belt->AddComponent<LineRendererController>();
  controller->closedLoop = true;
  controller->myRageSpline = Engine::Ref(line);
  controller->myRenderer = Engine::Ref(line);
  const float run = radius + 0.04f;
  for (const Vector3 at : {Vector3{0, y + run, 0}, Vector3{right, y + run, 0}, Vector3{right, y - run, 0},
                           Vector3{0, y - run, 0}}) {
    GameObject* point = CreateGameObject("BeltPoint", &part.transform());
    point->transform().SetLocalPosition(at);
    controller->transformsList.push_back(Engine::Ref(point));
  }
  s->trackRenderer = Engine::Ref(controller);
}

void EquipCabin(Part& part) {
  GameObject& go = part.gameObject();
  go.SetLayer(LayerPresets::BODY);
  go.SetTag(TagPresets::Cabin);
  // Move the content's shapes and pictures so the object's origin is the builder's cabin pivot.
  for (Collider2D* c : go.GetComponents<Collider2D>()) c->SetOffset(c->offset() - kCabinPivot);
  if (auto* rb = go.GetComponent<Rigidbody2D>()) rb->SetCenterOfMass(rb->centerOfMass() - kCabinPivot);
  for (Transform* child : go.transform().children()) {
    Vector3 p = child->localPosition();
    child->SetLocalPosition({p.x - kCabinPivot.x, p.y - kCabinPivot.y, p.z});
  }
  // The roof lies along the top of the cabin's own shape, never beyond it: a roof that reached
  // into the cells above would press on the parts there, which are not welded to the cabin,
  // and hold the whole grid under stress.
  constexpr float kRoofThickness = 0.4f;
  float roofTop = 2 * kCell * 0.96f - kCabinPivot.y;
  if (auto* shape = go.GetComponent<BoxCollider2D>()) roofTop = shape->offset().y + shape->size().y * 0.5f;
  // The pilot sits in the cabin's upper half, under the roof; the cabin's own shape becomes the
  // lower hull.
  Content::SeatPilot(part);
  // The roof's frame stays on the cabin whether the roof shows or not, so that the cabin weighs
  // and turns the same with the plain cockpit (no roof) as with a roof closed over the pilot.
  GameObject* frame = CreateGameObject("RoofFrame", &part.transform());
  frame->SetLayer(LayerPresets::BODY);
  auto* frameBox = frame->AddComponent<BoxCollider2D>();
  frameBox->SetSize({kCell, kRoofThickness});
  frameBox->SetOffset({kCell / 2 - kCabinPivot.x, roofTop - kRoofThickness * 0.5f});
  GameObject* roof = CreateGameObject("Roof", &part.transform());
  roof->SetLayer(LayerPresets::BODY);
  auto* roofBox = roof->AddComponent<BoxCollider2D>();
  roofBox->SetSize({kCell, kRoofThickness});
  roofBox->SetOffset({kCell / 2 - kCabinPivot.x, roofTop - kRoofThickness * 0.5f});
  roofBox->SetDensity(0);  // the frame carries its weight; the roof only takes the knocks
  roof->AddComponent<::RoofJoint>();
  if (auto sprites = Content::HeroSprites()) {
    GameObject* picture = CreateGameObject("RoofPicture", &roof->transform());
    picture->transform().SetLocalPosition({kCell / 2 - kCabinPivot.x, roofTop - kRoofThickness * 0.5f, -0.04f});
    auto* sprite = picture->AddComponent<SpriteRenderer>();
    sprite->SetSprite(sprites, sprites->GetSpriteIdByName("cabin_roof"));
    sprite->SetScale({kCell * 50 / 128.f, kRoofThickness * 50 / 20.f, 1});
  }
  auto* record = go.GetComponent<PartSPrCabin>();
  if (record) record->_roofJoint = Engine::Ref(roof->GetComponent<::RoofJoint>());
  AddSpecial<PartSPhCabin>(part)->partSPrCabin = Engine::Ref(record);
  // The rover's shape in the 3D world of the level's props, so that a 3D trigger (the UFO's
  // beam) notices the rover. It has no 3D body: nothing of that world pushes the rover.
  GameObject* presence = CreateGameObject("Presence3D", &part.transform());
  Vector2 hullCentre{kCell - kCabinPivot.x, roofTop - kCell * 0.96f}, hullSize{2 * kCell * 0.96f, 2 * kCell * 0.96f};
  if (auto* shape = go.GetComponent<BoxCollider2D>()) hullCentre = shape->offset(), hullSize = shape->size();
  presence->transform().SetLocalPosition({hullCentre.x, hullCentre.y, 0});
  auto* presenceBox = presence->AddComponent<BoxCollider3D>();
  presenceBox->size = {hullSize.x, hullSize.y, 4};
  // The race's telemetry rides on the cabin.
  go.AddComponent<CarBlackBox>();
}

}  // namespace

void RoverPartTemplates::Equip(Part& part, const PartKindData& k) {
  GameObject& go = part.gameObject();
  go.SetLayer(LayerPresets::PARTS);
  Rigidbody2D* rb = BodyOf(part);
  part.properties.partRigidbody = Engine::Ref(rb);
  part.connector.partRigidbody = Engine::Ref(rb);
  auto* physics = go.AddComponent<PartPhysics>();
  physics->part = Engine::Ref(&part);
  for (Transform* child : go.transform().children()) {
    GameObject& c = child->gameObject();
    if (c.name() == "BrokenObject") {
      physics->destroible.brokenObjectPref = Engine::Ref(&c);
    } else if (c.name().rfind("Debris_", 0) == 0) {
      physics->destroible.brokenObjectsPref.push_back(Engine::Ref(&c));
    } else {
      continue;
    }
    c.SetTag(TagPresets::BrokenObject);
  }
  const std::string& kind = k.specialKind;
  const Drive drive = DriveOf(k);
  if (k.type == PT::cabin || kind == "cabin") {
    EquipCabin(part);
  } else if (drive == Drive::Track) {
    EquipTrack(part, k);
  } else if (drive != Drive::None) {
    EquipWheel(part, k);
  } else if (kind == "tank") {
    AddSpecial<PartSPhTank>(part)->partSPrTank = Engine::Ref(go.GetComponent<PartSPrTank>());
  } else if (kind == "turbo" && k.type == PT::jet) {
    AddSpecial<PartSPhJet>(part)->partSPrTurbo = Engine::Ref(go.GetComponent<PartSPrTurbo>());
  } else if (kind == "turbo") {
    AddSpecial<PartSPhTurbo>(part)->partSPrTurbo = Engine::Ref(go.GetComponent<PartSPrTurbo>());
  } else if (kind == "gyro") {
    AddSpecial<PartSPhGyro>(part)->partSPrGyro = Engine::Ref(go.GetComponent<PartSPrGyro>());
  } else if (kind == "spoiler") {
    AddSpecial<PartSPhSpoiler>(part)->properties = Engine::Ref(go.GetComponent<PartSPrSpoiler>());
  } else if (kind == "buff") {
    AddSpecial<PartSPhBuff>(part)->partSPrBuff = Engine::Ref(go.GetComponent<PartSPrBuff>());
  } else {
    AddSpecial<PartSPhBox>(part)->partSPrBox = Engine::Ref(go.GetComponent<PartSPrBox>());
  }
}

bool RoverPartTemplates::CarriesWheelPhysics(PT type) {
  const PartKindData* k = PartContent::Find(type);
  return k && DriveOf(*k) == Drive::Wheel;
}

Template RoverPartTemplates::Make(PT type) {
  Template content = PartContent::TemplateOf(type);
  if (!content) return Template{};
  return Template{content.name, [type, build = content.build] {
                    GameObject* go = build();
                    Part* part = go ? go->GetComponent<Part>() : nullptr;
                    const PartKindData* k = PartContent::Find(type);
                    if (part && k) Equip(*part, *k);
                    return go;
                  }};
}

}  // namespace DH::CarElement
