#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/context.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "economy/CoreDataShop.h"
#include "core/state/LevelData.h"
#include "gameplay/modes/GameMode.h"
#include "progression/modes/GameModeChallenges.h"
#include "support/GameFixture.h"

namespace DH {
namespace {

// Records the order in which state structs of one context are made and destroyed.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}
struct First {
  int value = 1;
  ~First() { Journal().push_back("~First"); }
};
// Made while another struct is being made, and reaching yet another one when it goes.
struct Second {
  Second() : seen(Ctx<First>().value) {}
  ~Second() { Journal().push_back("~Second sees " + std::to_string(Ctx<First>().value)); }
  int seen = 0;
};

TEST(GameContextTest, StructsAreMadeOnceAndGoNewestFirst) {
  Journal().clear();
  {
    GameContext context;
    EXPECT_FALSE(context.Has<First>());
    First& a = context.Get<First>();
    a.value = 7;
    EXPECT_EQ(&context.Get<First>(), &a);
    EXPECT_TRUE(context.Has<First>());
  }
  EXPECT_EQ(Journal(), std::vector<std::string>{"~First"});

  Journal().clear();
  GameContext::Renew();
  EXPECT_EQ(Ctx<Second>().seen, 1) << "a struct's constructor may read another struct of the same context";
  Ctx<First>().value = 5;
  GameContext::Renew();
  // The newer struct goes first and still finds the older one of its own context.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"~Second sees 5", "~First"}));
  EXPECT_EQ(Ctx<First>().value, 1);
  Journal().clear();
  GameContext::Renew();
}

TEST(GameContextTest, ResetDropsOneStructOnly) {
  GameContext::Renew();
  Ctx<First>().value = 3;
  Ctx<Second>().seen = 9;
  Journal().clear();
  GameContext::Current().Reset<Second>();
  EXPECT_EQ(Journal(), std::vector<std::string>{"~Second sees 3"});
  EXPECT_EQ(Ctx<First>().value, 3);
  EXPECT_EQ(Ctx<Second>().seen, 3) << "made afresh on the next use";
  GameContext::Current().Reset<Second>();
  GameContext::Current().Reset<Second>();  // dropping what is not there does nothing
  Journal().clear();
  GameContext::Renew();
  EXPECT_EQ(Journal(), std::vector<std::string>{"~First"});
  Journal().clear();
}

class FreshGameTest : public Testing::GameTest {};

// What one game changes never reaches the next one, and every built-in table is there at once,
// without any set-up call.
TEST_F(FreshGameTest, ANewContextIsAFreshGameWithItsBuiltInTables) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_TRUE(CoreData::AllLevel().empty());
    EXPECT_EQ(CoreData::gameState(), CoreData::GameState::none);
    EXPECT_EQ(CoreData::gameMode(), &CoreData::GameModes::None());
    EXPECT_EQ(CoreData::RATE_ME_COUNT(), 8);
    EXPECT_EQ(CoreData::GameStateChanged().Count(), 0);
    EXPECT_FALSE(GlobalTimeCounter::Instance());
    EXPECT_EQ(GlobalTimeCounter::CountOfAlarms(), 0);

    EXPECT_EQ(CoreDataSocial::GameCenterLeaderboards().size(), 15u);
    EXPECT_EQ(CoreDataSocial::GameCenterLeaderboards().at(Level::LevelName::Earth), "dh_board_earth");
    EXPECT_EQ(CoreDataSocial::GameCenterAchievements().size(), 5u);
    EXPECT_TRUE(CoreDataSocial::Tournament::tournamentData());
    EXPECT_EQ(CoreDataShop::Purchases().count(CoreDataShop::PurchaseType::BIGFOOT_PACK), 1u);
    EXPECT_EQ(GameModeChallenges::LevelToUnlockTierCount(), 16);
    EXPECT_EQ(GameModeSpecialEvent::LEVELS_ID().size(), 102u);

    // This game changes all of it.
    CoreData::AllLevel()[3] = LevelData(3, true, false);
    CoreData::setGameState(CoreData::GameState::mainMenu);
    CoreData::setGameMode(&CoreData::GameModes::Moon());
    CoreData::RATE_ME_COUNT() = 1;
    subs += CoreData::GameStateChanged().Subscribe([] {});
    CoreDataSocial::GameCenterLeaderboards().clear();
    CoreDataShop::Purchases().clear();
    GameModeChallenges::setLevelToUnlockTier({});
    GameModeSpecialEvent::LEVELS_ID().clear();
    GlobalTimeCounter::AddNewAlarm("a", 10, false);
    Testing::ResetGame();
  }
}

}  // namespace
}  // namespace DH
