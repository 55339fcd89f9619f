#pragma once
// The drive kinds: wheels, the big-foot wheel and tracks turn the forward and back controls into
// wheel-joint motor pushes, keep their suspension and report their power draw; plus the small
// components on wheel bodies, housings and track pieces.
#include <vector>

#include "platform/context.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/physics2d.h"
#include "vehicle/physics/LineRendererController.h"
#include "vehicle/physics/PartSpecialPhysics.h"

namespace DH::CarElement {

using DH::LineRendererController;

// The working copy of a wheel's suspension values, refreshed each physics step.
struct WheelSuspensionState {
  float MAX_SPRING = 4.5f;
  float MAX_DAMPER = 1;
  float TOP_WHEEL_POSITION = 0.5f;
  float BOTTOM_WHEEL_POSITION = -0.3f;
  float FREE_WHEEL_ZONE_TOP = 0.1f;
  float FREE_WHEEL_ZONE_BOTTOM = -0.1f;
};

// The progressive suspension: the farther the wheel travels past the free zone towards its top or
// bottom position, the stiffer the spring. Shared by the wheels and the generator's dynamo.
void ApplyProgressiveSuspension(WheelSuspensionState& state, const WheelSuspensionValues& values,
                                Engine::Transform* wheel, Engine::Transform* housing, Engine::WheelJoint2D* joint);

// One step of a wheel motor: sets the motor from the wheel's present spin pushed by one step of
// acceleration (only while the spin is below the maximum in that direction), waits for the
// simulated step and switches the motor off again. direction -1 is forward, +1 back.
Engine::Routine WheelMotorStep(Engine::Ref<Engine::WheelJoint2D> joint, Engine::Ref<Engine::Rigidbody2D> wheel,
                               PartSPrWheel::WheelSpecialProperties props, float direction);

class PartSPhWheel : public PartSpecialPhysics {
 public:
  struct Live;  // what changes while the game runs
  static constexpr int ACCELERATION_COEFF = 1000;
  static constexpr float POWER_COEFF = 0.01f;
  static Engine::Event<int, float>& WheelPowerActive();

  Engine::Ref<PartSPrWheel> partSPrWheel;
  Engine::Ref<Engine::Transform> wheelBgTransform;
  Engine::Ref<Engine::Transform> wheelTransform;
  Engine::Ref<Engine::WheelJoint2D> wheelSpring;
  float CurrentWheelPower = 0;
  int instanceIDCache = -1;
  WheelSuspensionState suspension;
  Engine::Ref<Engine::Rigidbody2D> CachedRigidbody2D;

  int instanceID();
  void SpecialForwardAction() override;
  void SpecialBackAction() override;

 protected:
  void Awake() override;
  void Update() override { PartSpecialPhysics::Update(); }
  void LateUpdate() override;
  void FixedUpdate() override;

 private:
  void Drive(float direction);
};

struct PartSPhWheel::Live {
  Engine::Event<int, float> WheelPowerActive{};
};

inline auto PartSPhWheel::WheelPowerActive() -> Engine::Event<int, float>& { return DH::Ctx<Live>().WheelPowerActive; }

class PartSPhBigfootWheel : public PartSpecialPhysics {
 public:
  struct Live;  // what changes while the game runs
  static constexpr int ACCELERATION_COEFF = 1000;
  static constexpr float POWER_COEFF = 0.01f;
  static Engine::Event<int, float>& WheelPowerActive();

  struct BigfootFrontwheelData {
    Engine::Ref<Engine::Transform> bigfootWheelAttachTranform;
    Engine::Vector3 bigfootWheelAttachTranformDeltaPos{};
  };
  struct BigfootBackwheelData {};

  Engine::Ref<PartSPrWheel> partSPrWheel;
  Engine::Ref<Engine::Transform> wheelBgTransform;
  Engine::Ref<Engine::Transform> wheelTransform;
  Engine::Ref<Engine::WheelJoint2D> wheelSpring;
  float CurrentWheelPower = 0;
  int instanceIDCache = -1;
  float MAX_SPRING = 4.5f;
  Engine::Ref<Engine::Rigidbody2D> CachedRigidbody2D;
  BigfootFrontwheelData bigfootFrontwheelData;
  BigfootBackwheelData bigfootBackwheelData;

  int instanceID();
  void SpecialForwardAction() override;
  void SpecialBackAction() override;

 protected:
  void Awake() override;
  void LateUpdate() override;
  void FixedUpdate() override;

