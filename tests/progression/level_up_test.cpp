// The level-up dialog in the booted game's menu: what it presents for the levels gained since
// it last closed (the reward summed per currency, the planets and tiers unlocked), what closing
// pays and records, and when it stays closed.
#include <gtest/gtest.h>

#include "economy/currency/CurrencyManager.h"
#include "platform/prefs.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/experience/SplashLevelUp.h"
#include "tests/support/ProgressionFixture.h"
#include "ui/text/TextPresets.h"

namespace DH::Testing {
namespace {

using EM = ExperienceManager;

class LevelUpTest : public ProgressionGameTest {
 protected:
  SplashLevelUp* Dialog() { return Registry() ? Registry()->splashLevelUp.get() : nullptr; }
  std::string Text(const Engine::Ref<ShadowTextMesh>& t) { return t ? t->text() : "<none>"; }
  int Crystals() { return CurrencyManager::GetMoney(CurrencyType::CRYSTALS); }
  int Coins() { return CurrencyManager::GetMoney(CurrencyType::COINS); }
};

TEST_F(LevelUpTest, TwoLevelsAtOnceShowTheSummedRewardAndClosingPaysIt) {
  Boot();
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_FALSE(SplashLevelUp::CanOpenSplash());
  const int crystals = Crystals();
  EM::AddExperience(ExperienceItem(250), "planet");  // level 1 to 3
  ASSERT_TRUE(WaitForTop(SplashNames::SplashLevelUp)) << "the menu's queue opens it";
  EXPECT_EQ(Text(Dialog()->levelText), "3");
  EXPECT_EQ(Text(Dialog()->infoText), std::string("Reward ") + "4" + TextPresets::CRYSTALS);
  EXPECT_EQ(Crystals(), crystals) << "nothing is paid before the dialog closes";
  CloseTop();
  EXPECT_EQ(Crystals(), crystals + 4);
  EXPECT_EQ(Engine::Prefs::GetInt("SplashLevelUpPrevLevel", -1), 3);
  EXPECT_FALSE(SplashLevelUp::CanOpenSplash());
  Run(120);
  EXPECT_EQ(Top(), nullptr) << "it does not open again";
  EXPECT_EQ(Crystals(), crystals + 4);
}

TEST_F(LevelUpTest, ConfiguredRewardsAreListedByCurrencyInTheOrderTheyCome) {
  Boot();
  EM::setRewardForLevel({CurrencyItem(0, CurrencyType::CRYSTALS), CurrencyItem(0, CurrencyType::CRYSTALS),
                         CurrencyItem(1100, CurrencyType::COINS), CurrencyItem(3, CurrencyType::CRYSTALS),
                         CurrencyItem(900, CurrencyType::COINS)});
  const int coins = Coins(), crystals = Crystals();
  EM::AddExperience(ExperienceItem(100 + 150 + 250), "planet");  // level 4
  ASSERT_TRUE(WaitForTop(SplashNames::SplashLevelUp));
  EXPECT_EQ(Text(Dialog()->infoText),
            std::string("Reward ") + "2 000" + TextPresets::COINS + ", 3" + TextPresets::CRYSTALS);
  CloseTop();
  EXPECT_EQ(Coins(), coins + 2000);
  EXPECT_EQ(Crystals(), crystals + 3);
}

TEST_F(LevelUpTest, UnlockedPlanetsAndTiersAreThoseAboveThePreviousLevel) {
  Boot();
  // Level 1 to 6: the tournament (5), Mars (2), PSO-318 (4) and Charon (6) open, in the dialog's
  // order, and challenge tier 2 (6); the tutorial, Earth and tier 1 open at level 1 and are not news.
  EM::AddExperience(ExperienceItem(100 + 150 + 250 + 300 + 400), "planet");
  ASSERT_EQ(EM::Level(), 6);
  ASSERT_TRUE(WaitForTop(SplashNames::SplashLevelUp));
  EXPECT_EQ(Dialog()->unlockedContent, (std::vector<std::string>{"Tournament", "Mars", "PSO318", "Charon", "Tier 2"}));
  ASSERT_TRUE(Dialog()->unlockedContentText);
  EXPECT_TRUE(Dialog()->unlockedContentText->gameObject().activeSelf());
  EXPECT_EQ(Text(Dialog()->unlockedContentText), "Unlocked: Tournament, Mars, PSO-318, Charon, Tier 2")
      << "named as the cards name them";
  CloseTop();
  Run(60);
  // Level 6 to 7 opens nothing: the line is hidden.
  EM::AddExperience(ExperienceItem(EM::GetLevelsDestination() - EM::Experience()), "planet");
  ASSERT_TRUE(WaitForTop(SplashNames::SplashLevelUp));
  EXPECT_TRUE(Dialog()->unlockedContent.empty());
  EXPECT_FALSE(Dialog()->unlockedContentText->gameObject().activeSelf());
}

TEST_F(LevelUpTest, ATapDuringTheOpeningDoesNothing) {
  Boot();
  EM::AddExperience(ExperienceItem(100), "planet");
  ASSERT_TRUE(RunUntil([&] { return Dialog()->gameObject().activeSelf(); }, 300));
  ASSERT_TRUE(Dialog()->tweenManager()->IsOpening());
  const int crystals = Crystals();
  Dialog()->menuUIItemClick();
  EXPECT_EQ(Crystals(), crystals);
  ASSERT_TRUE(WaitForTop(SplashNames::SplashLevelUp));
  Dialog()->menuUIItemClick();
  EXPECT_EQ(Crystals(), crystals + 2);
}

TEST_F(LevelUpTest, ALevelLoweredBelowThePresentedOneKeepsTheDialogClosed) {
  Boot();
  EM::AddExperience(ExperienceItem(100 + 150 + 250), "planet");  // level 4
  ASSERT_TRUE(WaitForTop(SplashNames::SplashLevelUp));
  CloseTop();
  // A shorter table lowers the level to 2.
  EM::setLevelsDestinations({0, 100, 150});
  EXPECT_EQ(EM::Level(), 3);
  EM::setLevelsDestinations({0, 100});
  EXPECT_EQ(EM::Level(), 2);
  Run(120);
  EXPECT_FALSE(SplashLevelUp::CanOpenSplash());
  EXPECT_EQ(Top(), nullptr);
}

TEST_F(LevelUpTest, AfterTheConversionOfOwnedContentOnlyTheLastLevelIsPresented) {
  Boot();
  // What the conversion adds for an old profile with content worth level 4.
  EM::AddExperienceForOldUsers(ExperienceItem(600), "old_user_convert_xp");
  ASSERT_EQ(EM::Level(), 4);
  const int crystals = Crystals();
  ASSERT_TRUE(WaitForTop(SplashNames::SplashLevelUp));
  EXPECT_EQ(Text(Dialog()->infoText), std::string("Reward ") + "2" + TextPresets::CRYSTALS);
  CloseTop();
  EXPECT_EQ(Crystals(), crystals + 2);
}

}  // namespace
}  // namespace DH::Testing
