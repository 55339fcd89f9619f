#pragma once
// The 2D physics world: bodies, colliders, joints, collision layers, contact and break events.
//
// Units: one world unit is one metre of the simulation. Rotations are degrees and angular
// velocities degrees per second, counter-clockwise positive. Torques are in the simulation's
// own units (force x world units).
//
// Events (contacts, triggers, joint breaks) are collected while the world steps and handed to
// the handlers only after the step, in a fixed order, so handlers may create and destroy bodies,
// colliders and joints freely. A destroyed object stays readable (destroyed() is true) until the
// events already queued for it have been handed out.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

namespace Engine {

class PhysicsWorld2D;
class PhysicsBody2D;
class PhysicsCollider2D;
class PhysicsJoint2D;
struct PhysicsInternals2D;

constexpr int kPhysicsLayerCount = 32;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };
enum class ColliderShape2D { None, Circle, Box, Polygon, Chain };
enum class JointKind2D { Fixed, Wheel, Hinge };
enum class ContactPhase2D { Begin, Stay, End };

struct JointMotor2D {
  float motorSpeed = 0;          // degrees per second
  float maxMotorTorque = 10000;  // torque units
};

struct JointSuspension2D {
  float dampingRatio = 0.7f;
  float frequency = 2;  // Hz; 0 leaves the wheel free along its axis
  float angle = 90;     // world angle of the axis when the joint is made, degrees
};

struct JointAngleLimits2D {
  float min = 0;    // degrees
  float max = 359;  // degrees
};

// ---------------------------------------------------------------------------------------------
// Bodies, colliders and joints carry a life flag that ends when they are destroyed, so a
// Ref<PhysicsBody2D> (or collider, or joint) kept by a component reads as dead from then on.
class PhysicsBody2D : public Lifetime {
 public:
  PhysicsWorld2D& world() const { return *world_; }
  uint64_t id() const { return id_; }
  bool destroyed() const { return destroyed_; }
  void* userData() const { return user_; }
  void SetUserData(void* p) { user_ = p; }

  RigidbodyType2D bodyType() const { return type_; }
  void SetBodyType(RigidbodyType2D type);

  Vector2 position() const;
  void SetPosition(Vector2 p);
  float rotation() const;  // degrees
  void SetRotation(float degrees);
  void SetTransform(Vector2 p, float degrees);
  // Moves a (usually kinematic) body to the pose during the next step, so it pushes what it meets.
  void MovePosition(Vector2 p);
  void MoveRotation(float degrees);

  Vector2 velocity() const;
  void SetVelocity(Vector2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);

  // Mass: by default derived from the colliders' densities; SetMass fixes it (the colliders
  // then only give the shape of the inertia and the centre of mass).
  float mass() const;
  void SetMass(float mass);
  bool useAutoMass() const { return autoMass_; }
  void SetUseAutoMass(bool on);
  Vector2 centerOfMass() const;  // local
  void SetCenterOfMass(Vector2 local);
  void ResetCenterOfMass();
  Vector2 worldCenterOfMass() const;
  float inertia() const;

