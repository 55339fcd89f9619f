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
