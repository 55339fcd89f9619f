/*
 * Drives the profile loader and saver one area at a time: raw values go into Prefs, a load or save
 * runs, and the test compares the in-memory state with the keys left in the store. The fixture
 * installs the sample content and touches the protection once before a test body starts. A second
 * start is imitated by clearing loaded pointers, clearing currencies or resetting the game, and
 * these differ in what survives, so the choice is part of what a test proves. Log captures are
 * opened ahead of the calls whose error lines they have to see.
 */
#include <gtest/gtest.h>

#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataProtection.h"
#include "core/profile/CoreDataSaver.h"
#include "economy/currency/CurrencyManager.h"
#include "platform/log.h"
#include "platform/prefs_array.h"
#include "platform/scenes.h"
#include "tests/profile/ProfileSample.h"
#include "tests/support/GameFixture.h"

namespace DH {
namespace {

using Engine::LogLevel;
using Engine::Prefs;
using Engine::PrefsArray;
using PT = CoreDataShop::PartType;
using S = ChallengeData::ChallengeStatus;
using E = CoreDataShop::EquipmentPackType;

class ProfileAreasTest : public Testing::GameTest {
 protected:
  void SetUp() override {
    // The content goes on top of the base set-up. A test that calls ResetGame halfway has to
    // install the content again itself before it loads.
    Testing::GameTest::SetUp();
    ProfileSample::InstallContent();
    CoreDataProtection::CheckData("start", "");  // a store that has been verified before
  }
};

TEST_F(ProfileAreasTest, SoundSwitchesDefaultOn) {
  // Just the music key is stored, so one load shows both cases: the absent effect switch comes out
  // on, the stored 0 stays off.
  Prefs::SetInt("SoundMusic", 0);
  CoreDataLoader::LoadAllData();
  EXPECT_TRUE(CoreDataOptions::soundEffectActive());
  EXPECT_FALSE(CoreDataOptions::soundMusicActive());
  EXPECT_EQ(Prefs::GetInt("SoundEffect", -1), 1);  // the setter writes the key back
}

TEST_F(ProfileAreasTest, LegacyCoinsMoveToTheCurrencyOnce) {
  Prefs::SetInt("Coins", 250);
  CoreDataLoader::LoadAllData();
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), 250);
  EXPECT_FALSE(Prefs::HasKey("Coins"));
  // Without this call the second LoadAllData would keep what is already loaded. With it the load
  // runs again and finds no "Coins" key, so 250 stays 250 and is not added up to 500.
  CoreDataLoader::ClearAllLoadedPointer();
  CoreDataLoader::LoadAllData();
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), 250);
}

// A "Coins" key that holds no integer is no balance: the real one stays.
TEST_F(ProfileAreasTest, LegacyCoinsThatAreNoNumberLeaveTheBalance) {
  // The balance has to reach the store before the currencies are cleared, because after that 777
  // can come back only from its own key.
  CurrencyManager::SetMoney(777, CurrencyType::COINS);
  CurrencyManager::ClearAllCurrency();  // a new start on this store
  Prefs::SetString("Coins", "lots");
  Engine::Log::Capture cap;
  CoreDataLoader::LoadAllData();
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "CoreDataLoader.loadCoins : "));
  EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::COINS).Balance(), 777);
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), 777);
}

// A balance that falls back is stored again with its integrity data, so the next start reads
// what this one had: the default of a new player, 0 for a negative stored balance.
TEST_F(ProfileAreasTest, ABalanceThatFallsBackIsStoredWithFreshIntegrityData) {
  CoreDataProtection::CheckData("start", "");  // protection on
  EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::COINS).Balance(), CoreDataLoader::coinsStartingBalance());
  EXPECT_EQ(Prefs::GetInt("Currency_COINS", -1), CoreDataLoader::coinsStartingBalance());
  EXPECT_TRUE(CoreDataProtection::CheckData("Currency_COINS", std::to_string(CoreDataLoader::coinsStartingBalance())));

  // The negative number gets matching check data on purpose: the integrity check passes, and it is
  // the sign alone that turns -5 into 0.
  Prefs::SetInt("Currency_CRYSTALS", -5);
  CoreDataProtection::WriteCheckData("Currency_CRYSTALS", "-5");
  EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::CRYSTALS).Balance(), 0);
  EXPECT_EQ(Prefs::GetInt("Currency_CRYSTALS", -1), 0);
  EXPECT_TRUE(CoreDataProtection::CheckData("Currency_CRYSTALS", "0"));

  // A new start reads them back as they were.
  CurrencyManager::ClearAllCurrency();
  Engine::Log::Capture cap;
  EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::COINS).Balance(), CoreDataLoader::coinsStartingBalance());
  EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::CRYSTALS).Balance(), 0);
  EXPECT_FALSE(cap.Contains(Engine::LogLevel::Error, ""));
}

