// The connector's joints as fixed joints of the 2D physics engine.
#include "platform/physics2d.h"
#include "vehicle/parts/Connector.h"
#include "vehicle/parts/Part.h"

namespace DH::CarElement {

namespace {
// Adapts one engine joint to FixedJointHandle. Each method asks the Ref again and handles a null
// result, so a handle may be kept after its joint is gone.
class FixedJoint2DHandle : public FixedJointHandle {
 public:
  explicit FixedJoint2DHandle(Engine::FixedJoint2D* joint) : joint_(joint) {}
  bool Exists() const override {
    Engine::FixedJoint2D* j = joint_.get();
    // A broken joint, or one already being destroyed, counts as gone even while the Ref still
    // finds the component.
    return j && !j->IsDestroying() && !j->broken();
  }
  Engine::Rigidbody2D* Body() const override {
    Engine::FixedJoint2D* j = joint_.get();
    return j ? j->attachedRigidbody() : nullptr;
  }
  Engine::Rigidbody2D* ConnectedBody() const override {
    Engine::FixedJoint2D* j = joint_.get();
    Engine::Rigidbody2D* body = j ? j->connectedBody() : nullptr;
    // A body that is being destroyed is reported as null, just like a joint with no connected
    // body.
    return body && !body->IsDestroying() ? body : nullptr;
  }
  void Destroy() override {
    if (Engine::FixedJoint2D* j = joint_.get()) Engine::Destroy(j);
  }

 private:
  Engine::Ref<Engine::FixedJoint2D> joint_;
};
}  // namespace

// Adds the component to the owner's object and copies the settings onto it. The caller gets a
// shared handle, not the joint itself; removing the joint goes through Destroy().
std::shared_ptr<FixedJointHandle> Connector::MakePhysicsJoint(Part& owner, const FixedJointSettings& s) {
  auto* joint = owner.gameObject().AddComponent<Engine::FixedJoint2D>();
  joint->SetAutoConfigureConnectedAnchor(s.autoConfigureConnectedAnchor);
  joint->SetFrequency(s.frequency);
  joint->SetDampingRatio(s.dampingRatio);
  joint->SetBreakForce(s.breakForce);
  joint->SetConnectedBody(s.connectedBody.get());
  return std::make_shared<FixedJoint2DHandle>(joint);
}

Engine::Rigidbody2D* FindRigidbody(Engine::GameObject& object) { return object.GetComponent<Engine::Rigidbody2D>(); }

}  // namespace DH::CarElement
