#pragma once
// The base of every part kind's behaviour while driving: the part's on switch, the driving
// controls it listens to with their dispatch each physics step, and the one way parts spend
// energy.
#include "vehicle/car/CarController.h"
#include "platform/object.h"
#include "vehicle/physics/RoverParts.h"

namespace DH::CarElement {

class PartSpecialPhysics : public Engine::Component {
 public:
  Engine::Ref<Part> part;

  static constexpr float SpendFuelTime = 0.1f;
  static constexpr float EPSILON = 0.01f;
  float SpendFuelTimer = 0;
  bool CanListenControlCommands = false;
  bool ActiveForward = false;
  bool ActiveBack = false;
  bool ActiveTurbo = false;
  bool ActiveJet = false;
  bool ActiveBuff = false;
  CarController::BtnJetState jetState = CarController::BtnJetState::Normal;

  bool PartIsEnable() const { return partIsEnable; }
  void SetPartIsEnable(bool on);

  virtual void ForwardMotionSpecialAction(bool isActive) { ActiveForward = isActive && CanListenControlCommands; }
  virtual void BackMotionSpecialAction(bool isActive) { ActiveBack = isActive && CanListenControlCommands; }
  virtual void TurboMotionSpecialAction(bool isActive) { ActiveTurbo = isActive && CanListenControlCommands; }
  virtual void JetMotionSpecialAction(bool isActive, CarController::BtnJetState state);
  virtual void MakePartEnable();
  virtual void MakePartDisable();
  // Takes `consumption` from the rover's energy at most once per SpendFuelTime of the time
  // accumulated over the calls; a call that spends adds no time.
  virtual void SpendFuel(float consumption);
  virtual void SpecialForwardAction() {}
  virtual void SpecialBackAction() {}
  virtual void SpecialTurboAction() {}
  virtual void SpecialJetAction() {}
  virtual void SpecialJetAction(CarController::BtnJetState state) {}
  virtual void SpecialBuffAction() {}
  virtual void BeforePartDestruction(Part::DestroyReason destroyReason) {}
  virtual void AfterPartDestruction(Part::DestroyReason destroyReason) {}

  // Runs the 0.1-second energy timer on `timer`: true when this call is a tick (and resets it).
  static bool TickFuelTimer(float& timer);

 protected:
  void Update() override;
  void FixedUpdate() override;

  bool partIsEnable = false;
};

}  // namespace DH::CarElement