TEST_F(ProfileAreasTest, PartCountThatFailsItsCheckIsLostAndDefaultsAreGivenAgain) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  // Check data made for "2" beside a stored 3 makes the pair disagree. The jet count is written by
  // SavePart instead and is the control: it has to load as 4 while its neighbour is lost.
  Prefs::SetInt("Part_30", 3);
  CoreDataProtection::WriteCheckData("Part_30", "2");
  CoreDataSaver::SavePart(static_cast<int>(PT::jet), 4);
  int loadedEvents = 0;
  subs += GamePartData::UserPartsWasLoaded().Subscribe([&] { ++loadedEvents; });
  Engine::Log::Capture cap;
  CoreDataLoader::LoadAllData();
  EXPECT_EQ(GamePartData::UserParts().at(PT::wheel_base), 2);  // 0, then the two default wheels
  EXPECT_EQ(GamePartData::UserParts().at(PT::box_base), 1);
  EXPECT_EQ(GamePartData::UserParts().at(PT::battery_base), 1);
  EXPECT_EQ(GamePartData::UserParts().at(PT::jet), 4);
  EXPECT_EQ(GamePartData::UserParts().at(PT::turbine), 0);
  EXPECT_TRUE(GamePartData::NewParts().at(PT::turbine));
  // The repaired count goes back to the store together with new check data; otherwise the next
  // start would meet the bad pair again.
  EXPECT_EQ(Prefs::GetInt("Part_30"), 2);
  EXPECT_TRUE(CoreDataProtection::CheckData("Part_30", "2"));
  EXPECT_EQ(Prefs::GetInt("PropPart_33", -1), 0);  // every level is written back with its check
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "realtimeHash"));
  // One event for the whole load, however many parts were repaired or given.
  EXPECT_EQ(loadedEvents, 1);
  // A second load keeps the in-memory counts.
  GamePartData::UserParts()[PT::jet] = 9;
  // The 9 exists in memory alone, since jet was stored as 4. Seeing 9 after a load that really ran
  // again shows that the counts were not reread.
  CoreDataLoader::ClearAllLoadedPointer();
  CoreDataLoader::LoadAllData();
  EXPECT_EQ(GamePartData::UserParts().at(PT::jet), 9);
}

TEST_F(ProfileAreasTest, AnAreaThatThrowsDoesNotStopTheAreasAfterIt) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  // The exception starts in a listener, so it leaves loadUserParts from inside its event.
  // LoadAllData catches it per area and logs the area's name in front of the exception text.
  subs += GamePartData::UserPartsWasLoaded().Subscribe([] { throw std::runtime_error("listener broke"); });
  Prefs::SetInt("TourneyAttempts", 2);
  Engine::Log::Capture cap;
  CoreDataLoader::LoadAllData();
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "CoreDataLoader.LoadAllData : loadUserParts : listener broke"));
  // The parts still count as loaded although their listener threw, and the tournament and
  // stopwatch areas that follow are read as usual.
  EXPECT_TRUE(CoreDataLoader::partsLoaded());
  EXPECT_EQ(GameModeTournament::TourneyData().Attempts(), 2);
  EXPECT_TRUE(CoreDataLoader::gameStopwatchLoaded());
}

TEST_F(ProfileAreasTest, SavePropertyWithoutALevelWritesNothing) {
  Engine::Log::Capture cap;
  // No load has run in this test, so jet has no level in memory. The saver logs that and leaves
  // the key absent instead of storing an invented level.
  CoreDataSaver::SaveProperty(static_cast<int>(PT::jet));
  EXPECT_FALSE(Prefs::HasKey("PropPart_109"));
  EXPECT_TRUE(cap.Contains(LogLevel::Error,
                           "CoreDataSaver.SaveProperty : Can't save property about jet because PartsLevels haven't "
                           "info about this part."));
}

