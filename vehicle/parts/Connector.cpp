/*
 * Decides whether two parts can be or are joined, and makes and destroys the joints between them.
 * ConnectPart puts one shared joint handle into the lists of both parts, so either part can find
 * the joint and both see when it has gone. Joined and DestroyAllJoints read those lists by asking
 * each joint for the body at its far end, which is why a part's own body must be known before its
 * joints can be told apart.
 */
#include "vehicle/parts/Connector.h"

#include <algorithm>

#include "vehicle/parts/Part.h"
#include "platform/physics2d.h"

namespace DH::CarElement {

namespace {
// The end of a listed joint that is not the connector's own part. A joint is listed by both ends,
// so for the part that did not make it the other end is the joint's own body.
Engine::Rigidbody2D* OtherBody(const FixedJointHandle& j, const Connector& self) {
  Engine::Rigidbody2D* connected = j.ConnectedBody();
  if (self.partRigidbody && connected == self.partRigidbody) return j.Body();
  return connected;
}

bool JoinsBody(const Connector& c, const Engine::Rigidbody2D* body) {
  // A joint whose connected body has gone also reports null, so without this test a part with no
  // body would seem joined to it.
  if (!body) return false;
  for (const auto& j : c.partJoints)
    if (j && j->Exists() && OtherBody(*j, c) == body) return true;
  return false;
}
}  // namespace

bool Connector::SidesMeet(const Part& a, const Part& b, int side) {
  const auto& ca = a.Properties().Connectors();
  const auto& cb = b.Properties().Connectors();
  switch (static_cast<Side>(side)) {
    case Side::Left: return ca.Left && cb.Right;
    case Side::Bottom: return ca.Bottom && cb.Top;
    case Side::Right: return ca.Right && cb.Left;
    case Side::Top: return ca.Top && cb.Bottom;
  }
  // Any side number outside 1 to 4 ends here and meets nothing.
  return false;
}

bool Connector::Joined(const Part& a, const Part& b) {
  return JoinsBody(a.Connector(), b.Connector().partRigidbody.get()) || JoinsBody(b.Connector(), a.Connector().partRigidbody.get());
}

bool Connector::CanConnectParts(const Part& thisPart, const Part& otherPart, int side) const {
  if (!SidesMeet(thisPart, otherPart, side)) return false;
  return !Joined(thisPart, otherPart);
}

bool Connector::IsNearSideParts(const Part& thisPart, const Part& otherPart) const {
  for (Side s : {Side::Left, Side::Bottom, Side::Right, Side::Top})
    if (SidesMeet(thisPart, otherPart, static_cast<int>(s))) return true;
  return false;
}

bool Connector::IsNearParts(const Part& thisPart, const Part& otherPart) const {
  return IsNearSideParts(thisPart, otherPart) && Joined(thisPart, otherPart);
}

void Connector::ConnectPart(Part& thisPart, Part& otherPart) {
  if (!MakeFixedJoint()) return;
  FixedJointSettings s;
  s.autoConfigureConnectedAnchor = true;
  s.frequency = JointStiffness();
  s.dampingRatio = 1;
  s.breakForce = (thisPart.Properties().BreakForce() + otherPart.Properties().BreakForce()) * 100.f;
  // Both body references are filled in before the joint is made, since Joined compares against
  // them later. Break forces of 3 and 5 give a joint that holds up to 800.
  if (!thisPart.Connector().partRigidbody) thisPart.Connector().partRigidbody = Engine::Ref(thisPart.Properties().PartRigidbody());
  if (!otherPart.Connector().partRigidbody) otherPart.Connector().partRigidbody = Engine::Ref(otherPart.Properties().PartRigidbody());
  s.connectedBody = otherPart.Connector().partRigidbody;
  auto joint = MakeFixedJoint()(thisPart, s);
  // When the maker returns nothing, neither list is touched, so the two parts still count as
  // unjoined.
  if (!joint) return;
  thisPart.Connector().partJoints.push_back(joint);
  otherPart.Connector().AddJoint(joint);
}

void Connector::AddJoint(const std::shared_ptr<FixedJointHandle>& joint) {
  // Compares handles, not the bodies they join, so two separate joints between the same parts
  // would both be kept.
  if (std::find(partJoints.begin(), partJoints.end(), joint) == partJoints.end()) partJoints.push_back(joint);
}

void Connector::DestroyAllJoints() {
  // The handle is shared, so a joint destroyed here also stops existing in the neighbour's list,
  // and neither list needs to be edited.
  for (const auto& j : partJoints)
    if (j && j->Exists() && OtherBody(*j, *this)) j->Destroy();
}

}  // namespace DH::CarElement

// The class-wide names, out of line so that only this file builds the structs behind them.
namespace DH::CarElement {

// Returns a reference, so a maker assigned through it is the one the next ConnectPart calls.
auto Connector::MakeFixedJoint() -> JointFactory& { return DH::Ctx<Tuning>().MakeFixedJoint; }
auto Connector::JointStiffness() -> float& { return DH::Ctx<Tuning>().JointStiffness; }
auto Connector::PartWasBroken() -> Engine::Event<Part*>& { return DH::Ctx<Live>().PartWasBroken; }
auto Connector::JointWasBroken() -> Engine::Event<Part*>& { return DH::Ctx<Live>().JointWasBroken; }

}  // namespace DH::CarElement
