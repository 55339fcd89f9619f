#pragma once
// 2D physics as components on scene objects: rigid bodies, colliders and joints, the
// collision-layer matrix, overlap queries and the contact, trigger and joint-break callbacks.
//
// The world steps once per fixed step, after the components' FixedUpdate. Before the step,
// transforms that code moved are pushed to their bodies; after it, bodies write their pose back
// to their transforms (z is kept) and the step's events are handed to the components of the
// objects involved, through PhysicsListener2D. Events are sent to listeners on active objects
// whether the listening component is enabled or not, so a component can react by enabling itself.
//
// Layers come from GameObject::layer() and are re-read before every step.
#include <limits>
#include <vector>

#include "platform/object.h"
#include "platform/physics2d_world.h"

namespace Engine {

class Rigidbody2D;
class Collider2D;
class Joint2D;

struct ContactPoint2D {
  Vector2 point{};
  Vector2 normal{};  // from the other collider towards this one
  float separation = 0;
  float normalImpulse = 0;
  float tangentImpulse = 0;
  Collider2D* collider = nullptr;     // the other collider
  Collider2D* ownCollider = nullptr;  // this object's collider
  Rigidbody2D* rigidbody = nullptr;   // the other collider's body (null for a static collider)
};

// A collision as seen from one of its two sides.
struct Collision2D {
  Collider2D* collider = nullptr;          // the other collider; null in an exit after it was destroyed
  Collider2D* ownCollider = nullptr;       // this object's collider
  Rigidbody2D* rigidbody = nullptr;        // the other collider's body, if it has one
  Rigidbody2D* ownRigidbody = nullptr;     // this side's body, if it has one
  GameObject* gameObject = nullptr;        // the other collider's object
  Vector2 relativeVelocity{};              // the other side's velocity relative to this one
  std::vector<ContactPoint2D> contacts;    // empty in exits
  int contactCount() const { return static_cast<int>(contacts.size()); }
};

// What a component implements (besides Component) to hear about its object's physics.
//
// The stays of a touching pair are built each physics step only while some listener of either
// side hears them: one that handles them (the base handlers note that a listener does not; an
// override does not call them) and whose HearsStays says so.
class PhysicsListener2D {
 public:
  virtual ~PhysicsListener2D() = default;
  virtual void OnCollisionEnter2D(const Collision2D& collision) {}
  virtual void OnCollisionStay2D(const Collision2D& collision) { ignoredStays_ |= kCollisionStays; }
  virtual void OnCollisionExit2D(const Collision2D& collision) {}
  virtual void OnTriggerEnter2D(Collider2D* other) {}
  virtual void OnTriggerStay2D(Collider2D* other) { ignoredStays_ |= kTriggerStays; }
  virtual void OnTriggerExit2D(Collider2D* other) {}
  // The joint broke under its break force or torque; it is destroyed at the end of the frame.
  virtual void OnJointBreak2D(Joint2D* joint) {}
  // Whether the listener wants the stays of its contacts now.
  virtual bool HearsStays() const { return true; }
  bool ListensToStays(bool trigger) const {
    return !(ignoredStays_ & (trigger ? kTriggerStays : kCollisionStays)) && HearsStays();
  }

