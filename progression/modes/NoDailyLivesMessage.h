#pragma once
// The window that opens when play is pressed without attempts: it sells LIFE_BUY_COUNT attempts
// for crystals (the price rises with each purchase of the day and drops back at local midnight)
// or gives them for a rewarded video, and then starts the run at once. Without a ready video it
// offers the purchase alone, centred.
#include "economy/offers/OfferWindows.h"
#include "gameplay/modes/GameMode.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/widgets/Buttons.h"

namespace DH {

class NoDailyLivesMessage : public OfferWindow {
 public:
  Engine::Ref<UI::SimpleBtn> btnWatchVideo;
  Engine::Ref<UI::SimpleBtn> btnPay;
  Engine::Ref<Engine::TextMesh> currencyTextMesh;
  Engine::Ref<Engine::TextMesh> countLifeMesh;
  Engine::Ref<Engine::SpriteRenderer> iconOfAttempts;

  // The window of the scene (the first one made).
  static NoDailyLivesMessage* instance();
  // Opens the window through the scene's dialog registry.
  static void ShowMessage();
  GameMode::IDataOfGameMode* Data() const { return data_; }
  // Whether the window still waits for the reward of a video it started.
  bool WaitsForVideoReward() const { return videoSuccess_.active(); }

  void updateView();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void pay();
  void purchased();
  void watchVideo();
  void dropVideo();
  GameMode::IDataOfGameMode* data_ = nullptr;
  Engine::Subscription newDay_;
  Engine::Subscription videoStarted_;
  Engine::Subscription videoSuccess_;
  Engine::Subscription videoFinished_;
  bool videoShown_ = false;
};

}  // namespace DH
