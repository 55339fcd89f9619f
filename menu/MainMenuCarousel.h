#pragma once
// The main page of the menu: a horizontal carousel with one card per level of the game, the
// title and info texts of the selected planet, the Play button, two arrows and the feature
// buttons with their badges. It also plays the unlock animation of planets that the player's
// level has just opened, one after the other.
#include <vector>

#include "platform/context.h"
#include "core/state/LevelInfo.h"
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
    Engine::Ref<NewMainMenuPlaneGenerator> instance;
  };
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
  Engine::SubscriptionSet subscriptions_;
  Engine::TweenPtr minigamesTween_;
  std::vector<Engine::RoutineId> routines_;
};

}  // namespace DH2
