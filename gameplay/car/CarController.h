#pragma once
// The driving buttons as the rest of the game hears them: one static notification per button,
// raised with true when the button goes down and false when it goes up. When the run ends
// (finish, energy out, pilot down, time out) every control is released and locked.
// The keyboard drives too: right or up is forward, left or down is back, space the turbo.
#include "platform/engine.h"

namespace DH {

class CarController : public Engine::Component {
 public:
  enum class BtnJetState : int { Normal = 2, Used = 3, Drop = 13 };

  static inline Engine::Event<bool> ClickBtnForwardEvent;
  static inline Engine::Event<bool> ClickBtnBackEvent;
  static inline Engine::Event<bool> ClickBtnTurboEvent;
  static inline Engine::Event<bool, BtnJetState> ClickBtnJetEvent;
  static inline BtnJetState jetState = BtnJetState::Normal;
  static inline bool controlsLocked = false;

  static void ResetForTests() {
    ClickBtnForwardEvent.Clear();
    ClickBtnBackEvent.Clear();
    ClickBtnTurboEvent.Clear();
    ClickBtnJetEvent.Clear();
    jetState = BtnJetState::Normal;
    controlsLocked = false;
  }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  bool keyForward_ = false, keyBack_ = false, keyTurbo_ = false;
};

}  // namespace DH
