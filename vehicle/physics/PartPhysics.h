#pragma once
// What every part does while driving, whatever its kind: relays the driving controls to its
// special physics, turns impacts into damage, notices broken joints and carries out its own
// destruction with its debris.
#include <vector>

#include "platform/engine.h"
#include "platform/physics2d.h"
#include "vehicle/physics/PartSpecialPhysics.h"

namespace DH::CarElement {

// What is shown when a part is destroyed.
struct Destroible {
  // Raised with the impact measure of every first contact of a part not yet destroyed.
  static inline Engine::Event<float> DestroyShockAbsorption;
  Engine::Ref<Engine::GameObject> brokenObjectPref;
  std::vector<Engine::Ref<Engine::GameObject>> brokenObjectsPref;
  // The comic impact word has no picture in this build; the effect is left out.

  Engine::GameObject* BrokenObjectPref() const { return brokenObjectPref.get(); }
  const std::vector<Engine::Ref<Engine::GameObject>>& BrokenObjectsPref() const { return brokenObjectsPref; }
};

class PartPhysics : public Engine::Component, public Engine::PhysicsListener2D {
 public:
  Engine::Ref<Part> part;
  Destroible destroible;
  static inline float DELAY_BEFORE_DESTRUCTION = 1;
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

  static void ResetForTests() {
    DELAY_BEFORE_DESTRUCTION = 1;
    Destroible::DestroyShockAbsorption.Clear();
  }

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  Engine::Routine CheckBrokenJoints();
  Engine::Routine DelayedLavaDestruction();
  void FinalDestruction(Part::DestroyReason destroyReason);
  PartSpecialPhysics* special() const { return part ? part->properties.SpecialPhysics.get() : nullptr; }
};

}  // namespace DH::CarElement

// The roof of the cabin: breaks under one hard enough impact.
class RoofJoint : public Engine::Component, public Engine::PhysicsListener2D {
 public:
  float RoofHealth = 800;
  float CrackDelay = 0.1f;
  Engine::Ref<Engine::GameObject> brokenObjects;
  static inline Engine::Event<bool> OnRoofStateChanged;

  static bool EnableRoofJoint() { return enableRoofJoint; }
  static void SetEnableRoofJoint(bool on) {
    enableRoofJoint = on;
    OnRoofStateChanged.Raise(on);
  }
  void SwitchRoof(bool state);
  void OnCollisionEnter2D(const Engine::Collision2D& collision) override;

  static void ResetForTests() {
    enableRoofJoint = true;
    OnRoofStateChanged.Clear();
  }

 private:
  Engine::Routine Crack();
  static inline bool enableRoofJoint = true;
};


namespace DH {

// Holds the pilot in his seat until the pilot is down.
class PlayerDeadBreakJoint : public Engine::Component {
 public:
  Engine::Ref<Engine::Joint2D> jointToBrake;

 protected:
  void OnEnable() override;
};

}  // namespace DH