  float gravityScale() const;
  void SetGravityScale(float s);
  float drag() const;  // linear damping
  void SetDrag(float d);
  float angularDrag() const;
  void SetAngularDrag(float d);
  bool simulated() const { return simulated_; }
  void SetSimulated(bool on);
  bool isAwake() const;
  void WakeUp();

  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddRelativeForce(Vector2 localForce, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  Vector2 GetPoint(Vector2 worldPoint) const;          // world -> local
  Vector2 GetRelativePoint(Vector2 localPoint) const;  // local -> world
  Vector2 GetVector(Vector2 worldVector) const;
  Vector2 GetRelativeVector(Vector2 localVector) const;
  Vector2 GetPointVelocity(Vector2 worldPoint) const;

  const std::vector<PhysicsCollider2D*>& colliders() const { return colliders_; }
  const std::vector<PhysicsJoint2D*>& joints() const { return joints_; }

 private:
  friend class PhysicsWorld2D;
  friend class PhysicsCollider2D;
  friend struct PhysicsInternals2D;
  PhysicsBody2D() = default;
  void ApplyMass();

  PhysicsWorld2D* world_ = nullptr;
  void* native_ = nullptr;
  void* user_ = nullptr;
  uint64_t id_ = 0;
  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  bool destroyed_ = false;
  bool simulated_ = true;
  bool autoMass_ = true;
  float mass_ = 1;
  bool comOverride_ = false;
  Vector2 com_{};
  bool moving_ = false;
  Vector2 moveTarget_{};
  bool rotating_ = false;
  float rotateTarget_ = 0;
  std::vector<PhysicsCollider2D*> colliders_;
  std::vector<PhysicsJoint2D*> joints_;
};

// ---------------------------------------------------------------------------------------------
struct ColliderDef2D {
  float friction = 0.4f;
  float bounciness = 0;
  float density = 1;
  bool isTrigger = false;
  int layer = 0;
  void* userData = nullptr;
};

// One collider of a body. Its shape is given in the body's own axes; a polygon that is concave
// or has more than 8 corners is split into convex pieces. A chain is made solid from above
// (open chains) or from outside (loops), whichever way its points are listed.
class PhysicsCollider2D : public Lifetime {
 public:
  PhysicsBody2D* body() const { return body_; }
  uint64_t id() const { return id_; }
  bool destroyed() const { return destroyed_; }
  void* userData() const { return user_; }
  void SetUserData(void* p) { user_ = p; }

  ColliderShape2D shape() const { return shape_; }
  void SetCircle(float radius, Vector2 offset = {});
  void SetBox(Vector2 size, Vector2 offset = {}, float angleDegrees = 0);
  void SetPolygon(const std::vector<Vector2>& points, Vector2 offset = {});
  void SetChain(const std::vector<Vector2>& points, Vector2 offset = {}, bool loop = false);
  float radius() const { return radius_; }
  Vector2 size() const { return size_; }
  Vector2 offset() const { return offset_; }
  // Points as they went into the simulation (after dropping too-close ones and reordering).
  const std::vector<Vector2>& points() const { return points_; }
  int pieceCount() const { return static_cast<int>(fixtures_.size()); }

  float friction() const { return def_.friction; }
  void SetFriction(float f);
  float bounciness() const { return def_.bounciness; }
  void SetBounciness(float b);
  float density() const { return def_.density; }
  void SetDensity(float d);
  bool isTrigger() const { return def_.isTrigger; }
  void SetTrigger(bool on);
  int layer() const { return def_.layer; }
  void SetLayer(int layer);
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);

  bool OverlapsCircle(Vector2 center, float radius) const;

 private:
  friend class PhysicsWorld2D;
  friend struct PhysicsInternals2D;
  PhysicsCollider2D() = default;
  void Rebuild();
  void ClearFixtures();

  PhysicsBody2D* body_ = nullptr;
  uint64_t id_ = 0;
  void* user_ = nullptr;
  bool destroyed_ = false;
  bool enabled_ = true;
  ColliderDef2D def_;
  ColliderShape2D shape_ = ColliderShape2D::None;
  float radius_ = 0;
  Vector2 size_{};
  Vector2 offset_{};
  float angle_ = 0;
  bool loop_ = false;
  std::vector<Vector2> points_;
  std::vector<void*> fixtures_;
};

// ---------------------------------------------------------------------------------------------
// Joints join their own body to a connected body (or to the world when that is null). Angles and
// speeds of wheel and hinge joints are those of the connected body relative to the own body.
struct JointDef2D {
  PhysicsBody2D* body = nullptr;
  PhysicsBody2D* connectedBody = nullptr;
  Vector2 anchor{};  // in the own body's axes
  bool autoConfigureConnectedAnchor = true;
  Vector2 connectedAnchor{};  // in the connected body's axes (world when none)
  bool enableCollision = false;
  float breakForce = std::numeric_limits<float>::infinity();
  float breakTorque = std::numeric_limits<float>::infinity();
  void* userData = nullptr;
};

struct FixedJointDef2D : JointDef2D {
  float frequency = 0;  // Hz of the angular spring; 0 is rigid
  float dampingRatio = 0;
};

