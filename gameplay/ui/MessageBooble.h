#pragma once
// The race view's text pop-ups, each shown and then faded out:
// - MessageBooble: a message shown for a given time (the new distance record in the race, the
//   build screen's warnings).
// - NewLevelBooble: the level-completed line with the run's user level.
// - FlightTimeBooble: the air-time reward; it counts up the coins a flight earns and pays them
//   on landing (or after a quiet second).
// The flip reward is FlipBooble (gameplay/ui/FlipBooble.h).
#include <string>

#include "platform/context.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/tween.h"

namespace DH {

class MessageBooble : public Engine::Component {
 public:
  Engine::Ref<Engine::TextMesh> textMesh;
  const Engine::TweenPtr& hotWeenAnimationBooble() const { return hotWeenAnimationBoobleCache; }
  void setHotWeenAnimationBooble(Engine::TweenPtr t) { Engine::ReplaceTween(hotWeenAnimationBoobleCache, std::move(t)); }

  // Shows `message`, fading out over `showTime` seconds of game time.
  void ShowBooble(const std::string& message, float showTime);
  void showBooble(const std::string& message, float showTime) { ShowBooble(message, showTime); }
  const std::string& shownText() const { return shown_; }
  bool isShown() const;

 protected:
  void Awake() override;

 private:
  Engine::TweenPtr hotWeenAnimationBoobleCache;
  std::string shown_;
};

class NewLevelBooble : public Engine::Component {
 public:
  Engine::Ref<Engine::TextMesh> textMesh;
  void showBooble();

 private:
  Engine::TweenPtr fade_;
};

class FlightTimeBooble : public Engine::Component {
 public:
  static constexpr float turnOffTime = 1.0f;
  static constexpr float turnOffAnimationTime = 1.0f;
  Engine::Ref<Engine::TextMesh> textMesh;
  Engine::Ref<Engine::SpriteRenderer> coinsIcon;
  Engine::Ref<Engine::GameObject> coinsIconTr;
  float turnOffTimer = 0;
  int countOfCoins = 0;
  int oldCountCoins = 0;

  void updateText();
  void getMoney();
  void stopHotweens();
  float calculateWidthOfBloc() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Engine::TweenPtr textMeshAnimationCache, coinsIconAnimationCache;
  Engine::SubscriptionSet subscriptions_;
};



}  // namespace DH