 private:
  static constexpr unsigned kCollisionStays = 1, kTriggerStays = 2;
  unsigned ignoredStays_ = 0;
};

// ---------------------------------------------------------------------------------------------
class Rigidbody2D : public Component {
 public:
  Rigidbody2D();
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return type_; }
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
  void SetIsKinematic(bool on) { SetBodyType(on ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }

  Vector2 position() const;
  void SetPosition(Vector2 p);
  float rotation() const;  // degrees
  void SetRotation(float degrees);
  void MovePosition(Vector2 p);
  void MoveRotation(float degrees);

  Vector2 velocity() const;
  void SetVelocity(Vector2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);

  // Mass is 1 unless set; with useAutoMass it comes from the colliders' densities.
  float mass() const;
  void SetMass(float m);
  bool useAutoMass() const { return autoMass_; }
  void SetUseAutoMass(bool on);
  Vector2 centerOfMass() const;  // local
  void SetCenterOfMass(Vector2 local);
  Vector2 worldCenterOfMass() const;
  float inertia() const;

  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float s);
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  bool simulated() const { return simulated_; }
  void SetSimulated(bool on);
  bool IsAwake() const;
  void WakeUp();

  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddRelativeForce(Vector2 localForce, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  Vector2 GetPoint(Vector2 worldPoint) const;
  Vector2 GetRelativePoint(Vector2 localPoint) const;
  Vector2 GetVector(Vector2 worldVector) const;
  Vector2 GetRelativeVector(Vector2 localVector) const;
  Vector2 GetPointVelocity(Vector2 worldPoint) const;

  // The world body (made when the component is first enabled), or null.
  PhysicsBody2D* body() const { return body_.get(); }
  PhysicsBody2D* EnsureBody();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct PhysicsSystem2D;
  void ReleaseBody(bool destroyInWorld);

  Ref<PhysicsBody2D> body_;
  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  float mass_ = 1;
  bool autoMass_ = false;
  bool comSet_ = false;
  Vector2 com_{};
  float gravityScale_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool simulated_ = true;
  Vector2 velocity_{};
  float angularVelocity_ = 0;
  // The pose last exchanged with the transform, to notice when code moved the object, and the
  // transforms' change stamp when it was read (0: read it again).
  Vector3 syncedPosition_{};
  float syncedRotation_ = 0;
  std::uint64_t syncedStamp_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Base of the collider shapes. A collider belongs to the nearest Rigidbody2D on its object or
// its parents; without one it is static where its object stands.
class Collider2D : public Component {
 public:
  Collider2D();
  ~Collider2D() override;

  Vector2 offset() const { return offset_; }
  void SetOffset(Vector2 o);
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool on);
  float density() const { return density_; }
  void SetDensity(float d);
  float friction() const { return friction_; }
  void SetFriction(float f);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float b);

  Rigidbody2D* attachedRigidbody() const { return rigidbody_.get(); }
  bool OverlapPoint(Vector2 worldPoint) const;
  PhysicsCollider2D* collider() const { return collider_.get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Gives the shape to the world collider, in the body's axes (`toBody` maps points of this
  // object, offset included, into them; `scale` is the object's size factor).
  struct Placement {
    Vector2 origin;  // where (0, 0) of this object lands in the body's axes
    float angle;     // degrees of this object relative to the body
    Vector2 scale;
    Vector2 Map(Vector2 local) const;
  };
  virtual void ApplyShape(PhysicsCollider2D& c, const Placement& p) const = 0;
  void Rebuild();

 private:
  friend struct PhysicsSystem2D;
  friend class Rigidbody2D;
  void Attach();
  void Detach();
  void Forget();

  Vector2 offset_{};
  bool isTrigger_ = false;
  float density_ = 1;
  float friction_ = 0.4f;
  float bounciness_ = 0;
  Ref<PhysicsCollider2D> collider_;
  Ref<PhysicsBody2D> ownStaticBody_;  // when no Rigidbody2D carries it
  Ref<Rigidbody2D> rigidbody_;
  bool dirty_ = false;
  int layer_ = 0;
  Vector3 syncedPosition_{};
  float syncedRotation_ = 0;
  std::uint64_t syncedStamp_ = 0;
};

class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r);

 protected:
  void ApplyShape(PhysicsCollider2D& c, const Placement& p) const override;

 private:
  float radius_ = 0.5f;
};

class BoxCollider2D : public Collider2D {
 public:
  Vector2 size() const { return size_; }
  void SetSize(Vector2 s);

 protected:
  void ApplyShape(PhysicsCollider2D& c, const Placement& p) const override;

 private:
  Vector2 size_{1, 1};
};

class PolygonCollider2D : public Collider2D {
 public:
  const std::vector<Vector2>& points() const { return points_; }
  void SetPoints(std::vector<Vector2> points);

 protected:
  void ApplyShape(PhysicsCollider2D& c, const Placement& p) const override;

 private:
  std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

// An open line of points (a loop when asked), solid from above whichever way it is listed.
class EdgeCollider2D : public Collider2D {
 public:
  const std::vector<Vector2>& points() const { return points_; }
  void SetPoints(std::vector<Vector2> points);
  bool loop() const { return loop_; }
  void SetLoop(bool on);

 protected:
  void ApplyShape(PhysicsCollider2D& c, const Placement& p) const override;

 private:
  std::vector<Vector2> points_{{-0.5f, 0}, {0.5f, 0}};
  bool loop_ = false;
};

// ---------------------------------------------------------------------------------------------
// Base of the joints. A joint sits on an object with a Rigidbody2D and joins that body to
// `connectedBody` (or to the world when none). The world joint is made at the next physics step
// after the joint is enabled or its bodies or anchors change; motor, spring, limit and break
// settings apply at once.
class Joint2D : public Component {
 public:
  Joint2D();
  ~Joint2D() override;

