#pragma once
// The offer windows the menu opens: the stop-ads video (advertising blocked for a while after a
// watched video), the bigfoot offer (the way to the bigfoot trophy) and the daily challenge offer
// (play today's daily challenge, or see how long until the next one). Each is a window with a
// close button that waits hidden until the dialog registry opens it; none stops the game time.
#include <functional>

#include "platform/events.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/widgets/Buttons.h"

namespace DH {

// The family's common steps: hidden until opened, the close button heard while enabled.
class OfferWindow : public BaseWindow {
 protected:
  void Awake() override;
  // Labels a button from its key and hears it while the window is enabled.
  void HookButton(const Engine::Ref<UI::SimpleBtn>& button, const char* labelKey, std::function<void()> action);
};

class SplashADSMessage : public OfferWindow {
 public:
  Engine::Ref<UI::SimpleBtn> btnWatchVideo;
  Engine::Ref<Engine::TextMesh> titleText, messageText, btnText;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void watchVideo();
  void rewarded();
  Engine::Subscription reward_;
};

class BigfootOffer : public OfferWindow {
 public:
  static constexpr int BIGFOOT_TROPHY_ID = 561;
  Engine::Ref<UI::SimpleBtn> btn_open;
  Engine::Ref<ShadowTextMesh> progressTextMesh;
  Engine::Ref<Engine::TextMesh> headerTextMesh;

  // A tap on the backdrop leaves the offer open.
  void menuUIItemClick() override {}

 protected:
  void OnEnable() override;

 private:
  void open();
};

class DailyChallengeOffer : public OfferWindow {
 public:
  static constexpr float UPDATE_TIME = 1;
  Engine::Ref<UI::SimpleBtn> btn_play;
  Engine::Ref<Engine::TextMesh> headerTextMesh;
  Engine::Ref<Engine::SpriteRenderer> lockedBackground;
  Engine::Ref<Engine::TextMesh> timerTextMesh;
  Engine::Ref<Engine::SpriteRenderer> timerSprite;
  float realTimer = 0;

  // The lock and the time left while today's challenge is spent, else the play button.
  void updateTimerButtonState();
  void menuUIItemClick() override {}

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void play();
};

// The Christmas event's invitation: once per installation on the main page while the event runs,
// and from the event's countdown button in a race; it leads to the event's page.
class XmasEventOffer : public OfferWindow {
 public:
  Engine::Ref<UI::SimpleBtn> btn_open;

  // Opens the offer when the main page is current, the event runs and the offer has never shown.
  static bool ShowXmasEventOffer();
  void setShowOpenButton(bool show);

 protected:
  void OnEnable() override;
};

}  // namespace DH
