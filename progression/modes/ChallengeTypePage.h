#pragma once
// The challenge type page: an overview with one card per kind of challenge, each with its
// picture, description and progress line; an open card leads to the kind's tier page. The cards
// open one after the other when the page is shown and close when the player leaves it.
#include <functional>
#include <vector>

#include "core/state/Level.h"
#include "platform/context.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/routines.h"
#include "platform/sprites.h"
#include "platform/tween.h"
#include "ui/anim/DOEOpeningClosing.h"
#include "ui/lists/Cards.h"
#include "ui/pages/PageController.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/widgets/BasePlane.h"

namespace DH {
class GameModeChallenges;
}

namespace DH2 {

class ChallengeTypePlane : public DH::UI::BasePlane {
 public:
  using Status = PlaneAnimation::Status;
  static constexpr float UNLOCK_DURATION = 0.4f;
  // Stored as 1 once a kind's card has opened: "TierWasUnlocked_" and the kind's name.
  static constexpr const char* UNLOCKED_KEY = "TierWasUnlocked_";

  Engine::Ref<Engine::SpriteRenderer> lockIcon, fade, title, icon;
  Engine::Ref<::ShadowTextMesh> infoText, progressText;
  Engine::Ref<PlaneAnimation> planeAnimation;
  Engine::Ref<DOE::DOEOpeningClosing> openCloseAnimation;
  Engine::Ref<Engine::UICollider> item;
  int rankToUnlock = 0;

  // The last card made.
  static ChallengeTypePlane* Instance();

  void OnEnter() override;
  void OnExit() override;
  // The card of a kind of challenge: the challenge mode for the moons, else the mode it has.
  void SetType(DH::Level::LevelType type);
  DH::GameModeChallenges* Mode() const { return mode_; }
  Status status() const { return status_; }
  void setStatus(Status value);
  // The status the player's standing gives the card: open once the kind has been opened, ready to
  // open once the player level reaches the card's rank, locked before.
  void UpdateStatus();
  // Fills the tier page with the card's kind and moves the menu there (only an open card).
  void Click();

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  void look();
  DH::GameModeChallenges* mode_ = nullptr;
  Status status_ = Status::LOCKED;
  Engine::SubscriptionSet touch_;
  Engine::TweenPtr tween_;
};

class ChallengeTypeGenerator : public Engine::Component {
 public:
  struct Live {
    Engine::Ref<ChallengeTypeGenerator> instance;
    Engine::Ref<ChallengeTypePlane> lastCard;
  };

  float startPauseTime = 0.1f;
  float intervalTime = 0.12f;
  Engine::Ref<ChallengeTypePlane> pref;
  // Makes a copy of the card template.
  std::function<ChallengeTypePlane*()> makeCard;
  std::vector<Engine::Ref<Engine::Transform>> containers;
  std::vector<DH::Level::LevelType> types;
  Engine::Ref<Engine::Component> backBtn;
  Engine::Ref<Page> pagePositionManager;
  // What opens the main page's list when the player leaves this page (the scene's main page).
  std::function<void()> openMainPage;

  static ChallengeTypeGenerator* Instance();
  const std::vector<Engine::Ref<ChallengeTypePlane>>& Cards() const { return cards_; }
  // Hides the cards and shows them one at a time, from the last when asked.
  void Open(bool fromTheEnd = false);
  void Close();

 protected:
  void Awake() override;
  void Start() override;

 private:
  Engine::Routine OpenRoutine(bool fromTheEnd);
  std::vector<Engine::Ref<ChallengeTypePlane>> cards_;
  Engine::RoutineId opening_;
};

}  // namespace DH2
