// The player's experience and level: how XP is carried through the level table, stored and
// read back (bad stored values one by one), what a configured table does, the rank widget, and
// the one-time conversion of what an old profile owns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/profile/PrefsPresets.h"
#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "economy/data/PartData.h"
#include "core/state/LevelInfo.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "progression/experience/ExperienceBar.h"
#include "core/state/LevelData.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/experience/ExperiencyByContentConvertor.h"
#include "progression/modes/GameModeChallenges.h"
#include "progression/trophies/TrophyData.h"
#include "tests/support/GameFixture.h"
#include "vehicle/parts/GamePartData.h"

namespace DH::Testing {
namespace {

using Reason = ExperienceManager::REASON_OF_CHANGE;
using EM = ExperienceManager;

// Follows ExperienceManager's shared static state through gains, restarts and table changes. Two
// handlers write each level and XP event into one list, so a test can check their order as well as
// their number. Restarts make the manager read its values again from the preferences, which is how
// the tests tell stored state from state in memory. ConversionTest builds on this fixture and
// feeds the same manager from a profile's owned content.
class ExperienceTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The stored XP is read inside the handler, so the text records what the preferences held at
    // the moment of the event. An absent key would show as -1.
    levelSub_ = EM::OnLevelChanged().Subscribe([this] {
      ++levelChanges;
      events.push_back("level " + std::to_string(EM::Level()) + " stored xp " +
                       std::to_string(Engine::Prefs::GetInt("Experience", -1)));
    });
    xpSub_ = EM::OnExperienceChanged().Subscribe([this] { events.push_back("xp " + std::to_string(EM::Experience())); });
  }
  int levelChanges = 0;
  std::vector<std::string> events;

 private:
  // These members keep both handlers subscribed for the whole test; the widget test counts on the
  // level handler still being there.
  Engine::Subscription levelSub_, xpSub_;
};

TEST_F(ExperienceTest, ItemsReasonsAndTheBuiltInTable) {
  EXPECT_EQ(ExperienceItem(250).ToString(), "250XP");
  EXPECT_EQ(ExperienceItem(7), ExperienceItem(7));
  EXPECT_FALSE(ExperienceItem(7) == ExperienceItem(8));
  const std::pair<Reason, const char*> names[] = {
      {Reason::daily_challenge, "daily_challenge"}, {Reason::challenge, "challenge"}, {Reason::planet, "planet"},
      {Reason::item_id, "item_id"},   {Reason::upgrade, "upgrade"},       {Reason::trophy, "trophy"},
      {Reason::tournament, "tournament"}, {Reason::add_part, "add_part"}, {Reason::dev, "dev"}};
  int value = 0;
  // The counter runs from 0 in list order, so this pins each reason's number as well as its name.
  // Inserting a reason in the middle would shift the later ones and fail here.
  for (const auto& [reason, name] : names) {
    EXPECT_EQ(static_cast<int>(reason), value++) << name;
    EXPECT_STREQ(EM::ReasonName(reason), name);
  }
  ASSERT_EQ(EM::MaxLevel(), EM::MAX_LEVEL);
  int sum = 0;
  for (int s : EM::LevelsDestinations()) sum += s;
  EXPECT_EQ(sum, 441350) << "level 1 to 35 in all";
}

TEST_F(ExperienceTest, ANewProfileClimbsThroughTheLevelsAndTheTotalOnlyGrows) {
  EXPECT_EQ(EM::Level(), 1);
  EXPECT_EQ(EM::Experience(), 0);
  EXPECT_EQ(EM::GetLevelsDestination(), 100);
  // Drops whatever was recorded before this point, so the list compared below holds only the
  // events of the next call.
  events.clear();
  EM::AddExperience(ExperienceItem(250), "planet");
  // 100 for level 2, 150 for level 3: the level event comes once, before the XP is stored.
  EXPECT_EQ(EM::Level(), 3);
  EXPECT_EQ(EM::Experience(), 0);
  EXPECT_EQ(levelChanges, 1);
  // Climbing two levels raises one level event that already names the final level, followed by one
  // XP event.
  EXPECT_EQ(events, (std::vector<std::string>{"level 3 stored xp 0", "xp 0"}));
  EXPECT_EQ(EM::ExperienceTotal(), 250);
  EXPECT_EQ(Engine::Prefs::GetInt("Level", -1), 3);

  // The step from level 3 costs 250, so 130 stays in hand without a level change.
  EM::AddExperience(ExperienceItem(130), "trophy");
  EXPECT_EQ(EM::Level(), 3);
  EXPECT_EQ(EM::Experience(), 130);
  // A loss larger than the XP changes nothing; the total never goes down.
  EM::AddExperience(ExperienceItem(-500), "dev");
  // The loss is refused as a whole: 130 - 500 is not cut off at 0.
  EXPECT_EQ(EM::Experience(), 130);
  EXPECT_EQ(EM::ExperienceTotal(), 380);
  // The setter accepts only a larger total, so 10 leaves 380 in place.
  EM::setExperienceTotal(10);
  EXPECT_EQ(EM::ExperienceTotal(), 380);
  // The level cannot be set directly.
  EM::setLevel(20);
  EXPECT_EQ(EM::Level(), 3);
  // The developer's setter: the XP as typed, the total only when larger.
  EM::SetExperience(ExperienceItem(10));
  EXPECT_EQ(EM::Experience(), 10);
  EXPECT_EQ(EM::ExperienceTotal(), 380);
}

