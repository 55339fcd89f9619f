#pragma once
// The main page of the menu: a horizontal carousel with one card per level of the game, the
// title and info texts of the selected planet, the Play button, two arrows and the feature
// buttons with their badges. It also plays the unlock animation of planets that the player's
// level has just opened, one after the other.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/context.h"
#include "core/state/LevelInfo.h"
#include "core/time/GlobalTimeCounter.h"
#include "menu/PlanetCards.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/routines.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/lists/PlaneGenerator.h"
#include "ui/pages/PageController.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/widgets/Buttons.h"

namespace DH2 {

class NewMainMenuPlaneGenerator : public PlaneGenerator<NewMainMenuPlane> {
 public:
  // Lives for the whole process: the scroll position and the badge permission survive a race.
  struct Live {
    bool needShoowDailyChallengesNotifications = true;
    float oldScollPosition = 0;
    // The first carousel of a run stands on the planet the player left it on in the last run
    // (the stored planet); later ones in the same run restore the scroll position.
    bool storedPlanetRestored = false;
    Engine::Ref<NewMainMenuPlaneGenerator> instance;
  };
  // The stored planet the carousel was last left on (its level id).
  static constexpr const char* kStoredPlanetKey = "MainMenuCarouselPlanet";
  static Live& S() { return DH::Ctx<Live>(); }

  Engine::Ref<Page> page;
  Engine::Ref<DH::UI::SimpleBtn> PlayBtn, ChallengesBtn, DailyChallengesBtn, TrophiesBtn, MinigamesBtn, SettingsBtn,
      PrivacyBtn, ScrollLeftBtn, ScrollRightBtn;
  Engine::Ref<Engine::TextMesh> planetTitleText, planetTitleContourText;
  Engine::Ref<::ShadowTextMesh> planetInfoText, planetUnlockedOnText;
  Engine::Ref<Engine::SpriteRenderer> ChallengesNotification, DailyChallengesNotification, TrophiesNotification,
      MinigamesNotification;
  float startPauseTime = 0.2f;
  Engine::Ref<Engine::GameObject> xmasLogo;

  std::vector<DH::LevelInfo> levelsInfo;
  Engine::Ref<NewMainMenuPlane> selectedPlane;
  bool isAnyUnlocking = false;

  static NewMainMenuPlaneGenerator* Instance();
  bool scrollAllowed() const;
  void Open();
  std::vector<DH::LevelInfo> GetLevelInfo() const { return levelsInfo; }
  void ScrollToPlanet(NewMainMenuPlane* card);
  void ScrollLeft();
  void ScrollRight();
  void CurrentPlaneChangedAction(int index);
  // The player level changed: badges, routines stopped, unlock animations checked.
  void LevelChanged();
  // Every pooled card refreshed; those just unlocked start their animation.
  void CheckForUnlockAnimations();
  void UpdateBadges();
  // The card of index i when it is in the pool.
  NewMainMenuPlane* Card(int i) const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void preGenerationInitialize() override;
  void postGenerationInitialize() override;
  void setContentOfPlane(NewMainMenuPlane* plane, int index) override;

 private:
  void ComeIn();
  Engine::Routine OpenRoutine();
  Engine::Routine UnlockRoutine(int index);
  bool UnlockMustWait() const;
  void MinigamesBadge();
  void DailyBadge();
  void TiersBadgeOnAttempts();
  void TiersBadgeFull();
  void TrophiesBadge();
  void StopRoutines();
  // GO! looks lit and says GO! only while the current planet is open; on a locked one it is grey
  // and says what the card says: locked, and the level that unlocks it.
  void ShowPlayButtonFor(const NewMainMenuPlane& card);
  // The daily challenge timer's time-has-come callback: the daily badge, after any callback the
  // timer had before (given back when the carousel is disabled).
  void HookDailyTimer();
  void UnhookDailyTimer();
  // The index of the stored planet, or -1.
  int StoredPlanetIndex() const;
  Engine::SubscriptionSet subscriptions_;
  std::optional<Engine::Vector3> playLabelScale_;
  std::string playSprite_;
  bool dailyHooked_ = false;
  std::function<void(DH::GlobalTimeCounter::Timer&)> dailyBefore_;
  Engine::TweenPtr minigamesTween_;
  std::vector<Engine::RoutineId> routines_;
};

}  // namespace DH2
