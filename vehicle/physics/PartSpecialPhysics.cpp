/*
 * Turns a part's switch and control input into flags, and runs the part's overridable actions from
 * them. Motion flags are polled on the physics step, the buff flag once a frame. Energy spending
 * goes through a shared timer, so its rate follows elapsed time rather than the number of calls.
 */
#include "vehicle/physics/PartSpecialPhysics.h"

#include "core/state/CoreData.h"
#include "core/state/LevelParam.h"
#include "ui/presets/Presets.h"

namespace DH::CarElement {

void PartSpecialPhysics::SetPartIsEnable(bool on) {
  // The switch starts off, so a first call with false does nothing and leaves the layers alone.
  if (on == partIsEnable) return;
  partIsEnable = on;
  if (on) {
    MakePartEnable();
  } else {
    MakePartDisable();
  }
}

void PartSpecialPhysics::JetMotionSpecialAction(bool isActive, CarController::BtnJetState state) {
  if (CanListenControlCommands) {
    jetState = state;
    ActiveJet = isActive;
  } else {
    ActiveJet = false;
  }
}

void PartSpecialPhysics::MakePartEnable() {
  CanListenControlCommands = true;
  ActiveBuff = true;
}

void PartSpecialPhysics::MakePartDisable() {
  ActiveBuff = false;
  // FixedUpdate tests these flags alone, so a motion still held at switch-off would keep running
  // unless cleared here.
  ActiveJet = false;
  CanListenControlCommands = false;
  ActiveForward = false;
  ActiveBack = false;
  ActiveTurbo = false;
  // Switched-off parts stop meeting the live rover; only the object and its direct children move.
  gameObject().SetLayer(LayerPresets::BROKEN_PARTS);
  for (Engine::Transform* child : transform().children()) child->gameObject().SetLayer(LayerPresets::BROKEN_PARTS);
}

bool PartSpecialPhysics::TickFuelTimer(float& timer) {
  // With steps of 0.05 from zero, two calls bring the timer to 0.1 and the third returns true.
  if (timer >= SpendFuelTime) {
    timer = 0;
    return true;
  }
  timer += Engine::Time::deltaTime();
  return false;
}

void PartSpecialPhysics::SpendFuel(float consumption) {
  if (!TickFuelTimer(SpendFuelTimer)) return;
  LevelParam& level = CoreData::CurrentLevel();
  level.setEnergy(level.energy() - consumption);
}

void PartSpecialPhysics::Update() {
  if (ActiveBuff) SpecialBuffAction();
}

void PartSpecialPhysics::FixedUpdate() {
  if (ActiveForward) SpecialForwardAction();
  if (ActiveBack) SpecialBackAction();
  if (ActiveTurbo) SpecialTurboAction();
  if (ActiveJet) SpecialJetAction(jetState);
}

}  // namespace DH::CarElement
