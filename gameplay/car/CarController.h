#pragma once
// The driving buttons as the rest of the game hears them: one static notification per button,
// raised with true when the button goes down and false when it goes up. When the run ends
// (finish, energy out, pilot down, time out) every control is released and locked.
// The keyboard drives too: right or up is forward, left or down is back, space the turbo.
#include "core/context/GameContext.h"
#include "platform/object.h"

namespace DH {

class CarController : public Engine::Component {
 public:
  struct Live;  // what changes while the game runs
  enum class BtnJetState : int { Normal = 2, Used = 3, Drop = 13 };

  static Engine::Event<bool>& ClickBtnForwardEvent();
  static Engine::Event<bool>& ClickBtnBackEvent();
  static Engine::Event<bool>& ClickBtnTurboEvent();
  static Engine::Event<bool, BtnJetState>& ClickBtnJetEvent();
  static BtnJetState& jetState();
  static bool& controlsLocked();

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  bool keyForward_ = false, keyBack_ = false, keyTurbo_ = false;
};

struct CarController::Live {
  Engine::Event<bool> ClickBtnForwardEvent{};
  Engine::Event<bool> ClickBtnBackEvent{};
  Engine::Event<bool> ClickBtnTurboEvent{};
  Engine::Event<bool, BtnJetState> ClickBtnJetEvent{};
  BtnJetState jetState = BtnJetState::Normal;
  bool controlsLocked = false;
};

}  // namespace DH