struct WheelJointDef2D : JointDef2D {
  JointSuspension2D suspension;
  bool useMotor = false;
  JointMotor2D motor;
};

struct HingeJointDef2D : JointDef2D {
  bool useLimits = false;
  JointAngleLimits2D limits;
  bool useMotor = false;
  JointMotor2D motor;
};

class PhysicsJoint2D : public Lifetime {
 public:
  virtual ~PhysicsJoint2D() = default;
  JointKind2D kind() const { return kind_; }
  uint64_t id() const { return id_; }
  bool destroyed() const { return destroyed_; }
  bool broken() const { return broken_; }
  void* userData() const { return user_; }
  void SetUserData(void* p) { user_ = p; }

  PhysicsBody2D* body() const { return body_; }
  PhysicsBody2D* connectedBody() const { return connected_; }
  Vector2 anchor() const { return anchor_; }
  Vector2 connectedAnchor() const { return connectedAnchor_; }
  bool enableCollision() const { return enableCollision_; }
  float breakForce() const { return breakForce_; }
  void SetBreakForce(float f) { breakForce_ = f; }
  float breakTorque() const { return breakTorque_; }
  void SetBreakTorque(float t) { breakTorque_ = t; }
  // Whether a force or a torque can break the joint; the break test skips joints that cannot.
  bool CanBreak() const { return breakForce_ < std::numeric_limits<float>::infinity() ||
                                 breakTorque_ < std::numeric_limits<float>::infinity(); }
  // Reaction of the last step (what the break test compares).
  Vector2 reactionForce() const;
  float reactionTorque() const;

 protected:
  friend class PhysicsWorld2D;
  friend struct PhysicsInternals2D;
  PhysicsJoint2D() = default;

  JointKind2D kind_ = JointKind2D::Fixed;
  PhysicsWorld2D* world_ = nullptr;
  void* native_ = nullptr;
  uint64_t id_ = 0;
  void* user_ = nullptr;
  bool destroyed_ = false;
  bool broken_ = false;
  PhysicsBody2D* body_ = nullptr;
  PhysicsBody2D* connected_ = nullptr;
  Vector2 anchor_{};
  Vector2 connectedAnchor_{};
  bool enableCollision_ = false;
  float breakForce_ = std::numeric_limits<float>::infinity();
  float breakTorque_ = std::numeric_limits<float>::infinity();
  Vector2 reactionForce_{};
  float reactionTorque_ = 0;
};

class PhysicsFixedJoint2D : public PhysicsJoint2D {
 public:
  float frequency() const { return frequency_; }
  void SetFrequency(float hz);
  float dampingRatio() const { return damping_; }
  void SetDampingRatio(float r);
  // The angle of the connected body relative to the own body that the joint holds, degrees.
  float referenceAngle() const { return referenceAngle_; }

 private:
  friend class PhysicsWorld2D;
  friend struct PhysicsInternals2D;
  PhysicsFixedJoint2D() = default;
  void ApplySpring();
  float frequency_ = 0;
  float damping_ = 0;
  float referenceAngle_ = 0;
};

class PhysicsWheelJoint2D : public PhysicsJoint2D {
 public:
  JointSuspension2D suspension() const { return suspension_; }
  // The spring is tuned for the mass the wheel carries: the mass of everything joined to the
  // wheel's own body (wheels excluded) divided by the number of wheels on it, so a rover of
  // many welded parts sits on its springs instead of on the end of their travel.
  void SetSuspension(JointSuspension2D s);
  float sprungMass() const { return sprungMass_; }
  bool useMotor() const { return useMotor_; }
  void SetUseMotor(bool on);
  JointMotor2D motor() const { return motor_; }
  void SetMotor(JointMotor2D m);
  float jointSpeed() const;        // degrees per second
  float jointTranslation() const;  // along the axis
  float jointLinearSpeed() const;
  // The suspension's axis in the own body's axes, fixed when the joint was made.
  Vector2 localAxis() const { return localAxis_; }

