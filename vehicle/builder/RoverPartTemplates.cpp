/*
 * Turns a content template of a part kind into a driving object. Make wraps the content's build
 * function, so each build runs first and Equip then adds the body, colliders, joints and physics
 * component to the fresh object. Equip does the shared set-up, then picks one branch: cabin,
 * track, wheel or generator, or a plain part with cell colliders. The branches read the records
 * already on the content object and link them to the new physics component. The shared body must
 * exist before a branch runs, because the wheel and track branches change its mass.
 */
#include "vehicle/builder/RoverPartTemplates.h"

#include <string>

#include "content/parts/PartContent.h"
#include "platform/physics2d.h"
#include "ui/presets/Presets.h"
#include "vehicle/physics/PartPhysics.h"
#include "vehicle/physics/PartSPhKinds.h"
#include "vehicle/physics/PartSPhWheel.h"

namespace DH::CarElement {

using namespace Engine;
using PT = CoreDataShop::PartType;

namespace {

constexpr float kCell = Part::PartSize;

Transform* ChildNamed(GameObject& go, const std::string& name) { return go.transform().Find(name); }

void CellColliders(GameObject& go, const PartKindData& k, float friction) {
  auto add = [&](Vector2 offset) {
    auto* box = go.AddComponent<BoxCollider2D>();
    box->SetSize({RoverPartTemplates::kColliderSize, RoverPartTemplates::kColliderSize});
    box->SetOffset(offset);
    box->SetFriction(friction);
  };
  // The part's own cell gets its box here, and k.cells adds the further ones by offset in cells. A
  // part with one extra cell at Xoffset 1 ends up with two boxes, the second one kCell to the
  // right.
  add({});
  for (const auto& c : k.cells) add({c.Xoffset * kCell, c.Yoffset * kCell});
}

// A wheel body hanging under the housing on a sprung wheel joint.
WheelJoint2D* HangWheel(Part& part, GameObject* wheel, Vector2 local, float mass, float friction) {
  Transform& root = part.transform();
  wheel->transform().SetParent(&root, false);
  // Only x and y are replaced; the wheel keeps its own z, and with it its drawing depth.
  wheel->transform().SetLocalPosition({local.x, local.y, wheel->transform().localPosition().z});
  wheel->SetLayer(LayerPresets::WHEEL);
  auto* rb = wheel->AddComponent<Rigidbody2D>();
  rb->SetMass(mass);
  // Rolling loses a little to the ground, so a free wheel slows down.
  rb->SetAngularDrag(1.5f);
  auto* circle = wheel->AddComponent<CircleCollider2D>();
  circle->SetRadius(RoverPartTemplates::kWheelRadius);
  circle->SetFriction(friction);
  auto* w = wheel->AddComponent<Wheel>();
  w->part = &part;
  w->sphereCollider = circle;
  w->wheelRigidbody = rb;
  auto* joint = part.gameObject().AddComponent<WheelJoint2D>();
  joint->SetConnectedBody(rb);
  // The anchor is the same point the wheel was just placed at, so the joint starts with no offset
  // to pull out.
  joint->SetAnchor(local);
  JointSuspension2D s;
  s.frequency = 4.5f;
  s.dampingRatio = 1;
  s.angle = 90;
  joint->SetSuspension(s);
  return joint;
}

BoxCollider2D* Housing(GameObject& go, Vector2 size, Vector2 offset) {
  auto* housing = go.AddComponent<BoxCollider2D>();
  housing->SetSize(size);
  housing->SetOffset(offset);
  return housing;
}

template <class Special>
Special* AddSpecial(Part& part) {
  auto* s = part.gameObject().AddComponent<Special>();
  s->part = &part;
  // The link goes both ways: the component knows its part, and the part reaches its special
  // behaviour through properties.
  part.properties.SpecialPhysics = s;
  return s;
}

void EquipWheel(Part& part, const PartKindData& k, float wheelFriction) {
  GameObject& go = part.gameObject();
  // Housing and wheel share the kind's mass equally, replacing the full mass Equip set on the
  // body. A kind of mass 3 gives 1.5 to each, so the whole still weighs 3.
  const float half = k.mass * 0.5f;
  go.GetComponent<Rigidbody2D>()->SetMass(half);
  Housing(go, {1.2f, 0.8f}, {0, 0.3f});
  go.AddComponent<WheelBackground>()->part = &part;
  const Vector2 rest{0, RoverPartTemplates::kWheelDrop};
  Transform* wheel = ChildNamed(go, "WheelAnchor/Wheel");
  // The content's own wheel picture becomes the wheel body when there is one; otherwise an empty
  // object takes its place. HangWheel then moves it from its anchor to the part's root.
  GameObject* wheelObject = wheel ? &wheel->gameObject() : CreateGameObject("Wheel", &part.transform());
  // The housing picture stands where the wheel rests, so the suspension reads 0 at rest.
  Transform* bg = ChildNamed(go, "Background");
  if (!bg) bg = &CreateGameObject("Background", &part.transform())->transform();
  bg->SetLocalPosition({rest.x, rest.y, bg->localPosition().z});
  WheelJoint2D* joint = HangWheel(part, wheelObject, rest, half, wheelFriction);
  // A generator hangs its wheel the same way but has its own record and physics types, so it is
  // finished here and returns before the wheel records are looked up.
  if (k.specialKind == "generator") {
    auto* record = go.GetComponent<PartSPrGenerator>();
    if (record) {
      record->wheelTransform = &wheelObject->transform();
      record->bgTransform = bg;
    }
    auto* s = AddSpecial<PartSPhGenerator>(part);
    s->partSProperties = record;
    s->dynamoTransform = &wheelObject->transform();
    s->dynamoBgTransform = bg;
    s->dynamoSpring = joint;
    return;
  }
  auto* record = go.GetComponent<PartSPrWheel>();
  if (record) {
    record->wheelTransform = &wheelObject->transform();
    record->bgTransform = bg;
  }
  if (k.type == PT::wheel_bigfoot_front || k.type == PT::wheel_bigfoot_back) {
    auto* s = AddSpecial<PartSPhBigfootWheel>(part);
    s->partSPrWheel = record;
    s->wheelTransform = &wheelObject->transform();
    s->wheelBgTransform = bg;
    s->wheelSpring = joint;
    return;
  }
  auto* s = AddSpecial<PartSPhWheel>(part);
  s->partSPrWheel = record;
  s->wheelTransform = &wheelObject->transform();
  s->wheelBgTransform = bg;
  s->wheelSpring = joint;
}

// A track: road wheels under each of its cells, the outer ones driven, the ones between idling.
void EquipTrack(Part& part, const PartKindData& k, float wheelFriction) {
  GameObject& go = part.gameObject();
  int cells = 1;
  float right = 0;
  for (const auto& c : k.cells) right = std::max(right, c.Xoffset * kCell);
  // The farthest cell to the right gives the count, with 0.5 added so that float error cannot drop
  // a cell. With the farthest Xoffset at 2, 2.5 is cut to 2 and the origin cell makes it 3.
  cells = static_cast<int>(right / kCell + 0.5f) + 1;
  // Half the mass is spread over the road wheels and the housing keeps the other half. Mass 6 on 3
  // cells gives 1 per wheel and 3 for the housing.
  const float wheelMass = k.mass * 0.5f / static_cast<float>(cells);
  go.GetComponent<Rigidbody2D>()->SetMass(k.mass * 0.5f);
  // Centred between the first and last cell, the box reaches 1.1 beyond both centres.
  Housing(go, {right + 2.2f, 0.8f}, {right / 2, 0.3f});
  go.AddComponent<WheelBackground>()->part = &part;
  auto* s = AddSpecial<PartSPhTrack>(part);
  s->partSPrWheel = go.GetComponent<PartSPrWheel>();
  for (int c = 0; c < cells; ++c) {
    GameObject* w = CreateGameObject("RoadWheel_" + std::to_string(c), &part.transform());
    WheelJoint2D* j = HangWheel(part, w, {c * kCell, RoverPartTemplates::kWheelDrop}, wheelMass, wheelFriction);
    // A track of one or two cells has no wheel in between, so all its wheels are driven.
    if (c == 0 || c == cells - 1) {
      s->allWheelJoints.push_back(j);
    } else {
      s->nonDrivenWheels.push_back(w->GetComponent<Rigidbody2D>());
    }
  }
}

void EquipCabin(Part& part) {
  GameObject& go = part.gameObject();
  // Replaces the PARTS layer that Equip gave the object before calling here.
  go.SetLayer(LayerPresets::BODY);
  go.SetTag(TagPresets::Cabin);
  // The cabin stands on two cells; its origin is (0.64, 0.65) off the lower-left cell's centre.
  Housing(go, {2 * kCell - 0.16f, RoverPartTemplates::kColliderSize}, {kCell / 2 - 0.64f, -0.65f});
  // The roof is a child with its own collider and RoofJoint, apart from the cabin's housing.
  GameObject* roof = CreateGameObject("Roof", &part.transform());
  roof->SetLayer(LayerPresets::BODY);
  Housing(*roof, {3.0f, 0.5f}, {kCell / 2 - 0.64f, kCell - 0.65f});
  roof->AddComponent<::RoofJoint>();
  auto* record = go.GetComponent<PartSPrCabin>();
  if (record) record->_roofJoint = roof->GetComponent<::RoofJoint>();
  AddSpecial<PartSPhCabin>(part)->partSPrCabin = record;
}

}  // namespace

void RoverPartTemplates::Equip(Part& part, const PartKindData& k) {
  GameObject& go = part.gameObject();
  go.SetLayer(LayerPresets::PARTS);
  // Added before the branches below, since EquipWheel and EquipTrack fetch this body and use it
  // without a null check.
  auto* rb = go.AddComponent<Rigidbody2D>();
  rb->SetMass(k.mass);
  part.properties.partRigidbody = rb;
  part.connector.partRigidbody = rb;
  auto* physics = go.AddComponent<PartPhysics>();
  physics->part = &part;
  // Runs before any branch creates children, so it sees just what the content built. Breakage
  // pieces are recognised by name, and "Debris_" has to stand at the very start.
  for (Transform* child : go.transform().children()) {
    GameObject& c = child->gameObject();
    if (c.name() == "BrokenObject") {
      physics->destroible.brokenObjectPref = &c;
    } else if (c.name().rfind("Debris_", 0) == 0) {
      physics->destroible.brokenObjectsPref.push_back(&c);
    } else {
      continue;
    }
    c.SetTag(TagPresets::BrokenObject);
  }
  const std::string& kind = k.specialKind;
  const float wheelFriction = 1.2f * k.friction;
  if (k.type == PT::cabin || kind == "cabin") {
    EquipCabin(part);
  } else if (k.type == PT::wheel_track_snowmobile) {
    EquipTrack(part, k, wheelFriction);
  } else if (kind == "wheel" || kind == "generator") {
    EquipWheel(part, k, wheelFriction);
  } else {
    CellColliders(go, k, 0.4f);
    if (kind == "tank") {
      AddSpecial<PartSPhTank>(part)->partSPrTank = go.GetComponent<PartSPrTank>();
    } else if (kind == "turbo" && k.type == PT::jet) {
      AddSpecial<PartSPhJet>(part)->partSPrTurbo = go.GetComponent<PartSPrTurbo>();
    } else if (kind == "turbo") {
      AddSpecial<PartSPhTurbo>(part)->partSPrTurbo = go.GetComponent<PartSPrTurbo>();
    } else if (kind == "gyro") {
      AddSpecial<PartSPhGyro>(part)->partSPrGyro = go.GetComponent<PartSPrGyro>();
    } else if (kind == "spoiler") {
      AddSpecial<PartSPhSpoiler>(part)->properties = go.GetComponent<PartSPrSpoiler>();
    } else if (kind == "buff") {
      AddSpecial<PartSPhBuff>(part)->partSPrBuff = go.GetComponent<PartSPrBuff>();
    } else {
      // Any kind string not matched above ends here as a plain box.
      AddSpecial<PartSPhBox>(part)->partSPrBox = go.GetComponent<PartSPrBox>();
    }
  }
}

Template RoverPartTemplates::Make(PT type) {
  Template content = PartContent::TemplateOf(type);
  if (!content) return Template{};
  // The type and the build function are captured by value, so the template stays usable after this
  // call returns. The kind's data is looked up again at each build, and an object without a Part
  // is handed back unequipped.
  return Template{content.name, [type, build = content.build] {
                    GameObject* go = build();
                    Part* part = go ? go->GetComponent<Part>() : nullptr;
                    const PartKindData* k = PartContent::Find(type);
                    if (part && k) Equip(*part, *k);
                    return go;
                  }};
}

}  // namespace DH::CarElement
