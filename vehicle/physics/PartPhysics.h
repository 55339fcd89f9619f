#pragma once
// What every part does while driving, whatever its kind: relays the driving controls to its
// special physics, turns impacts into damage, notices broken joints and carries out its own
// destruction with its debris.
#include <vector>

#include "platform/context.h"
#include "platform/object.h"
#include "platform/physics2d.h"
#include "vehicle/physics/PartSpecialPhysics.h"

namespace DH::CarElement {

// What is shown when a part is destroyed.
struct Destroible {
  struct Live;  // what changes while the game runs
  // Raised with the impact measure of every first contact of a part not yet destroyed.
  static Engine::Event<float>& DestroyShockAbsorption();
  Engine::Ref<Engine::GameObject> brokenObjectPref;
  std::vector<Engine::Ref<Engine::GameObject>> brokenObjectsPref;
  // The comic impact word has no picture in this build; the effect is left out.

  Engine::GameObject* BrokenObjectPref() const { return brokenObjectPref.get(); }
  const std::vector<Engine::Ref<Engine::GameObject>>& BrokenObjectsPref() const { return brokenObjectsPref; }
};

struct Destroible::Live {
  Engine::Event<float> DestroyShockAbsorption{};
};

inline auto Destroible::DestroyShockAbsorption() -> Engine::Event<float>& { return DH::Ctx<Live>().DestroyShockAbsorption; }

class PartPhysics : public Engine::Component, public Engine::PhysicsListener2D {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  Engine::Ref<Part> part;
  Destroible destroible;
  static float& DELAY_BEFORE_DESTRUCTION();
  bool forwardMotionisActive = false;
  bool backMotionisActive = false;
  bool turboMotionisActive = false;
  bool jetMotionisActive = false;
  bool partWasDestroyed = false;
  std::vector<Engine::Ref<Engine::Rigidbody2D>> Rigidbody2DCache;
  std::vector<Engine::Ref<Engine::Rigidbody2D>> ConnectedbodyCache;

  void forwardMotion(bool isActive);
  void backMotion(bool isActive);
  void turboMotion(bool isActive);
  void jetMotion(bool isActive, CarController::BtnJetState state);
  void destroyPartWithFx(Part::DestroyReason destroyReason);
  void SavePartJoints();

  void OnCollisionEnter2D(const Engine::Collision2D& collision) override;
  void OnCollisionStay2D(const Engine::Collision2D& collision) override;
  void OnCollisionExit2D(const Engine::Collision2D& collision) override;
  void OnJointBreak2D(Engine::Joint2D* joint) override;
  // Only a switched-on part reports its contacts every step.
  bool HearsStays() const override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  Engine::Routine CheckBrokenJoints();
  Engine::Routine DelayedLavaDestruction();
  void FinalDestruction(Part::DestroyReason destroyReason);
  PartSpecialPhysics* special() const { return part ? part->properties.SpecialPhysics.get() : nullptr; }
};

struct PartPhysics::Tuning {
  float DELAY_BEFORE_DESTRUCTION = 1;
};

inline auto PartPhysics::DELAY_BEFORE_DESTRUCTION() -> float& { return DH::Ctx<Tuning>().DELAY_BEFORE_DESTRUCTION; }

}  // namespace DH::CarElement

// The roof of the cabin: breaks under one hard enough impact.
class RoofJoint : public Engine::Component, public Engine::PhysicsListener2D {
 public:
  struct Live;  // what changes while the game runs
  float RoofHealth = 800;
  float CrackDelay = 0.1f;
  Engine::Ref<Engine::GameObject> brokenObjects;
  static Engine::Event<bool>& OnRoofStateChanged();

  static bool EnableRoofJoint() { return enableRoofJoint(); }
  static void SetEnableRoofJoint(bool on) {
    enableRoofJoint() = on;
    OnRoofStateChanged().Raise(on);
  }
  void SwitchRoof(bool state);
  void OnCollisionEnter2D(const Engine::Collision2D& collision) override;

 private:
  Engine::Routine Crack();
  static bool& enableRoofJoint();
};

struct RoofJoint::Live {
  Engine::Event<bool> OnRoofStateChanged{};
  bool enableRoofJoint = true;
};

inline auto RoofJoint::OnRoofStateChanged() -> Engine::Event<bool>& { return DH::Ctx<Live>().OnRoofStateChanged; }
inline auto RoofJoint::enableRoofJoint() -> bool& { return DH::Ctx<Live>().enableRoofJoint; }

namespace DH {

// Holds the pilot in his seat until the pilot is down.
class PlayerDeadBreakJoint : public Engine::Component {
 public:
  Engine::Ref<Engine::Joint2D> jointToBrake;

 protected:
  void OnEnable() override;
};

}  // namespace DH