 private:
  friend class PhysicsWorld2D;
  friend struct PhysicsInternals2D;
  PhysicsWheelJoint2D() = default;
  void ApplySpring();
  Vector2 localAxis_{0, 1};
  JointSuspension2D suspension_;
  bool useMotor_ = false;
  JointMotor2D motor_;
  float sprungMass_ = 1;
};

class PhysicsHingeJoint2D : public PhysicsJoint2D {
 public:
  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool on);
  JointAngleLimits2D limits() const { return limits_; }
  // A pair given with min above max limits the joint to the range between the two values.
  void SetLimits(JointAngleLimits2D l);
  bool useMotor() const { return useMotor_; }
  void SetUseMotor(bool on);
  JointMotor2D motor() const { return motor_; }
  void SetMotor(JointMotor2D m);
  float jointAngle() const;  // degrees, relative to the angle at creation
  float jointSpeed() const;  // degrees per second
  float referenceAngle() const { return referenceAngle_; }

 private:
  friend class PhysicsWorld2D;
  friend struct PhysicsInternals2D;
  PhysicsHingeJoint2D() = default;
  bool useLimits_ = false;
  JointAngleLimits2D limits_;
  bool useMotor_ = false;
  JointMotor2D motor_;
  float referenceAngle_ = 0;
};

// ---------------------------------------------------------------------------------------------
constexpr int kMaxContactPoints2D = 4;

struct PhysicsContactPoint2D {
  Vector2 point{};
  Vector2 normal{};  // from collider A towards collider B
  float separation = 0;
  float normalImpulse = 0;
  float tangentImpulse = 0;
};

// One pair of colliders starting, going on or stopping to touch. A pair is reported once per
// step however many pieces of the two colliders touch. For triggers (either collider a
// trigger) there are no points.
struct ContactEvent2D {
  ContactPhase2D phase = ContactPhase2D::Begin;
  bool isTrigger = false;
  PhysicsCollider2D* colliderA = nullptr;
  PhysicsCollider2D* colliderB = nullptr;
  Vector2 relativeVelocity{};  // velocity of B's contact point relative to A's
  Vector2 normal{};            // from A towards B
  int pointCount = 0;
  PhysicsContactPoint2D points[kMaxContactPoints2D];
};

struct JointBreakEvent2D {
  PhysicsJoint2D* joint = nullptr;  // destroyed() and broken() are true
  Vector2 reactionForce{};
  float reactionTorque = 0;
};

// ---------------------------------------------------------------------------------------------
class PhysicsWorld2D {
 public:
  PhysicsWorld2D();
  ~PhysicsWorld2D();
  PhysicsWorld2D(const PhysicsWorld2D&) = delete;
  PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

  Vector2 gravity() const;
  void SetGravity(Vector2 g);
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;

  // Collision layers: every pair collides unless ignored. Defaults: wheels (10) ignore wheels;
  // switched-off parts and debris (13) ignore the live rover and pilot (9, 10, 11, 19) and the
  // pick-ups (12), and meet the level and each other.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  uint32_t GetLayerCollisionMask(int layer) const;
  bool LayersCollide(int a, int b) const { return !GetIgnoreLayerCollision(a, b); }

  PhysicsBody2D* CreateBody(RigidbodyType2D type, Vector2 position = {}, float rotationDegrees = 0,
                            void* userData = nullptr);
  void DestroyBody(PhysicsBody2D* body);
  PhysicsCollider2D* CreateCollider(PhysicsBody2D* body, const ColliderDef2D& def = {});
  PhysicsCollider2D* CreateCircle(PhysicsBody2D* body, float radius, Vector2 offset = {},
                                  const ColliderDef2D& def = {});
  PhysicsCollider2D* CreateBox(PhysicsBody2D* body, Vector2 size, Vector2 offset = {},
                               const ColliderDef2D& def = {});
  PhysicsCollider2D* CreatePolygon(PhysicsBody2D* body, const std::vector<Vector2>& points,
                                   Vector2 offset = {}, const ColliderDef2D& def = {});
  PhysicsCollider2D* CreateChain(PhysicsBody2D* body, const std::vector<Vector2>& points,
                                 Vector2 offset = {}, bool loop = false, const ColliderDef2D& def = {});
  void DestroyCollider(PhysicsCollider2D* collider);

