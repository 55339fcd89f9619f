#pragma once
// The result dialog that ends every race that stops: the outcome's header, the hint, the
// distance or the time with the record marks, the reward the run earned, a rewarded-video offer
// and, after a failure in a run that took a checkpoint, the continue panel. The current mode
// builds what it shows (its level-end configuration hooks, which also credit the award) and
// decides what closing it leads to. It does not stop the game time: the race goes on behind it.
#include <optional>
#include <memory>
#include <string>

#include "core/state/CoreData.h"
#include "platform/text.h"
#include "ui/dialogs/SplashBase.h"

namespace DH {

class LevelEndedConfiguration;
class CheckpointLevelEnd;
namespace UI {
class SimpleBtn;
}

class SplashLevelEnded : public SplashBase {
 public:
  // The header pictures, as sprite ids of the dialog's collection.
  enum class HeaderType : int { challengeComplete = 6, timeIsUp = 69, pilotDown = 72, outOfEnergy = 73, levelComplete = 178 };
  static HeaderType GameStateToHeaderType(CoreData::GameState state);
  // The localization key of the header picture's words.
  static const char* HeaderKey(HeaderType type);

  // The layout blocks the show sequence brings in.
  Engine::Ref<Engine::GameObject> lowerCenterAnchor, middleLeftAnchorOffset, middleRightAnchorOffset, upperCenterAnchor;
  // The "tap to continue" line in the lower centre block: shown once a tap closes the dialog, so
  // the player is never invited to tap while the show sequence still refuses it.
  Engine::Ref<Engine::GameObject> tapPrompt;
  Engine::Ref<Engine::GameObject> headerSprite;  // the header picture (its words in headerText)
  Engine::Ref<Engine::TextMesh> headerText;
  Engine::Ref<Engine::TextMesh> hintText;
  Engine::Ref<Engine::GameObject> rewardCointainer;
  Engine::Ref<Engine::TextMesh> rewardText;
  Engine::Ref<Engine::GameObject> distanceContaner;
  Engine::Ref<Engine::TextMesh> distanceText;
  Engine::Ref<Engine::GameObject> bestDistanceIcon;
  Engine::Ref<Engine::GameObject> timeContaner;
  Engine::Ref<Engine::TextMesh> timeText, deltaTimeText;
  Engine::Ref<Engine::GameObject> newRecordIcon;
  Engine::Ref<Engine::GameObject> adButtonContainer;
  Engine::Ref<Engine::TextMesh> adText;
  Engine::Ref<UI::SimpleBtn> adButton;
  Engine::Ref<Engine::TextMesh> adButtonText;
  Engine::Ref<Engine::SpriteRenderer> adButtonTextIcon;
  Engine::Ref<Engine::GameObject> shareVideoContainer;
  Engine::Ref<UI::SimpleBtn> watchLevelReplaysButton;
  Engine::Ref<UI::SimpleBtn> restartButton;
  Engine::Ref<CheckpointLevelEnd> checkpointLevelEnd;
  // Closing is accepted once the dialog has shown itself.
  bool buttonIsActive = false;
  std::shared_ptr<LevelEndedConfiguration> configuration;
  Engine::Ref<Engine::GameObject> resultContainer;
  CoreData::GameState spashGameState = CoreData::GameState::none;

  bool tryClose();
  bool AndroindBackButtonPress() override { return tryClose(); }
  void menuUIItemClick() override { tryClose(); }
  void restartBtnClick(Engine::Object* sender = nullptr);
  void watchVideoBtnClick(Engine::Object* sender = nullptr);
  void btnWatchLevelReplaysClick(Engine::Object* sender = nullptr);
  void onAdRewardedVideoResultSuccess();
  void setAdEnable(bool value);

  // How many times a mode's configuration hook ran for the dialog (the award is credited there).
  int configurationsBuilt() const { return configurationsBuilt_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void updateView();
  void hideAll();
  void forgetRun();
  Engine::Routine showContent();
  Engine::Routine onPressedRetryButton_WithW(bool succ);
  bool adEnableCache = false;
  int configurationsBuilt_ = 0;
  // The configuration of the ended run stays until the race goes on (a restart, a continue, the
  // menu): opening the dialog again over the same ended run (another dialog hid it, the game
  // came back from the background) shows what it showed and does not run the mode's hook again,
  // so the award is credited once.
  std::shared_ptr<LevelEndedConfiguration> runConfiguration_;
  // Where the layout puts the left middle block beside a video offer; without an offer it
  // stands in the middle.
  std::optional<float> middleLeftHomeX_;
  CoreData::GameState configuredState_ = CoreData::GameState::none;
  Engine::Subscription stateWatch_;
  Engine::SubscriptionSet opened_, ads_;
};

}  // namespace DH
