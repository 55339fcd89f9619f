#pragma once
// The help dialog (the support service's questions and answers, or a conversation with the
// support team) and the consent withdrawal, both opened from the settings page. Withdrawing
// forgets the player's acceptance of the privacy policy and starts the game again at its boot
// scene; either dialog can show the full privacy text.
#include "platform/object.h"
#include "platform/text.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/widgets/Buttons.h"

namespace DH::UI {

class SplashHelp : public SplashBase {
 public:
  Engine::Ref<SimpleBtn> btnFaq, btnHelpshift, btnClose;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace DH::UI

namespace DH {

// The consent dialog: the player switches the accept switch on and confirms; the confirm is
// locked while the switch is off. Only a confirm stores the acceptance.
class SplashPrivacy : public SplashBase {
 public:
  // The confirm button's sprite with the switch on and off.
  enum class okBtnState : int { unlocked = 29, locked = 30 };
  // Raised when the player confirms the accepted policy.
  static Engine::Event<>& OKPolicyBtnClick();

  Engine::Ref<ShadowTextMesh> titleText;
  Engine::Ref<Engine::TextMesh> infoText1, infoText2;
  Engine::Ref<UI::SimpleBtn> okBtn, policyBtn;
  Engine::Ref<UI::BtnOnOff> acceptButton;
  // The art each state of the confirm button shows.
  std::string unlockedSprite = "btn_green", lockedSprite = "btn_off";

  void okBtnClick();
  okBtnState ConfirmState() const { return confirmState_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  void ShowAcceptState(bool on);
  okBtnState confirmState_ = okBtnState::locked;
  Engine::SubscriptionSet hooks_;
};

class SplashWithdrawConsent : public SplashBase {
 public:
  Engine::Ref<ShadowTextMesh> titleText;
  Engine::Ref<Engine::TextMesh> infoText1, infoText2, infoText3;
  Engine::Ref<UI::SimpleBtn> yesBtn, noBtn, policyBtn;

  void yesBtnClick();
  void noBtnClick();

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
};

}  // namespace DH
