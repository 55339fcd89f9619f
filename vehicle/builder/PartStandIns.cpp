/*
 * Places and turns parts, keeps the build grid with its cabin, and joins neighbouring parts with
 * breakable joints. SetProperty must turn a part's connector flags before SidesMeet reads them.
 * CanConnectParts then tells whether a pair may be joined, ConnectPart makes the joint and records
 * it with both parts, and DestroyAllJoints breaks what a part holds.
 */
#include "vehicle/builder/PartStandIns.h"

#include <algorithm>

namespace DH {

using PT = CoreDataShop::PartType;

void PartProperties::SetProperty(Engine::Vector3 position, float rotatePosition, Engine::Transform* parent,
                                 CoreDataShop::PartType) {
  // Without a transform of its own the record moves its owner's; with neither, only the connectors
  // turn.
  Engine::Transform* t = partTransform ? partTransform : (owner ? &owner->transform() : nullptr);
  if (t) {
    t->SetPosition(position);
    t->SetParent(parent, true);
    t->SetRotation(rotatePosition);
  }
  // The flags are turned in place, so a second call turns them further.
  connectors = connectors.Turned(rotatePosition);
}

// Kinds such as cabin, Locked and None give false and leave out untouched.
bool CatalogueCategory(CoreDataShop::PartType type, CoreDataShop::PartCategory& out) {
  using C = CoreDataShop::PartCategory;
  switch (type) {
    case PT::wheel_base: case PT::wheel_steel: case PT::wheel_sport: case PT::wheel_carbon:
    case PT::wheel_carbon_generator: case PT::wheel_bigfoot_front: case PT::wheel_bigfoot_back:
    case PT::wheel_track_snowmobile: out = C::Wheel; return true;
    case PT::box_base: case PT::box_hardy: case PT::box_carbon: case PT::corner_base: out = C::Box; return true;
    case PT::battery_base: case PT::battery_accumulator: case PT::battery_carbon: out = C::Energy; return true;
    case PT::turbine: case PT::jet: case PT::gyroscope: case PT::spoiler_carbon: out = C::Special; return true;
    case PT::exhaust: out = C::Buff; return true;
    default: return false;
  }
}

RoverDataModel::RoverDataModel() {
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 10; ++j) grid_[i][j] = std::make_shared<PartSlot>(i, j);
  // The slots must exist by now, because SetCabinPosition dereferences every one.
  SetCabinPosition(2, 4);
}

PartSlot* RoverDataModel::GetPartSlot(int i, int j) const {
  if (i < 0 || i >= 5 || j < 0 || j >= 10) return nullptr;
  return grid_[i][j].get();
}

// Needs i from 0 to 3 and j from 0 to 8, as it writes i + 1 and j + 1 unchecked. The old cabin is
// cleared first, so that a move from (2, 4) to (2, 5) does not wipe the cells both places share.
void RoverDataModel::SetCabinPosition(int i, int j) {
  for (auto& row : grid_)
    for (auto& s : row)
      if (s->CurrentPartType() == PT::cabin || s->CurrentPartType() == PT::Locked) s->Set(PT::None, 0);
  cabinPositionI = i;
  cabinPositionJ = j;
  grid_[i][j]->Set(PT::cabin, 0);
  grid_[i][j + 1]->Set(PT::cabin, 0);
  grid_[i + 1][j]->Set(PT::Locked, 0);
  grid_[i + 1][j + 1]->Set(PT::Locked, 0);
}

void RoverDataModel::SetPart(int i, int j, CoreDataShop::PartType type, float rotation) {
  if (PartSlot* s = GetPartSlot(i, j)) s->Set(type, rotation);
}

}  // namespace DH

namespace DH::CarElement {

namespace {
// Both parts list the same joint, so the connector's own body may be at either end.
Engine::Rigidbody2D* OtherBody(const FixedJointHandle& j, const Connector& self) {
  Engine::Rigidbody2D* connected = j.ConnectedBody();
  if (self.partRigidbody && connected == self.partRigidbody) return j.Body();
  return connected;
}
bool JoinsBody(const Connector& c, const Engine::Rigidbody2D* body) {
  if (!body) return false;
  for (const auto& j : c.partJoints)
    if (j && j->Exists() && OtherBody(*j, c) == body) return true;
  return false;
}
}  // namespace

// The side is a's: its Left flag needs b's Right. Only flags are compared, not positions, so the
// caller must know that b lies there.
bool Connector::SidesMeet(const Part& a, const Part& b, int side) {
  const auto& ca = a.Properties().Connectors();
  const auto& cb = b.Properties().Connectors();
  switch (static_cast<Side>(side)) {
    case Side::Left: return ca.Left && cb.Right;
    case Side::Bottom: return ca.Bottom && cb.Top;
    case Side::Right: return ca.Right && cb.Left;
    case Side::Top: return ca.Top && cb.Bottom;
  }
  return false;
}

bool Connector::Joined(const Part& a, const Part& b) {
  return JoinsBody(a.Connector(), b.Connector().partRigidbody) || JoinsBody(b.Connector(), a.Connector().partRigidbody);
}

bool Connector::CanConnectParts(const Part& a, const Part& b, int side) const {
  return SidesMeet(a, b, side) && !Joined(a, b);
}

bool Connector::IsNearSideParts(const Part& a, const Part& b) const {
  for (Side s : {Side::Left, Side::Bottom, Side::Right, Side::Top})
    if (SidesMeet(a, b, static_cast<int>(s))) return true;
  return false;
}

bool Connector::IsNearParts(const Part& a, const Part& b) const { return IsNearSideParts(a, b) && Joined(a, b); }

void Connector::ConnectPart(Part& thisPart, Part& otherPart) {
  if (!MakeFixedJoint) return;
  FixedJointSettings s;
  s.frequency = JointStiffness;
  s.dampingRatio = 1;
  // Two parts at the default 20 break at (20 + 20) * 100 = 4000.
  s.breakForce = (thisPart.Properties().BreakForce() + otherPart.Properties().BreakForce()) * 100.f;
  s.connectedBody = otherPart.Connector().partRigidbody;
  auto joint = MakeFixedJoint(thisPart, s);
  if (!joint) return;
  thisPart.Connector().partJoints.push_back(joint);
  otherPart.Connector().AddJoint(joint);
}

void Connector::AddJoint(const std::shared_ptr<FixedJointHandle>& joint) {
  if (std::find(partJoints.begin(), partJoints.end(), joint) == partJoints.end()) partJoints.push_back(joint);
}

// The handles stay in the list afterwards, and JoinsBody passes over those whose joint no longer
// exists.
void Connector::DestroyAllJoints() {
  for (const auto& j : partJoints)
    if (j && j->Exists() && OtherBody(*j, *this)) j->Destroy();
}

}  // namespace DH::CarElement