TEST_F(ExperienceTest, TheTopLevelKeepsNoExperienceWithinIt) {
  // Exactly the sum of all steps: the last one is paid in full and nothing is left over.
  EM::AddExperience(ExperienceItem(441350), "dev");
  EXPECT_EQ(EM::Level(), 35);
  EXPECT_EQ(EM::Experience(), 0);
  // -1 means there is no next step. The last real step is the one at level 34, and levels outside
  // the table answer -1 as well.
  EXPECT_EQ(EM::GetLevelsDestination(), -1);
  EM::AddExperience(ExperienceItem(5000), "planet");
  EXPECT_EQ(EM::Level(), 35);
  EXPECT_EQ(EM::Experience(), 0);
  // At the top, XP still counts towards the total: 441350 + 5000.
  EXPECT_EQ(EM::ExperienceTotal(), 446350);
  EXPECT_EQ(EM::GetLevelsDestination(34), 44300);
  EXPECT_EQ(EM::GetLevelsDestination(35), -1);
  EXPECT_EQ(EM::GetLevelsDestination(-1), -1);
}

TEST_F(ExperienceTest, StoredValuesAreReadBackAndBadOnesFallBackOneByOne) {
  // The first five steps cost 100 + 150 + 250 + 300 + 400 = 1200, so this gives level 6 with 34 XP
  // in hand.
  EM::AddExperience(ExperienceItem(1234), "planet");
  const int level = EM::Level(), xp = EM::Experience();
  RestartGame();
  EXPECT_EQ(EM::Level(), level);
  EXPECT_EQ(EM::Experience(), xp);
  EXPECT_EQ(EM::ExperienceTotal(), 1234);

  // A stored XP beyond its step is carried on when it is read.
  Engine::Prefs::SetInt("Level", 2);
  // The step from level 2 costs 150, so 200 becomes level 3 with 50 over.
  Engine::Prefs::SetInt("Experience", 200);
  RestartGame();
  EXPECT_EQ(EM::Level(), 3);
  EXPECT_EQ(EM::Experience(), 50);

  // Values that do not read: each falls back alone, with an error line.
  struct Row {
    const char* key;
    // When set, a text is stored under the key and value is not used.
    bool text;
    int value;
    // What is expected after the restart; the two fields beside the bad one must keep their good
    // values.
    int level, xp, total;
  };
  // A bad level falls back to 1, a bad XP or total to 0. Level 0 is refused too, since levels
  // start at 1. The 50 XP survives a fall to level 1 because it is below that level's step of 100.
  const Row rows[] = {
      {"Experience", true, 0, 3, 0, 1234},  {"Experience", false, -40, 3, 0, 1234}, {"Level", true, 0, 1, 50, 1234},
      {"Level", false, 0, 1, 50, 1234},     {"ExperienceTotal", true, 0, 3, 50, 0}, {"ExperienceTotal", false, -9, 3, 50, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.key) + " " + std::to_string(r.value));
    // All three keys are written again for each row, so the value spoiled by the row before does
    // not leak into this one.
    Engine::Prefs::SetInt("Level", 3);
    Engine::Prefs::SetInt("Experience", 50);
    Engine::Prefs::SetInt("ExperienceTotal", 1234);
    if (r.text)
      Engine::Prefs::SetString(r.key, "lots");
    else
      Engine::Prefs::SetInt(r.key, r.value);
    RestartGame();
    // The capture opens after the restart and still sees the error line, because the values are
    // read on first use, in the getters below.
    Engine::Log::Capture cap;
    EXPECT_EQ(EM::Level(), r.level);
    EXPECT_EQ(EM::Experience(), r.xp);
    EXPECT_EQ(EM::ExperienceTotal(), r.total);
    EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, r.key));
  }
}

