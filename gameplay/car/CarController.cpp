#include "gameplay/car/CarController.h"

#include "core/state/CoreData.h"

namespace DH {

void CarController::OnEnable() {
  handler_ = CoreData::GameStateChanged().Add([] {
    using GS = CoreData::GameState;
    if (!CoreData::IsGameStateOneOfThese({GS::finish, GS::fuelEmpty, GS::pilotDown, GS::timeIsOwer})) return;
    ClickBtnForwardEvent().Raise(false);
    ClickBtnBackEvent().Raise(false);
    ClickBtnTurboEvent().Raise(false);
    ClickBtnJetEvent().Raise(false, jetState());
    controlsLocked() = true;
  });
}

void CarController::OnDisable() {
  CoreData::GameStateChanged().Remove(handler_);
  handler_ = 0;
}

}  // namespace DH
