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

// The class-wide names, out of line so that only this file builds the structs behind them.
namespace DH {

auto CarController::ClickBtnForwardEvent() -> Engine::Event<bool>& { return DH::Ctx<Live>().ClickBtnForwardEvent; }
auto CarController::ClickBtnBackEvent() -> Engine::Event<bool>& { return DH::Ctx<Live>().ClickBtnBackEvent; }
auto CarController::ClickBtnTurboEvent() -> Engine::Event<bool>& { return DH::Ctx<Live>().ClickBtnTurboEvent; }
auto CarController::ClickBtnJetEvent() -> Engine::Event<bool, BtnJetState>& { return DH::Ctx<Live>().ClickBtnJetEvent; }
auto CarController::jetState() -> BtnJetState& { return DH::Ctx<Live>().jetState; }
auto CarController::controlsLocked() -> bool& { return DH::Ctx<Live>().controlsLocked; }

}  // namespace DH