TEST_F(ExperienceTest, AConfiguredTableMovesTheLevelEitherWayAndIsNotCarriedTwice) {
  EM::AddExperience(ExperienceItem(260000), "dev");
  ASSERT_EQ(EM::Level(), 30);
  // Twenty entries at level 30: the player stands at the top of the shorter table with 0 XP.
  const std::vector<int> table = EM::BuiltInTable();
  // Entry n holds the step from level n and entry 0 is a filler, so a table of twenty entries ends
  // at level 20.
  const std::vector<int> twenty(table.begin(), table.begin() + 20);
  levelChanges = 0;
  EM::setLevelsDestinations(twenty);
  EXPECT_EQ(EM::Level(), 20);
  EXPECT_EQ(EM::Experience(), 0);
  // A fall of ten levels is reported as one change.
  EXPECT_EQ(levelChanges, 1);

  // Cheaper steps raise a player with XP in hand; a restart reads the same level and XP back.
  Testing::ResetGame();
  // 90 is below the built-in first step of 100, so the player is still at level 1 when the cheaper
  // table arrives.
  EM::AddExperience(ExperienceItem(90), "planet");
  // 90 - 50 leaves 40, which is less than the next 50, so the climb stops at level 2.
  EM::setLevelsDestinations({0, 50, 50, 50, 50});
  EXPECT_EQ(EM::Level(), 2);
  EXPECT_EQ(EM::Experience(), 40);
  RestartGame();
  // The table is configured again after the restart. The 50 already paid must not be taken a
  // second time, so level 2 with 40 XP has to stay as it is.
  EM::setLevelsDestinations({0, 50, 50, 50, 50});
  EXPECT_EQ(EM::Level(), 2);
  EXPECT_EQ(EM::Experience(), 40);
}

TEST_F(ExperienceTest, RewardsDefaultToTwoCrystalsAndAreCopies) {
  EXPECT_EQ(EM::GetRewardForLevel(5), CurrencyItem(2, CurrencyType::CRYSTALS));
  // The list is indexed by level, so entry 2 is the reward of level 2.
  std::vector<CurrencyItem> list = {CurrencyItem(0, CurrencyType::CRYSTALS), CurrencyItem(0, CurrencyType::COINS),
                                    CurrencyItem(1100, CurrencyType::COINS), CurrencyItem(3, CurrencyType::CRYSTALS)};
  EM::setRewardForLevel(list);
  // Changed only after the list was handed over, to show that the caller's copy no longer matters.
  list[2].Money = 1;
  EXPECT_EQ(EM::GetRewardForLevel(2), CurrencyItem(1100, CurrencyType::COINS)) << "the manager keeps its own copies";
  EXPECT_EQ(EM::GetRewardForLevel(3), CurrencyItem(3, CurrencyType::CRYSTALS));
  EXPECT_EQ(EM::GetRewardForLevel(4), CurrencyItem(2, CurrencyType::CRYSTALS)) << "beyond the list";
  EXPECT_EQ(EM::GetRewardForLevel(-1), CurrencyItem(2, CurrencyType::CRYSTALS));
  // Without an argument the current level is looked up, so this reads entry 1, the 0 coins.
  EXPECT_EQ(EM::GetRewardForLevel(), CurrencyItem(0, CurrencyType::COINS)) << "the current level, 1";
}

