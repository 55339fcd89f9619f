/*
 * Declares the special-physics kinds whose behaviour is not a driven wheel. Each class keeps a
 * reference to its own property object and overrides just the hooks it needs: control actions for
 * input, FixedUpdate for work tied to the physics step, Update and LateUpdate for per-frame work.
 * Turbo and jet also publish an id and a number through an event that lives in a context-held
 * struct, so listeners need no pointer to the part.
 */
#pragma once
// The non-wheel kinds: batteries and the generator keep the rover's energy, the turbo and the jet
// push it, gyroscopes turn it, the spoiler presses it down, the cabin spends its idle energy and
// leans its hinged piece, buffs raise other parts' values, and boxes only carry.
#include <map>
#include <vector>

#include "platform/context.h"
#include "platform/object.h"
#include "platform/physics2d.h"
#include "vehicle/physics/PartPhysics.h"
#include "vehicle/physics/PartSPhWheel.h"

#include "economy/loot/BatteryIndicationRegion.h"

namespace DH::CarElement {

// Overrides only the enable and disable hooks, so the tank adds no per-frame or per-step work of
// its own.
class PartSPhTank : public PartSpecialPhysics {
 public:
  Engine::Ref<PartSPrTank> partSPrTank;
  void MakePartEnable() override;
  void MakePartDisable() override;
};

class PartSPhGenerator : public PartSpecialPhysics {
 public:
  static constexpr float LAMBDA = 1.5f;
  static constexpr float MIN_ANGULAR_VELOCITY = 5;
  static constexpr float ANGULAR_FRICTION_COEFFICIENT = 0.05f;
  static constexpr float RechargeFuelTime = 0.1f;
  WheelSuspensionState suspension;
  Engine::Ref<PartSPrGenerator> partSProperties;
  Engine::Ref<Engine::Transform> dynamoBgTransform;
  Engine::Ref<Engine::Transform> dynamoTransform;
  Engine::Ref<Engine::WheelJoint2D> dynamoSpring;
  std::vector<Engine::Ref<Engine::GameObject>> levelsOfRechargeTransform;
  float RechargeFuelTimer = 0;
  bool isRecharge = true;
  int blink = 0;
  float tankCashe = 0;
  Engine::Ref<Engine::Rigidbody2D> thisRigidbody;

  // Returns the cached number and changes nothing. Assigning tankCashe directly bypasses SetTank.
  float Tank() const { return tankCashe; }
  void SetTank(float v);
  virtual void RechargeFuel(float reconsumption);
  virtual void Discharge(float consumption);

 protected:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
};

class PartSPhTurbo : public PartSpecialPhysics {
 public:
  struct Live;  // what changes while the game runs
  static constexpr float MIN_FORCE_SPEED = 2;
  static constexpr float MIN_ENERGY = 0;
  static constexpr int FIRE_PARTICLE_EMIT = 1;
  static Engine::Event<int, float>& TurboPowerActive();
  Engine::Ref<PartSPrTurbo> partSPrTurbo;
  // Starts at -1, the same mark the wheel code uses for an id not fetched yet.
  int instanceIDCache = -1;
  int instanceID();
  void SpecialTurboAction() override;

 protected:
  void FixedUpdate() override;
};

struct PartSPhTurbo::Live {
  Engine::Event<int, float> TurboPowerActive{};
};

// Defined below Live because the body reads one of its members, which needs the complete type; the
// class above gets by with a forward declaration.
inline auto PartSPhTurbo::TurboPowerActive() -> Engine::Event<int, float>& { return DH::Ctx<Live>().TurboPowerActive; }

class PartSPhJet : public PartSpecialPhysics {
 public:
  struct Live;  // what changes while the game runs
  static constexpr float MIN_FORCE_SPEED = 2;
  static constexpr float MIN_ENERGY = 0;
  static constexpr int FIRE_PARTICLE_EMIT = 1;
  static Engine::Event<int, float>& JetPowerActive();
  // The jet uses the turbo's property type, so a change to PartSPrTurbo reaches both kinds.
  Engine::Ref<PartSPrTurbo> partSPrTurbo;
  int instanceIDCache = -1;
  bool activeOnce = false;
  int instanceID();
  void SpecialJetAction(CarController::BtnJetState state) override;

 protected:
  void FixedUpdate() override;
};

// A type separate from the turbo's Live, so a jet's report does not reach turbo listeners.
struct PartSPhJet::Live {
  Engine::Event<int, float> JetPowerActive{};
};

inline auto PartSPhJet::JetPowerActive() -> Engine::Event<int, float>& { return DH::Ctx<Live>().JetPowerActive; }

// The gyroscope law on a body: forward lifts the front while the spin is below Max, back the
// reverse.
void GyroTorque(Engine::Rigidbody2D* body, const PartSPrGyro::GyroSpecialProperties& p, bool forward);

// Has no step hook of its own: it acts only when a forward or back action is called.
class PartSPhGyro : public PartSpecialPhysics {
 public:
  Engine::Ref<PartSPrGyro> partSPrGyro;
  void SpecialForwardAction() override;
  void SpecialBackAction() override;
};

// The reverse of the gyroscope: it answers no control and works from Start and the physics step.
class PartSPhSpoiler : public PartSpecialPhysics {
 public:
  Engine::Ref<PartSPrSpoiler> properties;
  Engine::Ref<Engine::Rigidbody2D> thisRigidbody;

 protected:
  void Start() override;
  void FixedUpdate() override;
};

class PartSPhCabin : public PartSpecialPhysics, public Engine::PhysicsListener2D {
 public:
  // MIN and MAX are not ordered by value: turbo runs from -12 to -16 and back from 10 to 6. Code
  // that clamps between a pair must sort it first. Forward and turbo are negative, back is
  // positive.
  static constexpr float STATE_COM_NORMAL_MIN = 0;
  static constexpr float STATE_COM_NORMAL_MAX = 0;
  static constexpr float STATE_COM_TURBO_MIN = -12;
  static constexpr float STATE_COM_TURBO_MAX = -16;
  static constexpr float STATE_COM_FORVARD_MIN = -10;
  static constexpr float STATE_COM_FORVARD_MAX = -6;
  static constexpr float STATE_COM_BACK_MIN = 10;
  static constexpr float STATE_COM_BACK_MAX = 6;
  enum class CarCompState : int { None = 0, Back = 1, Forvard = 2, Turbo = 3 };

  Engine::Ref<PartSPrCabin> partSPrCabin;
  CarCompState stateCom = CarCompState::None;
  Engine::Ref<Engine::Rigidbody2D> rigidbody2d;
  // Holds at most one entry per key, so entering the same region twice under one key cannot list
  // it twice.
  std::map<std::uint64_t, Engine::Ref<BatteryIndicationRegion>> triggeredLoots;

  void SpecialForwardAction() override;
  void SpecialBackAction() override;
  void SpecialTurboAction() override;
  void OnTriggerEnter2D(Engine::Collider2D* other) override;
  void OnTriggerExit2D(Engine::Collider2D* other) override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SetRudder(float min, float max);
  void LeaveAllRegions();
};

class PartSPhBuff : public PartSpecialPhysics {
 public:
  static constexpr int GAS_PARTICLE_EMIT = 1;
  Engine::Ref<PartSPrBuff> partSPrBuff;

  void SpecialBuffAction() override;

 protected:
  void Start() override;
};

// Overrides nothing, so each hook behaves as PartSpecialPhysics defines it.
class PartSPhBox : public PartSpecialPhysics {
 public:
  Engine::Ref<PartSPrBox> partSPrBox;
};

}  // namespace DH::CarElement
