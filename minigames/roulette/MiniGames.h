#pragma once
// The roulette page: a five-state machine over the wheel of 16 sectors, the lever, two lamp
// rings, the buy-or-watch button, the back button and the free-spin countdown. Spins come from
// the spin clock (free spins on the schedule), the first visit, a rewarded video and a pack
// bought with crystals; the count itself is CoreData.SpinsAvailable.
#include <any>

#include "minigames/roulette/LampsAndLever.h"
#include "minigames/roulette/MiniGamesTuning.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "platform/tween_ease.h"
#include "ui/pages/PageController.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/widgets/Buttons.h"

namespace DH::MiniGame {

class RouletteResult;

class MiniGames : public Engine::Component {
 public:
  enum class Statuses : int { Start = 0, Unavailable = 1, Ready = 2, Spin = 3, ShowResult = 4 };
  enum class ButtonStatus : int { None = 0, WatchAd = 1, Buy = 2, Nothing = 3, SoldOut = 4 };

  static constexpr int LIGHT_OFF_SPRITE_ID = 105;
  static int& MaxCountOfSpins() { return DH::Ctx<MiniGamesTuning>().MaxCountOfSpins; }
  static bool& soldOut();
  // The roulette of the scene, or null.
  static MiniGames* instance();

  // Parts bound in the scene.
  Engine::Ref<Engine::GameObject> buyButtonCotainer;
  Engine::Ref<::ShadowTextMesh> buyButtonTitleText;
  Engine::Ref<UI::SimpleBtn> buyButton;
  Engine::Ref<Engine::GameObject> soldOutButton;
  Engine::Ref<UI::SimpleBtn> backButton;
  Engine::AnimationCurve backButtonAnimation = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  float backButtonAnimationDuration = 0.25f;
  Engine::Ref<Engine::Transform> spinningPart;
  Engine::AnimationCurve spinningAnimationCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  Engine::Ref<::ShadowTextMesh> countOfSpinsText;
  LampsContainer lampsAroundSpinsCount;
  LampsContainer arrowIndicators;
  Lever lever;
  Engine::Ref<RouletteResult> rouletteResult;
  Engine::Ref<DH2::Page> page;
  Engine::Ref<UI::SimpleBtn> goToLotteryBtn;
  Engine::Ref<Engine::GameObject> freeSpinTimerContainer;
  Engine::Ref<Engine::SpriteRenderer> freeSpinTimerIcon;
  Engine::Ref<::ShadowTextMesh> freeSpinTimerText;
  float normalLampsSpeed = 2;
  float fastLampSpeed = 0.3f;
  float spinDuration = 3;

  Statuses status() const { return statusCache; }
  void setStatus(Statuses value);
  ButtonStatus buttonStatus() const { return buttonStatusCache; }
  void setButtonStatus(ButtonStatus value);
  bool showBackButton() const { return showBackButtonCache; }
  void setShowBackButton(bool value);
  int adWatchesForSpinsAvailable();
  void setAdWatchesForSpinsAvailable(int value);
  float nextFreeSpinIn();
  void setNextFreeSpinIn(float seconds);
  bool freeSpinTimerEnable() const { return freeSpinTimerEnableCache; }
  void setFreeSpinTimerEnable(bool value);

  void updateBuyButton();
  void updateFreeSpinTimer();
  void newSpinByTime();
  void addSpin(int newSpins);
  void addSpinAndSaveTime(int newSpins);
  void buySpin(std::any sender);
  void successReaction(std::any sender);
  void provide();
  static void resetBuyButton();
  void watchAd(std::any sender);
  void onAdRewardedVideoResultSuccess();
  void onSpinsAvailableChanged();
  void onDateChanged();
  void onApplicationActive(int stat);
  void comeInThisPage();
  // The wheel's turn, while the wheel turns (for tests and the benchmark).
  const Engine::TweenPtr& spinningAnimation() const { return spinningAnimationCache; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void turnWheel();
  void shownButton(bool watchAd, bool buy);
  float timer = 0;
  Statuses statusCache = Statuses::Unavailable;
  ButtonStatus buttonStatusCache = ButtonStatus::Nothing;
  bool showBackButtonCache = true;
  int adWatchesForSpinsAvailableCache = -1;
  float nextFreeSpinInCache = -1;
  bool freeSpinTimerEnableCache = false;
  Engine::TweenPtr spinningAnimationCache, backButtonTweenCache, buyButtonTweenCache;
  Engine::Subscription buyClick_;
  Engine::SubscriptionSet subscriptions_;
};

}  // namespace DH::MiniGame
