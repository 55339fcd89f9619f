#pragma once
// The planet cards: one level of the game on a card, with its picture, name, lock by player level
// and progress. A tap on the selected, unlocked card starts its level. The carousel card of the
// main menu scales and fades with its place on the screen, pulses while selected and plays an
// unlock animation; the planets-page card is its simpler twin that unlocks at once. Both also
// decide when a level becomes unlocked by the player level and write the unlocked record.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "economy/CoreDataShop.h"
#include "core/state/Level.h"
#include "core/state/LevelInfo.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "ui/lists/Cards.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/widgets/Buttons.h"

namespace DH2 {

// What both cards read of a level's stored record, with the completion fix-up applied.
struct PlanetRecordView {
  bool hasRecord = false;
  bool purchased = false;
  bool unlockedByUserLevel = false;
  bool complete = false;
  float recordMileage = 0;
  float maxLength = std::numeric_limits<float>::max();
  double recordTime = 0;
};

namespace PlanetCardText {
// The texts of a card, as the cards and the carousel show them.
std::string CompleteInfo(double recordTime);             // green "Completed", white "Time: ..."
std::string CompletePercent();                           // green "100%"
std::string RecordInfo(float record, float length);      // "Progress: p% (rm)"
std::string RecordPercent(float record, float length);   // white "p%"
std::string MetresInfo(float record);                    // "Progress (rm)"
std::string MetresPercent(float record);                 // "rm"
std::string Locked();                                    // white "Locked"
std::string UnlockedOn(int level);                       // "Unlocked at level N"
// The percentage of the record on the length, truncated; a length of 0 reads as endless.
int Percent(float record, float length);
// The menu name of a level, localized when the text sheets know it.
std::string MenuName(const DH::LevelInfo& info);
}  // namespace PlanetCardText

// Reads the level's record (when it has one) and runs the completion fix-up and the purchase
// step. Returns what the card shows; `unlocked` is the record's unlock after the purchase step.
PlanetRecordView ReadPlanetRecord(int levelId, bool& unlocked);
// Stores a fresh unlocked record for the level (in place of an existing one), saves it and asks
// for a profile upload.
void UnlockPlanetRecord(int levelId);

class NewMainMenuPlane : public DH2StandartPlane {
 public:
  static constexpr int TOURNAMENT_ID = 8000;

  Engine::Ref<Engine::SpriteRenderer> lockedIconSprite;
  Engine::Ref<DH::UI::SimpleBtn> buttonLeaderboard;
  Engine::Ref<Engine::Transform> pulseTarget;  // what pulses while selected
  Engine::Ref<Engine::SpriteRenderer> tournamentIconSprite;
  Engine::Ref<Engine::TextMesh> tournamentTimerTextmesh;
  Engine::Ref<Engine::TextMesh> PlanetTitleTextMesh, PlanetTitleContourTextMesh;
  Engine::Ref<Engine::TextMesh> PlanetInfoTextMesh, PlanetPercentTextMesh;

  std::string infoTextValue;
  std::string unlockedOnTextValue;
  std::string unlockedLevelTextValue;
  std::string percentTextValue;
  Engine::Color titleColor{1, 1, 1, 1}, titleOutlineColor{0, 0, 0, 0}, bgColor{1, 1, 1, 1};
  bool needAnimationUnlocking = false;
  // The card's click action; the card adds its own click handler while it is enabled.
  Engine::Event<> OnPlanetClickAction;
  DH::Level::LevelName levelName = DH::Level::LevelName::None;
  std::string levelNameForMenu;
  std::vector<DH::CoreDataShop::PartType> excludeParts;
  float screenPosition = 0;
  float realTime = 0;
  float maxScale = 1, minScale = 0;
  float minRange = 0.1f, maxRange = 0.9f;

  void SetContent(const DH::LevelInfo& level);
  bool isPanelAvalible() const { return isPanelAvalibleCache_; }
  void setIsPanelAvalible(bool value) { isPanelAvalibleCache_ = value; }
  bool isPanelSelected() const { return isPanelSelected_; }
  void SetSelected(bool selected);
  void SetScrollingPercentage(float p);
  void PrepareAnimationState();
  // 1.6 s: the lock grows and fades away, the card takes its own colours.
  void AnimateUnlocking();
  void Reset();
  void PositionLeaderBoardIconPlanetTitle(bool);
  // The unlock level of the card's planet (0 before any content).
  int UnlockLevel() const { return unlockLevel_; }
  void TournamentTimer();

  float Border() const override { return border; }
  void OnEnter() override;
  void OnExit() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowUnlocked(bool complete, float record, float length, double recordTime);
  void ShowLocked();
  void ClickHandler();
  Engine::SpriteRenderer* Background() const { return backgroundSprite.get(); }

  bool isPanelAvalibleCache_ = true;
  bool isPanelSelected_ = false;
  int unlockLevel_ = 0;
  Engine::TweenPtr pulse_;
  Engine::SequencePtr unlock_;
  Engine::SubscriptionSet subscriptions_;
};

class PlanetsPlane : public DH2StandartPlane {
 public:
  Engine::Ref<Engine::SpriteRenderer> iconSprite, lockedIconSprite;
  Engine::Ref<DH::UI::SimpleBtn> buttonLeaderboard;
  Engine::Ref<::ShadowTextMesh> infoText, unlockedOnText, unlockedLevelText;
  // The planet's name (optional in the card template).
  Engine::Ref<::ShadowTextMesh> titleText;
  DH::Level::LevelName levelName = DH::Level::LevelName::None;
  std::vector<DH::CoreDataShop::PartType> excludeParts;
  Engine::Color bgColor{1, 1, 1, 1};

  void SetContent(const DH::LevelInfo& level);
  bool isPanelAvalible() const { return isPanelAvalibleCache_; }
  void setIsPanelAvalible(bool value);
  bool isClickEnable() const { return isClickEnableCache_; }
  void setIsClickEnable(bool value);
  void Reset();
  // The player level changed: a locked card whose level is reached opens.
  void PlayerLevelChanged();

  float Border() const override { return border; }
  void OnEnter() override;
  void OnExit() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ClickHandler();
  bool isPanelAvalibleCache_ = true;
  bool isClickEnableCache_ = false;
  int unlockLevel_ = 0;
  Engine::SubscriptionSet clickSubscriptions_;
  Engine::SubscriptionSet subscriptions_;
};

// Starts the planet's level in the planet mode (shared by both cards).
void StartPlanetLevel(DH::Level::LevelName id, const std::vector<DH::CoreDataShop::PartType>& excludeParts,
                      Engine::Component* owner);

}  // namespace DH2