  Rigidbody2D* attachedRigidbody() const;
  Rigidbody2D* connectedBody() const { return connected_.get(); }
  void SetConnectedBody(Rigidbody2D* body);
  Vector2 anchor() const { return anchor_; }
  void SetAnchor(Vector2 a);
  Vector2 connectedAnchor() const;
  void SetConnectedAnchor(Vector2 a);
  bool autoConfigureConnectedAnchor() const { return autoAnchor_; }
  void SetAutoConfigureConnectedAnchor(bool on);
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool on);
  float breakForce() const { return breakForce_; }
  void SetBreakForce(float f);
  float breakTorque() const { return breakTorque_; }
  void SetBreakTorque(float t);
  Vector2 reactionForce() const;
  float reactionTorque() const;
  // True once the joint broke; it then no longer joins anything.
  bool broken() const { return broken_; }
  // The world joint, or null while it is not made (yet) or gone.
  PhysicsJoint2D* joint() const { return joint_.get(); }
  // Makes the world joint now if it is due.
  PhysicsJoint2D* EnsureJoint();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  virtual PhysicsJoint2D* Make(PhysicsWorld2D& w, const JointDef2D& base) = 0;
  void Invalidate();

  Ref<PhysicsJoint2D> joint_;

 private:
  friend struct PhysicsSystem2D;
  void Release();

  Ref<Rigidbody2D> connected_;
  bool hadConnected_ = false;
  Vector2 anchor_{};
  Vector2 connectedAnchor_{};
  bool autoAnchor_ = true;
  bool enableCollision_ = false;
  float breakForce_ = std::numeric_limits<float>::infinity();
  float breakTorque_ = std::numeric_limits<float>::infinity();
  bool broken_ = false;
  bool due_ = false;
  bool lost_ = false;  // a body it joined was destroyed
};

class FixedJoint2D : public Joint2D {
 public:
  float frequency() const { return frequency_; }
  void SetFrequency(float hz);
  float dampingRatio() const { return damping_; }
  void SetDampingRatio(float r);

 protected:
  PhysicsJoint2D* Make(PhysicsWorld2D& w, const JointDef2D& base) override;

 private:
  float frequency_ = 0;
  float damping_ = 0;
};

class WheelJoint2D : public Joint2D {
 public:
  JointSuspension2D suspension() const { return suspension_; }
  void SetSuspension(JointSuspension2D s);
  bool useMotor() const { return useMotor_; }
  void SetUseMotor(bool on);
  JointMotor2D motor() const { return motor_; }
  void SetMotor(JointMotor2D m);
  float jointSpeed() const;  // degrees per second, of the connected body relative to this one
  float jointTranslation() const;
  float jointLinearSpeed() const;

 protected:
  PhysicsJoint2D* Make(PhysicsWorld2D& w, const JointDef2D& base) override;

 private:
  PhysicsWheelJoint2D* wheel() const { return static_cast<PhysicsWheelJoint2D*>(joint_.get()); }
  JointSuspension2D suspension_;
  bool useMotor_ = false;
  JointMotor2D motor_;
};

class HingeJoint2D : public Joint2D {
 public:
  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool on);
  JointAngleLimits2D limits() const { return limits_; }
  void SetLimits(JointAngleLimits2D l);
  bool useMotor() const { return useMotor_; }
  void SetUseMotor(bool on);
  JointMotor2D motor() const { return motor_; }
  void SetMotor(JointMotor2D m);
  float jointAngle() const;  // degrees, of the connected body relative to this one
  float jointSpeed() const;
  float referenceAngle() const;

 protected:
  PhysicsJoint2D* Make(PhysicsWorld2D& w, const JointDef2D& base) override;

 private:
  PhysicsHingeJoint2D* hinge() const { return static_cast<PhysicsHingeJoint2D*>(joint_.get()); }
  bool useLimits_ = false;
  JointAngleLimits2D limits_;
  bool useMotor_ = false;
  JointMotor2D motor_;
};

// ---------------------------------------------------------------------------------------------
// The world of the scene's components.
class Physics2D {
 public:
  static PhysicsWorld2D& world();
  static Vector2 gravity();
  static void SetGravity(Vector2 g);
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // Colliders of active objects overlapping the circle, layers by mask, in a fixed order.
  static Collider2D* OverlapCircle(Vector2 point, float radius, uint32_t layerMask = kAllLayers);
  static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius, uint32_t layerMask = kAllLayers);
  // The step the frame loop runs after the fixed callbacks; exposed for tools and tests.
  static void Simulate(float dt);
};

}  // namespace Engine