TEST_F(ExperienceTest, TheRankWidgetShowsTheLevelTheStepAndTheBar) {
  Engine::GameObject* go = Engine::CreateGameObject("ExperienceBar");
  // The object stays inactive while its parts are wired, so the widget is first enabled with all
  // its references set.
  go->SetActive(false);
  Engine::TextMesh* level = go->AddComponent<Engine::TextMesh>();
  auto* levelShadow = go->AddComponent<ShadowTextMesh>();
  levelShadow->mainMesh = Engine::Ref(level);
  levelShadow->needToTranslate = false;
  Engine::GameObject* counterGo = Engine::CreateGameObject("Counter", &go->transform());
  auto* counterMesh = counterGo->AddComponent<Engine::TextMesh>();
  auto* counterShadow = counterGo->AddComponent<ShadowTextMesh>();
  counterShadow->mainMesh = Engine::Ref(counterMesh);
  counterShadow->needToTranslate = false;
  auto* counter = counterGo->AddComponent<CounterText>();
  counter->textMesh = Engine::Ref(counterShadow);
  Engine::GameObject* barGo = Engine::CreateGameObject("Bar", &go->transform());
  auto* bar = barGo->AddComponent<Engine::SpriteRenderer>();
  auto* widget = go->AddComponent<ExperienceBar>();
  widget->LevelText = Engine::Ref(levelShadow);
  widget->experienceText = Engine::Ref(counter);
  widget->experienceBar = Engine::Ref(bar);
  go->SetActive(true);
  rt().RunFrames(2);
  EXPECT_EQ(level->text(), "1");
  EXPECT_EQ(counterMesh->text(), "0/100");
  // An empty bar still has a width of 2.
  EXPECT_FLOAT_EQ(barGo->transform().localScale().x, 2);

  EM::AddExperience(ExperienceItem(150), "planet");  // level 2, 50 of 150
  rt().RunFrames(120);
  EXPECT_EQ(level->text(), "2");
  EXPECT_EQ(counterMesh->text(), "50/150");
  // The bar grows from 2 towards 40 in proportion to the step: 50 of 150 gives 2 + 12.67 = 14.67.
  // It is checked after 120 frames, so this pins where the bar comes to rest and not how it gets
  // there.
  EXPECT_NEAR(barGo->transform().localScale().x, 2 + 38.f * 50 / 150, 1e-4);
  EXPECT_FLOAT_EQ(barGo->transform().localScale().y, 1);

  EM::AddExperience(ExperienceItem(500000), "dev");
  rt().RunFrames(120);
  EXPECT_EQ(level->text(), "35");
  EXPECT_EQ(counterMesh->text(), "Max level");
  // At the top level the bar is hidden with a width of 0, not left at the empty bar's 2.
  EXPECT_FLOAT_EQ(barGo->transform().localScale().x, 0);
  // A disabled widget hears nothing.
  go->SetActive(false);
  // Had the widget kept its subscription after being disabled, the count would be 2.
  EXPECT_EQ(EM::OnLevelChanged().Count(), 1) << "only the test's own handler is left";
}

// --- the conversion of an old profile ------------------------------------------------------------
class ConversionTest : public ExperienceTest {
 protected:
  void SetUp() override {
    ExperienceTest::SetUp();
    // Fills the cached level count directly, so these tests work with 20 levels whatever the
    // content ships.
    GameModeChallenges::countOfLevelsCache() = 20;
  }
  static void StartCount(int n) { CoreData::MainData::setCountOfStartingGame(n); }
};

TEST_F(ConversionTest, ANewInstallationStoresZeroAndConvertsNothing) {
  CoreData::GameModes::Moon().ChallengeData().LevelsStatus();
  // One finished level is worth 10 XP to the converter, so a total of 0 below comes from the start
  // count and not from an empty profile.
  CoreData::GameModes::Moon().ChallengeData().SetStatusOfLevel(0, ChallengeData::ChallengeStatus::COMPLETED);
  StartCount(1);
  ExperiencyByContentConvertor::CalculateUserXP();
  // The stored 0 marks the decision as made; a missing key would read -1. This is why the second
  // start converts nothing although the finished level is still there.
  EXPECT_EQ(Engine::Prefs::GetInt("ExperienceCalculated", -1), 0);
  EXPECT_EQ(EM::ExperienceTotal(), 0);
  StartCount(2);
  ExperiencyByContentConvertor::CalculateUserXP();
  EXPECT_EQ(EM::ExperienceTotal(), 0) << "decided once";
}