TEST_F(ProfileAreasTest, WornEquipmentEntriesAndDefaults) {
  // "7" has no colon and is refused with an error, while the entries around it are still used. The
  // two slots left open, top_part and cockpit, get their defaults 164 and 49.
  PrefsArray::SetStringArray("UseEquipment", {"0:120", "7", "2:162"});
  Engine::Log::Capture cap;
  CoreDataLoader::LoadAllData();
  EXPECT_EQ(CoreDataShop::ActiveEquipmentPack(),
            (std::map<E, int>{{E::helmet, 120}, {E::top_part, 164}, {E::bottom_part, 162}, {E::cockpit, 49}}));
  // Worn items become owned too. The order follows the filling: the stored entries 120 and 162
  // first, then the defaults 164 and 49.
  EXPECT_EQ(CoreDataShop::ListPurchasedEquipmentId(), (std::vector<int>{120, 162, 164, 49}));
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "CoreDataLoader.loadEquipFromPrefs : parsing error"));
}

TEST_F(ProfileAreasTest, MoonLevelsTriesAndTheOldDailyIndex) {
  // The level count is set before the load, so a stored text of four states has to be stretched to
  // six levels.
  GameModeChallenges::countOfLevelsCache() = 6;
  Prefs::SetString("MoonChallengeLevelsStatus", "2|1|5|0");
  // The check text is the states without their separators: "2|1|5|0" is checked as "2150".
  CoreDataProtection::WriteCheckData("MoonChallengeLevelsStatus", "2150");
  CoreDataLoader::LoadAllData();
  auto& moon = CoreData::GameModes::Moon().ChallengeData();
  // A locked level after an open one opens its whole tier (the six levels are one tier).
  EXPECT_EQ(moon.LevelsStatus(), (std::vector<S>{S::COMPLETED, S::UNLOCKED, S::UNLOCKED, S::UNLOCKED, S::UNLOCKED, S::UNLOCKED}));
  EXPECT_EQ(moon.CountOfCompletedLevels(), 1);
  EXPECT_EQ(moon.Attempts(), 3);

  // The second round stores the same states plus the old DailyIndex. The reset drops the content
  // and the level count, so both are set again before the load. The states must come out as in the
  // first round, with the old key logged and removed.
  Testing::ResetGame();
  ProfileSample::InstallContent();
  GameModeChallenges::countOfLevelsCache() = 6;
  Prefs::SetString("MoonChallengeLevelsStatus", "2|1|5|0");
  CoreDataProtection::WriteCheckData("MoonChallengeLevelsStatus", "2150");
  Prefs::SetInt("DailyIndex", 4);
  Prefs::SetString("DailyTotalCountOfTry", "7|8|9");
  Engine::Log::Capture cap;
  CoreDataLoader::LoadAllData();
  EXPECT_EQ(CoreData::GameModes::Moon().ChallengeData().LevelsStatus(),
            (std::vector<S>{S::COMPLETED, S::UNLOCKED, S::UNLOCKED, S::UNLOCKED, S::UNLOCKED, S::UNLOCKED}));
  EXPECT_FALSE(Prefs::HasKey("DailyIndex"));
  EXPECT_TRUE(cap.Contains(LogLevel::Info, "CoreDataLoader.ApplyMoonLevels (8cf320-1) DailyIndex :4"));
  // Three stored tries for six levels are padded with zeros at the end.
  EXPECT_EQ(ChallengeData::TotalCountOfTry(), (std::vector<int>{7, 8, 9, 0, 0, 0}));
}

TEST_F(ProfileAreasTest, TournamentLivesAreClampedAndStoredBack) {
  CoreDataLoader::LoadAllData();
  EXPECT_EQ(GameModeTournament::TourneyData().Attempts(), 3);
  Testing::ResetGame();
  ProfileSample::InstallContent();
  // The first round had no key and got 3 lives. Here 7 lies above that limit, so 3 has to appear
  // both in memory and in the key.
  Prefs::SetInt("TourneyAttempts", 7);
  CoreDataLoader::LoadAllData();
  EXPECT_EQ(GameModeTournament::TourneyData().Attempts(), 3);
  EXPECT_EQ(Prefs::GetInt("TourneyAttempts"), 3);
}

