#pragma once
// The joint bookkeeping of a built part: which fixed joints it is one end of, whether two parts
// may be joined or are still joined, making a joint and destroying a part's joints. The events
// carry the breaks that the part physics notices to the rover's damage bookkeeping.
#include <functional>
#include <memory>
#include <vector>

#include "platform/context.h"
#include "platform/events.h"
#include "platform/ref.h"

namespace Engine {
class Rigidbody2D;
class GameObject;
}

namespace DH {
class Part;
}

namespace DH::CarElement {

// A fixed joint as the connector sees it. The physics layer supplies the joint behind it
// (through Connector::MakeFixedJoint), so these rules need no physics world to be checked.
class FixedJointHandle {
 public:
  virtual ~FixedJointHandle() = default;
  // False once the joint has broken or was destroyed.
  virtual bool Exists() const = 0;
  // The body of the object the joint sits on.
  virtual Engine::Rigidbody2D* Body() const = 0;
  // The joined body; null once that body is gone.
  virtual Engine::Rigidbody2D* ConnectedBody() const = 0;
  virtual void Destroy() = 0;
};

// What a new joint between two parts is made with.
struct FixedJointSettings {
  bool autoConfigureConnectedAnchor = true;
  float frequency = 40;
  float dampingRatio = 1;
  float breakForce = 0;
  Engine::Ref<Engine::Rigidbody2D> connectedBody;
};

class Connector {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  struct Live;  // what changes while the game runs
  // Named like the sides of PartProperties::PartConnectorSide.
  enum class Side : int { Left = 1, Bottom = 2, Right = 3, Top = 4 };

  // Makes the joint on the owner part's object: a fixed joint of the 2D physics engine unless a
  // test puts another maker in. With none, ConnectPart makes nothing.
  using JointFactory = std::function<std::shared_ptr<FixedJointHandle>(Part& owner, const FixedJointSettings&)>;
  static std::shared_ptr<FixedJointHandle> MakePhysicsJoint(Part& owner, const FixedJointSettings& settings);
  static JointFactory& MakeFixedJoint();
  // Spring frequency of the joints between parts; the rover builder sets its own value. 0 is a
  // rigid weld: an angular spring near the rate of the fixed step (40 Hz at 0.02 s) swings the
  // parts on their welds further every second and locks stress into a grid of welds until they
  // break at rest, while a rigid weld holds the parts' shape and still breaks by its force.
  static float& JointStiffness();

  static Engine::Event<Part*>& PartWasBroken();
  static Engine::Event<Part*>& JointWasBroken();

  // The part's body (set in the template or by the physics layer).
  Engine::Ref<Engine::Rigidbody2D> partRigidbody;
  // Every joint of which this part is one end; never emptied, dead joints are skipped.
  std::vector<std::shared_ptr<FixedJointHandle>> partJoints;

  Engine::Rigidbody2D* PartRigidbody() const { return partRigidbody.get(); }
  const std::vector<std::shared_ptr<FixedJointHandle>>& PartJoints() const { return partJoints; }

  // Joins the two parts with one fixed joint made on thisPart's object.
  void ConnectPart(Part& thisPart, Part& otherPart);
  // Whether the connectors meet on `side` and no intact joint joins the two yet.
  bool CanConnectParts(const Part& thisPart, const Part& otherPart, int side) const;
  // Whether an opposed pair of connector flags is set on both (wherever the other lies).
  bool IsNearSideParts(const Part& thisPart, const Part& otherPart) const;
  // IsNearSideParts and an intact joint joins the two.
  bool IsNearParts(const Part& thisPart, const Part& otherPart) const;
  void AddJoint(const std::shared_ptr<FixedJointHandle>& joint);
  // Destroys every intact joint whose other body still exists; the list stays as it is.
  void DestroyAllJoints();

  // Whether the connectors of `a` and `b` meet on a's side `side`.
  static bool SidesMeet(const Part& a, const Part& b, int side);
  // Whether an intact joint of a's or b's list joins the two bodies.
  static bool Joined(const Part& a, const Part& b);
};

struct Connector::Tuning {
  JointFactory MakeFixedJoint = &Connector::MakePhysicsJoint;
  float JointStiffness = 0;
};

struct Connector::Live {
  Engine::Event<Part*> PartWasBroken{};
  Engine::Event<Part*> JointWasBroken{};
};

// The rigid body on an object, or null.
Engine::Rigidbody2D* FindRigidbody(Engine::GameObject& object);

}  // namespace DH::CarElement