TEST_F(ConversionTest, AnOldProfileConvertsItsContentOnceAndPresentsOneLevel) {
  using S = ChallengeData::ChallengeStatus;
  auto& moon = CoreData::GameModes::Moon().ChallengeData();
  moon.LevelsStatus();
  // Indexes count from 0, so these are levels 1, 2 and 5, worth 10 XP times their number.
  for (int i : {0, 1, 4}) moon.SetStatusOfLevel(i, S::COMPLETED);
  EXPECT_EQ(ExperiencyByContentConvertor::CalculateXPByData(), 80) << "10 + 20 + 50";

  // Everything else the sum reads: a planet record, a trophy task, parts, upgrades, equipment.
  auto info = std::make_shared<LevelInfo>();
  info->LevelName = Level::LevelName::Mars;
  // 0.55 x 301 = 165.55, of which 165 counts: the fraction is dropped.
  info->ExpCoeff = 0.55f;
  CoreDataShop::AllLevelsInfo()[Level::LevelName::Mars] = info;
  LevelData mars(2, true, true);
  mars.RecordMileage = 301;
  CoreData::AllLevel().emplace(2, mars);
  // No level info is registered for this planet, so its 500 m record adds nothing to the sum.
  LevelData unknownPlanet(4, true, true);
  unknownPlanet.RecordMileage = 500;
  CoreData::AllLevel().emplace(4, unknownPlanet);
  auto task = std::make_shared<BaseTrophyTask>();
  task->ID = CoreDataShop::TrophyTask::MAKE_FLIP;
  task->experience = 60;
  task->State = BaseTrophyTask::TrophyTaskState::COMPLETE;
  CoreDataShop::AllTrophyTask()[task->ID] = task;
  using PT = CoreDataShop::PartType;
  CoreDataShop::PartData wheel(PT::wheel_sport, CoreDataShop::PartCategory::Wheel, 0);
  // One price for each copy: the first wheel costs 600 coins and the second 2 crystals. A crystal
  // counts as 125 coins, so the second is worth 250 coins, and 250 x 0.05 = 12.5 gives 12.
  wheel.CurrencyPrices = std::make_shared<std::vector<CurrencyItem>>(
      std::vector<CurrencyItem>{CurrencyItem(600, CurrencyType::COINS), CurrencyItem(2, CurrencyType::CRYSTALS)});
  // The wheel stands at upgrade level 1, so only the first price counts: 200 x 0.05 = 10. The 400
  // of the next upgrade is not yet paid.
  wheel.UpgradeCurrencyPrices = std::make_shared<std::vector<CurrencyItem>>(
      std::vector<CurrencyItem>{CurrencyItem(200, CurrencyType::COINS), CurrencyItem(400, CurrencyType::COINS)});
  CoreDataShop::AllParts()[PT::wheel_sport] = wheel;
  GamePartData::UserParts() = {{PT::wheel_sport, 2}, {PT::wheel_moto, 3}};  // the moto wheel is not in this catalogue
  GamePartData::PartsLevels() = {{PT::wheel_sport, 1}};
  auto helmet = std::make_shared<DataItem::EquipmentData>();
  helmet->ID = 300;
  helmet->CurrencyPrice = CurrencyItem(4, CurrencyType::CRYSTALS);
  CoreDataShop::AllEquipComplect()[300] = helmet;
  // Item 301 is missing from the equipment catalogue and is passed over without adding anything.
  CoreDataShop::ListPurchasedEquipmentId() = {300, 301};
  // 80 challenges + 165 Mars (0.55 x 301) + 60 task + 30 + 12 parts (600 and 250 coins at 0.05)
  // + 10 upgrade + 25 equipment (4 x 125 x 0.05).
  EXPECT_EQ(ExperiencyByContentConvertor::CalculateXPByData(), 80 + 165 + 60 + 30 + 12 + 10 + 25);

  StartCount(5);
  ExperiencyByContentConvertor::CalculateUserXP();
  // The converted sum itself is stored as the marker, the same key that holds 0 for a new
  // installation.
  EXPECT_EQ(Engine::Prefs::GetInt("ExperienceCalculated", -1), 382);
  EXPECT_EQ(EM::ExperienceTotal(), 382);
  // 100 and 150 reach level 3 with 132 in hand; the level-up dialog presents that last step only.
  EXPECT_EQ(EM::Level(), 3);
  EXPECT_EQ(EM::Experience(), 132);
  // Holding the previous level at 2 leaves a single step, 2 to 3, to present, although the
  // conversion climbed from level 1.
  EXPECT_EQ(Engine::Prefs::GetInt("SplashLevelUpPrevLevel", -1), 2);
  // A later start with the same content: the stored marker keeps the 382 from being added again.
  StartCount(6);
  ExperiencyByContentConvertor::CalculateUserXP();
  EXPECT_EQ(EM::ExperienceTotal(), 382) << "nothing more at the next start";
}

}  // namespace
}  // namespace DH::Testing
