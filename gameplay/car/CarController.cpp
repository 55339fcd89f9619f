#include "gameplay/car/CarController.h"

#include "core/state/CoreData.h"
#include "platform/input.h"

namespace DH {

void CarController::OnEnable() {
  WhileEnabled(CoreData::GameStateChanged().Subscribe([] {
    using GS = CoreData::GameState;
    if (!CoreData::IsGameStateOneOfThese({GS::finish, GS::fuelEmpty, GS::pilotDown, GS::timeIsOwer})) return;
    ClickBtnForwardEvent().Raise(false);
    ClickBtnBackEvent().Raise(false);
    ClickBtnTurboEvent().Raise(false);
    ClickBtnJetEvent().Raise(false, jetState());
    controlsLocked() = true;
  }));
}

void CarController::Update() {
  using Engine::Input;
  using Engine::KeyCode;
  // A key counts while the race runs; the controls let go of it when the race stops.
  const bool running = CoreData::gameState() == CoreData::GameState::gameRuning;
  auto follow = [running](bool& was, bool held, Engine::Event<bool>& click) {
    const bool now = running && held;
    if (now == was) return;
    was = now;
    click.Raise(now);
  };
  follow(keyForward_, Input::GetKey(KeyCode::Right) || Input::GetKey(KeyCode::Up), ClickBtnForwardEvent());
  follow(keyBack_, Input::GetKey(KeyCode::Left) || Input::GetKey(KeyCode::Down), ClickBtnBackEvent());
  follow(keyTurbo_, Input::GetKey(KeyCode::Space), ClickBtnTurboEvent());
}

}  // namespace DH