 private:
  void Drive(float direction);
};

struct PartSPhBigfootWheel::Live {
  Engine::Event<int, float> WheelPowerActive{};
};

inline auto PartSPhBigfootWheel::WheelPowerActive() -> Engine::Event<int, float>& { return DH::Ctx<Live>().WheelPowerActive; }

class PartSPhTrack : public PartSpecialPhysics {
 public:
  struct Live;  // what changes while the game runs
  static constexpr int ACCELERATION_COEFF = 1000;
  static constexpr float POWER_COEFF = 0.01f;
  static Engine::Event<int, float>& WheelPowerActive();

  struct TrackRollersData {
    std::vector<Engine::Ref<Engine::Transform>> rollersList;
  };

  Engine::Ref<PartSPrWheel> partSPrWheel;
  Engine::Ref<Engine::Transform> wheelBgTransform;
  Engine::Ref<Engine::Transform> wheelTransform;
  float CurrentWheelPower = 0;
  int instanceIDCache = -1;
  std::vector<Engine::Ref<Engine::WheelJoint2D>> allWheelJoints;
  std::vector<Engine::Ref<Engine::Rigidbody2D>> nonDrivenWheels;
  float tweakCoeff = 1;
  TrackRollersData trackRollersData;
  Engine::Ref<LineRendererController> trackRenderer;  // the drawn belt, scrolled as the wheels turn

  int instanceID();
  // Sum of the driven wheels' spins over (joint count - 1); the idlers follow it.
  float avgWheelAngularVelocity() const;
  void SpecialForwardAction() override;
  void SpecialBackAction() override;

 protected:
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void Drive(float direction);
  Engine::Routine Walk(float direction);
};

struct PartSPhTrack::Live {
  Engine::Event<int, float> WheelPowerActive{};
};

inline auto PartSPhTrack::WheelPowerActive() -> Engine::Event<int, float>& { return DH::Ctx<Live>().WheelPowerActive; }

// On the body of each wheel: contact reports and the wheel's hit sound.
class Wheel : public Engine::Component, public Engine::PhysicsListener2D {
 public:
  enum class TypeOfMaterial : int { None = 0, Dirt = 1, Snow = 2 };
  Engine::Ref<Part> part;
  int strong = 0;
  Engine::Ref<Engine::CircleCollider2D> sphereCollider;
  Engine::Ref<Engine::Rigidbody2D> wheelRigidbody;
  int tik = 0;
  TypeOfMaterial activeMaterial = TypeOfMaterial::Dirt;
  // The dirt emitter, moved to the contact; its colour on ordinary ground and on snow.
  Engine::Ref<Engine::ParticleSystem> dirtEmit;
  Engine::Color dirtMaterial = Engine::Color::FromRGBA(0x7A5A36FF);
  Engine::Color snowMaterial = Engine::Color::FromRGBA(0xF2F6FFFF);

  void OnCollisionEnter2D(const Engine::Collision2D& collision) override;
  void OnCollisionStay2D(const Engine::Collision2D& collision) override;
  void OnCollisionExit2D(const Engine::Collision2D& collision) override;
  // A switched-off wheel reports nothing.
  bool HearsStays() const override;

 private:
  bool Listening(const Engine::Collision2D& collision) const;
  void Dirt(const Engine::Collision2D& collision);
};

// On a wheel's housing: reports its contacts like a wheel, silently.
class WheelBackground : public Engine::Component, public Engine::PhysicsListener2D {
 public:
  Engine::Ref<Part> part;
  void OnCollisionEnter2D(const Engine::Collision2D& collision) override;
  void OnCollisionStay2D(const Engine::Collision2D& collision) override;
  void OnCollisionExit2D(const Engine::Collision2D& collision) override;
  bool HearsStays() const override;
};

class TrackRoller : public Engine::Component {
 public:
  Engine::Ref<Engine::CircleCollider2D> circleCollider;
  Engine::Ref<Engine::Rigidbody2D> cachedWheelRigidbody2d;
  Engine::Ref<Engine::Transform> wheelTransform;
  Engine::Ref<Engine::Transform> cachedTransform;
  std::vector<Engine::Ref<Engine::Transform>> anchorPoints;

 protected:
  void LateUpdate() override;
};

class TrackElement : public Engine::Component {
 public:
  Engine::Ref<PartSPhTrack> myTrack;
};

}  // namespace DH::CarElement

// A strut drawn between two points of a suspension.
class SpecialWheelsSuspensionElement : public Engine::Component {
 public:
  Engine::Ref<Engine::Transform> point1;
  Engine::Ref<Engine::Transform> point2;
  Engine::Vector3 testVector{0, 0, 1};
  Engine::Ref<Engine::Transform> thisTransform;
  Engine::Vector3 pos1{}, pos2{};
  float zOffset = 0;

 protected:
  void Awake() override;
  void Update() override;
};