TEST_F(ProfileAreasTest, EventJoinDateNeverMovesBackAndLootsReadAsASet) {
  // A clock that moves only by hand keeps Now() the same between the save and the comparison, so
  // the two texts can be compared exactly.
  auto clock = std::make_shared<Engine::ManualClock>();
  Engine::Clocks::Set(clock);
  const auto future = Engine::DateTime::Now().AddDays(3);
  Prefs::SetString("SpecialEventLastJoinDate_Xmas", future.ToString());
  // The stored date is three days ahead, so writing the present moment would move it back; the
  // saver leaves it alone.
  CoreDataSaver::SetLastJoinDateByEventName("Xmas");
  EXPECT_EQ(Prefs::GetString("SpecialEventLastJoinDate_Xmas"), future.ToString());
  CoreDataSaver::SetLastJoinDateByEventName("Halloween");
  EXPECT_EQ(CoreDataLoader::GetLastJoinDateByEventName("Halloween").ToString(), Engine::DateTime::Now().ToString());
  // An event without a stored date gives MinValue, which callers can tell from a real join date.
  EXPECT_EQ(CoreDataLoader::GetLastJoinDateByEventName("Nothing"), Engine::DateTime::MinValue());
  CoreDataSaver::SetLootsByEventName("Xmas", {{"a", true}, {"b", true}});
  EXPECT_EQ(CoreDataLoader::GetLootsByEventName("Xmas"), (std::map<std::string, bool>{{"a", true}, {"b", true}}));
  // An empty set removes the key instead of leaving an empty value behind.
  CoreDataSaver::SetLootsByEventName("Xmas", {});
  EXPECT_FALSE(Prefs::HasKey("SpecialEvent_Xmas"));
  CoreDataSaver::SetCompletedEvent("Xmas");
  // The repeated call must not add a twin to the list.
  CoreDataSaver::SetCompletedEvent("Xmas");
  EXPECT_EQ(PrefsArray::GetStringArray("SpecialEvents"), std::vector<std::string>{"Xmas"});
}

TEST_F(ProfileAreasTest, SavedClockAndPlayTime) {
  // Nothing is stored yet, so the answer is the present UTC time; after SaveCurrentTime it is the
  // stored text.
  EXPECT_EQ(CoreDataLoader::GetSaveTime(), Engine::DateTime::UtcNow().ToString());
  Prefs::SetString("LocalTimeWasValid", "old");
  CoreDataSaver::SaveCurrentTime();
  EXPECT_EQ(Prefs::GetString("currentTimeState"), Engine::DateTime::UtcNow().ToString());
  EXPECT_FALSE(Prefs::HasKey("LocalTimeWasValid"));  // no network time known
  EXPECT_EQ(CoreDataLoader::GetSaveTime(), Prefs::GetString("currentTimeState"));

  Prefs::SetString("GameStopwatch", "1.02:03:04.5");
  CoreDataLoader::LoadAllData();
  // One day, 2 h, 3 min and 4.5 s are 86400 + 7200 + 180 + 4.5 = 93784.5 seconds. Saving writes
  // the same duration with seven digits after the point.
  EXPECT_DOUBLE_EQ(CoreData::MainData::TotalGameTimeSeconds(), 93784.5);
  CoreDataSaver::SaveGameStopwatch();
  EXPECT_EQ(Prefs::GetString("GameStopwatch"), "1.02:03:04.5000000");
}

TEST_F(ProfileAreasTest, TrophiesAndTasksWithoutAStoredState) {
  auto& trophy = CoreDataShop::AllTrophies().at(1);
  // There is no Trophy_1 key yet, so the trophy ends as NOT_COMPLETE rather than failing.
  CoreDataLoader::GetTrophyData(1);
  EXPECT_EQ(trophy->State(), TrophyData::TrophyState::NOT_COMPLETE);
  CoreDataLoader::GetTrophyData(999);  // not in the catalogue: nothing
  auto& task = CoreDataShop::AllTrophyTask().at(static_cast<CoreDataShop::TrophyTask>(101));
  CoreDataLoader::GetTrophyTaskData(101);
  EXPECT_EQ(task->State, BaseTrophyTask::TrophyTaskState::NOT_COMPLETE);
  trophy->SetState(TrophyData::TrophyState::COMPLETE);
  CoreDataSaver::SetTrophyData(*trophy);
  // A trophy is stored as a single "code=value" entry; COMPLETE is written as 2 under code 1.
  EXPECT_EQ(PrefsArray::GetStringArray("Trophy_1"), std::vector<std::string>{"1=2"});
  EXPECT_TRUE(CoreDataLoader::GetNotShowedTrophyTasks().empty());
}

TEST_F(ProfileAreasTest, ChallengeLevelsAreCountedByScene) {
  // The scene list is the process's own (the shipped challenge days are in it once any test has
  // built the content), so the counted scenes have a prefix no content uses.
  for (int k = 1; k <= 4; ++k) Engine::SceneManager::Register("Dusk_" + std::to_string(k), 100 + k, [] {});
  // Levels are counted by the prefix of the scene name, and a prefix that no scene has gives 0.
  EXPECT_EQ(CoreDataLoader::CountOfChallengeLevels("Dusk_"), 4);
  EXPECT_EQ(CoreDataLoader::CountOfChallengeLevels("Night_"), 0);
}

}  // namespace
}  // namespace DH
