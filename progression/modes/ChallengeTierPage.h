#pragma once
// The challenge tier page: one card per tier of ten levels, each with its level buttons in two
// rows of five and a line that tells the coins a level gives or the player level that opens the
// tier. Whenever the page comes in, and whenever the player level rises while it is open, the
// tiers the player level now allows unlock with an animation, column by column, and the list
// scrolls to them. An open level button starts its challenge level.
#include <array>
#include <vector>

#include "platform/context.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/routines.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "progression/modes/ChallengeData.h"
#include "ui/lists/Cards.h"
#include "ui/lists/PlaneGenerator.h"
#include "ui/pages/PageController.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/widgets/BasePlane.h"

namespace DH {
class GameModeChallenges;
}

namespace DH2 {

class ChallengeLevelButton : public PlaneAnimation {
 public:
  enum class LevelButtonStatus : int { LOCKED = 0, UNLOCKING = 1, UNLOCKED = 2 };
  static constexpr float UNLOCK_DURATION = 0.3f;

  Engine::Ref<Engine::SpriteRenderer> lockIcon, completeIcon, fade;
  Engine::Ref<::ShadowTextMesh> levelText;
  Engine::Ref<Engine::UICollider> item;
  float width = 1.6f, height = 1.6f;

  int LevelId() const { return levelId_; }
  LevelButtonStatus StatusOfLevelButton() const { return status_; }
  void setStatusOfLevelButton(LevelButtonStatus value);
  // Activates the button with its level number and state.
  void SetContent(int levelNumber, DH::ChallengeStatus status);
  // Starts this level in the tier page's challenge mode.
  void Click();

 protected:
  void OnDisable() override;

 private:
  void look(LevelButtonStatus value);
  int levelId_ = 1;
  LevelButtonStatus status_ = LevelButtonStatus::LOCKED;
  Engine::SubscriptionSet touch_;
  Engine::TweenPtr unlockTween_;
  Engine::TweenPtr pressTween_;
};

class ChallengeTierPlane : public DH::UI::BasePlane {
 public:
  static constexpr int BUTTONS = DH::ChallengeData::LEVELS_IN_TIER;
  static constexpr float COLUMN_STEP = 0.05f;

  Engine::Ref<ChallengeLevelButton> buttonPref;
  Engine::Ref<Engine::Transform> container;
  Engine::Ref<::ShadowTextMesh> numberTierText;
  Engine::Ref<Engine::TextMesh> lockTierInfoText, unlockTierInfoText;
  std::array<Engine::Ref<ChallengeLevelButton>, BUTTONS> buttons;

  // A card is one screen: no border, the screen's size in world units.
  float Border() const override { return 0; }
  float Width() const override { return width_; }
  float Height() const override { return height_; }
  void TakeScreenSize();

  // Names and places the ten buttons: two centred rows of five, levels 1 to 5 on top.
  void LayoutButtons();
  // The levels from index s of the data (none past its end).
  void SetContent(DH::ChallengeData* data, int s);
  void UpdateView();
  void UpdateInfo();
  int TierNumber() const { return tierNumber_; }
  int FirstLevelIndex() const { return firstLevelIndex_; }
  int ActiveButtons() const { return activeButtons_; }
  // Unlocks the card's levels and plays the column animation.
  void UnlockWithAnimation();
  void UnlockTier();
  void LockTier();

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  Engine::Routine showAnimation();
  DH::ChallengeData* data_ = nullptr;
  int firstLevelIndex_ = 0, activeButtons_ = 0, tierNumber_ = 1;
  float width_ = 25.6f, height_ = 14.4f;
  Engine::RoutineId show_;
  Engine::Subscription zoom_;
};

class ChallengeTierGenerator : public PlaneGenerator<ChallengeTierPlane> {
 public:
  struct Live {
    Engine::Ref<ChallengeTierGenerator> instance;
    float rememberedScroll = 0;  // kept for the whole process
  };
  Engine::Ref<Page> page;
  DH::GameModeChallenges* gameMode = nullptr;

  static ChallengeTierGenerator* Instance();
  static float& RememberedScroll() { return DH::Ctx<Live>().rememberedScroll; }

  // Fills the page for the mode (none: the challenge mode).
  void UpdateContent(DH::GameModeChallenges* mode);
  // The card at an index, none outside the cards.
  ChallengeTierPlane* GetPlane(int index) const;
  // Opens the daily offer unless today's daily challenge is spent.
  static void StartDailyChallenge();
  // The unlocks the player level allows, and where the list stands.
  void ScrollUpdate();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void preGenerationInitialize() override;
  void postGenerationInitialize() override;
  void setContentOfPlane(ChallengeTierPlane*, int) override {}

 private:
  void updateSize();
  void comeIn();
  int cardCount() const;
  float positionOf(int card) const;
  Engine::SubscriptionSet live_;
};

}  // namespace DH2
