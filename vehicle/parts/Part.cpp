/*
 * Places built copies of parts and turns their connectors and cells with them. SetProperty is the
 * entry: it sets position and parent, then rotation, then applies the upgrade level. Connectors
 * and cells share one count of quarter turns, so a part's shape and its open sides stay in step.
 */
#include "vehicle/parts/Part.h"

#include "core/state/CoreData.h"
#include "vehicle/RaceLink.h"
#include "vehicle/parts/PartSpecialProperties.h"
#include "platform/physics2d.h"

namespace DH {

namespace {
// Whole quarter turns of a rotation, 0 to 3 (trunc(rotation / 90) taken modulo 4).
int QuarterTurns(float rotation) {
  // Truncation drops a partial turn: 89 gives 0 and 270 gives 3. For -90 the remainder is -1,
  // which the next line turns into 3.
  int n = static_cast<int>(rotation / 90.f) % 4;
  return n < 0 ? n + 4 : n;
}
}  // namespace

PartProperties::PartConnectors PartProperties::PartConnectors::Turned(float rotation) const {
  PartConnectors c = *this;
  for (int i = QuarterTurns(rotation); i > 0; --i) c = c.TurnedOnce();
  return c;
}

Engine::Transform* PartProperties::PartTransform() {
  if (!partTransform && owner) partTransform = Engine::Ref(&owner->transform());
  return partTransform.get();
}

// A body that was not found is looked for again on the next call.
Engine::Rigidbody2D* PartProperties::PartRigidbody() {
  if (!partRigidbody)
    if (Engine::Transform* t = PartTransform()) partRigidbody = Engine::Ref(CarElement::FindRigidbody(t->gameObject()));
  return partRigidbody.get();
}

void PartProperties::SetProperty(Engine::Vector3 position, float rotatePosition, Engine::Transform* parent,
                                 CoreDataShop::PartType partType) {
  if (Engine::Transform* t = PartTransform()) {
    t->SetPosition(position);
    t->SetParent(parent, true);
  }
  rotatePart(rotatePosition);
  int level = RoverHooks::PartLevel()(partType);
  if (level != 0) upgradingPart(level);
}

void PartProperties::rotatePart(float rotatePosition) {
  if (Engine::Transform* t = PartTransform()) t->SetRotation(rotatePosition);
  // The rotation above is absolute, but the connectors turn from their present state. A second
  // call with 90 would leave the rotation at 90 and turn the connectors again, so call this once
  // per copy.
  connectors = connectors.Turned(rotatePosition);
}

// Adds to the current values, so a repeated call adds again. With the defaults, level 3 gives
// health 100 + 2 × 3 = 106 and break force 20 + 1.5 × 3 = 24.5.
void PartProperties::upgradingPart(int level) {
  health += healthUpgradeStep * static_cast<float>(level);
  breakForce += breakForceUpgradeStep * static_cast<float>(level);
  if (SpecialProperties) SpecialProperties->UpgradeSpecialProperties(level);
}

Part::PartMatrixCell Part::PartMatrixCell::GetCellByRotation(float rotation) const {
  PartMatrixCell c(Xoffset, Yoffset);
  // At 180 degrees, (2, 1) becomes (-1, 2) and then (-2, -1).
  for (int i = QuarterTurns(rotation); i > 0; --i) c = PartMatrixCell(-c.Yoffset, c.Xoffset);
  return c;
}

Part::PartMatrixCell Part::PartMatrixCell::GetCellByRotation(float rotation, PartSlot*) const {
  return GetCellByRotation(rotation);
}

void Part::SaveTransform() {
  partTransformData = PartCheckPointData(transform().position(), transform().rotation(), transform().localScale());
}

void Part::UpdateTransform() {
  transform().SetPosition(partTransformData.pos);
  transform().SetRotation(partTransformData.rot);
  transform().SetLocalScale(partTransformData.scale);
}

}  // namespace DH
