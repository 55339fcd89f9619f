#pragma once
// The settings page: the sound and music switches, the language picker, the stop-ads video, the
// help dialog, the consent withdrawal, the community chat link, a forced sync and the games
// service's boards. It keeps no state of its own: every switch writes through to the
// option it shows and every button hands over to what does the work. Also the language
// picker, whose buttons switch the language and restart the game in it.
#include <vector>

#include "platform/context.h"
#include "platform/events.h"
#include "platform/localization.h"
#include "platform/object.h"
#include "platform/text.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/lists/Cards.h"
#include "ui/pages/PageController.h"
#include "ui/widgets/Buttons.h"
#include "ui/widgets/TextField.h"

namespace DH2 {

class Settings : public Engine::Component {
 public:
  // Raised by the stop-ads dialog after its reward; the page hears it and does nothing.
  static Engine::Event<>& UpdateSettingMenu();

  std::vector<Positioning> positionings;
  Engine::Ref<Page> page;
  Engine::Ref<DH::UI::SimpleBtn> languageButton, stopAdsButton, statsButton, helpButton, synchronizeButton,
      gameCenterButton, achievementsButton, privacyButton, discordButton;
  Engine::Ref<DH::UI::BtnOnOff> everyplayRecordButton, soundMusicButton, soundEffectButton;
  // A coupon code typed here is redeemed with the button or Enter.
  Engine::Ref<DH::UI::TextField> couponField;
  Engine::Ref<DH::UI::SimpleBtn> couponButton;

  void Positionin();
  // Redeems the code in the coupon field (an empty field does nothing) and empties the field.
  void RedeemCoupon();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::SubscriptionSet subscriptions_;
};

}  // namespace DH2

namespace DH::UI {

// The language picker: one button per language with a text sheet.
class SplashSwitchLanguage : public BaseWindow {
 public:
  Engine::Ref<Engine::TextMesh> titleText;
  void CloseSplash() override;

 protected:
  void Awake() override;
};

}  // namespace DH::UI

namespace DH {

// A language button: switches the language and restarts the game at the boot scene.
class BtnSwitchLang : public UI::SimpleBtn {
 public:
  Engine::LanguageCode langCode = Engine::LanguageCode::EN;
  static Engine::Event<>& OnLanguageSwitched();

 protected:
  void onBtnClick(const Engine::TouchInfo& item) override;
};

}  // namespace DH
