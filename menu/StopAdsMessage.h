#pragma once
// The stop-ads video of the settings page: a watched rewarded video blocks the advertising for a
// while and refreshes the settings page.
#include "economy/offers/OfferWindows.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/text.h"
#include "ui/widgets/Buttons.h"

namespace DH {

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

}  // namespace DH