  PhysicsFixedJoint2D* CreateFixedJoint(const FixedJointDef2D& def);
  PhysicsWheelJoint2D* CreateWheelJoint(const WheelJointDef2D& def);
  PhysicsHingeJoint2D* CreateHingeJoint(const HingeJointDef2D& def);
  void DestroyJoint(PhysicsJoint2D* joint);

  // One fixed step: simulate, break overloaded joints, then hand out the events.
  void Step(float dt);
  // The two halves of Step, for a caller that syncs its scene between them.
  void Simulate(float dt);
  void DispatchEvents();
  bool locked() const;  // true only inside Simulate
  int64_t stepCount() const { return steps_; }

  // Handlers receive the events after each step. Begin and Stay events whose colliders were
  // destroyed in the meantime are dropped; End events always come, with destroyed() readable.
  void SetContactHandler(std::function<void(const ContactEvent2D&)> fn) { onContact_ = std::move(fn); }
  void SetJointBreakHandler(std::function<void(const JointBreakEvent2D&)> fn) { onBreak_ = std::move(fn); }
  // Called at once when destroying a body takes its colliders and joints with it.
  void SetColliderGoneHandler(std::function<void(PhysicsCollider2D*)> fn) { onColliderGone_ = std::move(fn); }
  void SetJointGoneHandler(std::function<void(PhysicsJoint2D*)> fn) { onJointGone_ = std::move(fn); }
  // Which touching pairs get a Stay event in a step (pair.a, pair.b, whether it is a trigger
  // pair); every pair without a filter. Begin and End events always come.
  void SetStayFilter(std::function<bool(const PhysicsCollider2D*, const PhysicsCollider2D*, bool)> fn) {
    stayFilter_ = std::move(fn);
  }
  // Stay events built since the world was made.
  int64_t stayEventCount() const { return stayEvents_; }
  // Clears `user` from destroyed objects whose events are still to come, for an owner that is
  // going away itself, so no handler is handed a pointer to it.
  void ForgetUserData(const void* user);

  // Colliders overlapping the circle whose layer is in the mask, triggers included unless
  // excluded, in a fixed order.
  std::vector<PhysicsCollider2D*> OverlapCircleAll(Vector2 center, float radius,
                                                   uint32_t layerMask = kAllLayers,
                                                   bool includeTriggers = true) const;
  PhysicsCollider2D* OverlapCircle(Vector2 center, float radius, uint32_t layerMask = kAllLayers,
                                   bool includeTriggers = true) const;

  const std::vector<PhysicsBody2D*>& bodies() const { return bodies_; }
  const std::vector<PhysicsJoint2D*>& joints() const { return joints_; }

 private:
  friend class PhysicsBody2D;
  friend class PhysicsCollider2D;
  friend class PhysicsJoint2D;
  friend class PhysicsFixedJoint2D;
  friend class PhysicsWheelJoint2D;
  friend class PhysicsHingeJoint2D;
  friend struct PhysicsInternals2D;
  struct State;
  template <class J, class D>
  J* MakeJoint(const D& def, JointKind2D kind);
  void RemoveJoint(PhysicsJoint2D* joint, bool notify);
  void RemoveCollider(PhysicsCollider2D* collider, bool notify);
  void RefilterAll();
  void UpdateSprungMasses();
  void CheckBreaks(float dt);
  void EmitStays();

  std::unique_ptr<State> s_;
  std::vector<PhysicsBody2D*> bodies_;
  std::vector<PhysicsJoint2D*> joints_;
  std::function<void(const ContactEvent2D&)> onContact_;
  std::function<void(const JointBreakEvent2D&)> onBreak_;
  std::function<void(PhysicsCollider2D*)> onColliderGone_;
  std::function<void(PhysicsJoint2D*)> onJointGone_;
  std::function<bool(const PhysicsCollider2D*, const PhysicsCollider2D*, bool)> stayFilter_;
  int64_t steps_ = 0;
  int64_t stayEvents_ = 0;
  float lastInvDt_ = 0;  // 1 / the last step's length
};

}  // namespace Engine
