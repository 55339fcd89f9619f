#pragma once
// The daily challenge offer: play today's daily challenge, or see how long until the next one.
#include "economy/offers/OfferWindows.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/widgets/Buttons.h"

namespace DH {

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

}  // namespace DH
