// The winter event's mode by network time: the day of the season picks the day's six levels, a new
// day of the month renews the 20 attempts once, the day timer runs to the next midnight, and the
// mode waits for network time when there is none. What it reads from the store reads sound when
// it is bad: an unreadable grant date is the smallest date, a level-state array of another length
// is read as far as it goes and padded with locked levels.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/profile/CoreDataLoader.h"
#include "core/profile/PrefsPresets.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "core/time/NTP.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "gameplay/levelend/LevelEndedConfiguration.h"
#include "gameplay/modes/GameMode.h"
#include "platform/datetime.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "platform/time.h"
#include "support/GameFixture.h"
#include "time/TimeServer.h"

namespace DH {
namespace {

using Engine::DateTime;

DateTime Utc(int y, int mo, int d, int h = 0) { return DateTime(y, mo, d, h, 0, 0, 0, Engine::DateTimeKind::Utc); }

class SpecialEventMode : public Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    clock = std::make_shared<Engine::ManualClock>(Utc(2016, 12, 1, 12).Ticks());
    Engine::Clocks::Set(clock);
    NTP::settings().ntpServer = "127.0.0.1";
    NTP::settings().ntpPort = server.port();
    NTP::settings().receiveTimeoutMs = 2000;
    NTP::settings().firstRetryTimeout = std::chrono::milliseconds(0);
    Engine::CreateGameObject("NTP")->AddComponent<NTP>();
    rt().Frame(1.f / 60);
  }
  void TearDown() override {
    NTP::ResetSettings();
    GameTest::TearDown();
  }
  // Network time answers `t` from now on.
  void NetworkTime(DateTime t) {
    server.SetReplyMaker([t](const std::vector<std::uint8_t>&) { return Testing::TimeServer::Reply(t); });
    NTP::RequestDate();
    ASSERT_TRUE(Testing::FramesUntil([] { return !NTP::Instance()->Requesting(); }));
    ASSERT_TRUE(NTP::IsOk());
  }
  static GameModeSpecialEvent& Mode() { return CoreData::GameModes::SpecialEvent(); }
  Testing::TimeServer server;
  std::shared_ptr<Engine::ManualClock> clock;
};

// The rotation of the season: day 0 offers the list's entries 66 to 71, day 3 the first six,
// days 14 to 16 the last groups; the timer falls due at the next midnight.
TEST_F(SpecialEventMode, TheDayOfTheSeasonPicksItsSixLevelsAndTheTimerRunsToMidnight) {
  struct Case {
    int day;
    int lastLevels;
    bool adjusted;  // the group was moved on by the rotation's offset
  } cases[] = {{0, 66, true},  {1, 72, true},  {2, 78, true},  {3, 0, true},
               {13, 60, true}, {14, 84, false}, {15, 90, false}, {16, 96, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    ASSERT_NO_FATAL_FAILURE(NetworkTime(Utc(2016, 12, 12 + c.day, 18)));
    Engine::Log::Capture cap;
    Mode().UpdateTimer();
    EXPECT_EQ(Mode().LastLevels(), c.lastLevels);
    EXPECT_EQ(Engine::Prefs::GetInt(PrefsPresets::Xmas2016LastLevels, -1), c.lastLevels);
    EXPECT_TRUE(cap.Contains(Engine::LogLevel::Info, "GameModeSpecialEvent.UpdateTimer (76d04e-2) day:" + std::to_string(c.day)));
    EXPECT_EQ(cap.Contains(Engine::LogLevel::Info, "GameModeSpecialEvent.UpdateTimer (76d04e-3) day:" + std::to_string(c.day) +
                                                       ", newLastLevels:" + std::to_string(c.lastLevels / 6)),
              c.adjusted);
    const GlobalTimeCounter::Timer& timer = Mode().Timer();
    EXPECT_TRUE(timer.IsActive());
    EXPECT_NEAR(timer.Remaining(), 6 * 3600, 2) << "six hours from 18:00 to midnight";
  }
  // The list the days draw from.
  const std::vector<int>& ids = GameModeSpecialEvent::LEVELS_ID();
  ASSERT_EQ(ids.size(), 102u);
  EXPECT_EQ(std::vector<int>(ids.begin() + 66, ids.begin() + 72), (std::vector<int>{107, 18, 92, 101, 74, 76}));
  EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 6), (std::vector<int>{86, 16, 46, 32, 85, 89}));
  EXPECT_EQ(std::vector<int>(ids.begin() + 96, ids.end()), (std::vector<int>{48, 22, 109, 82, 45, 72}));
}

// The attempts are granted on a new day of the month, once: a second look the same day keeps what
// was spent; the next day renews them; a grant on the same day of another month grants nothing.
TEST_F(SpecialEventMode, ANewDayOfTheMonthRenewsTheTwentyAttemptsOnce) {
  EXPECT_EQ(Mode().Attempts(), 20) << "a fresh profile";
  EXPECT_EQ(Mode().LastLevels(), -1) << "no day computed without network time";
  ASSERT_NO_FATAL_FAILURE(NetworkTime(Utc(2016, 12, 15, 9)));
  Mode().UpdateTimer();
  EXPECT_EQ(Engine::Prefs::GetString(PrefsPresets::Xmas2016LastFreeTokens, ""), "12/15/2016 00:00:00");
  EXPECT_TRUE(CoreDataShop::HasFreeTokens());
  Mode().setAttempts(3);
  Mode().UpdateTimer();
  EXPECT_EQ(Mode().Attempts(), 3) << "the same day grants nothing more";
  ASSERT_NO_FATAL_FAILURE(NetworkTime(Utc(2016, 12, 16, 0)));
  Mode().UpdateTimer();
  EXPECT_EQ(Mode().Attempts(), 20);
  EXPECT_EQ(Engine::Prefs::GetInt(PrefsPresets::Xmas2016Attempts, 0), 20);
  GameModeSpecialEvent::setLastFreeTokens(DateTime(2016, 11, 20));
  Mode().setAttempts(4);
  ASSERT_NO_FATAL_FAILURE(NetworkTime(Utc(2016, 12, 20, 10)));
  Mode().UpdateTimer();
  EXPECT_EQ(Mode().Attempts(), 4) << "the 20th of one month and the 20th of the next are one day to the grant";
}

// Midnight while the game runs: the day timer falls due, and the next day's levels and attempts
// come once.
TEST_F(SpecialEventMode, CrossingMidnightWhileTheGameRunsMovesToTheNextDayOnce) {
  Engine::CreateGameObject("GlobalTimeCounter")->AddComponent<GlobalTimeCounter>();
  ASSERT_NO_FATAL_FAILURE(NetworkTime(Utc(2016, 12, 15, 23) + Engine::TimeSpan::FromMinutes(59)));
  Mode().UpdateTimer();
  ASSERT_EQ(Mode().LastLevels(), 0);
  Mode().setAttempts(5);
  std::set<int> days;
  int grants = 0;
  auto levels = Mode().OnLastLevelsChanged.Subscribe([&] { days.insert(Mode().LastLevels()); });
  auto lives = Mode().LivesWasChanged().Subscribe([&] { grants += Mode().Attempts() == 20; });
  // Three minutes in quarter seconds: the device clock and the network clock go on together.
  for (int i = 0; i < 720; ++i) {
    clock->AdvanceSeconds(0.25);
    rt().Frame(0.25f);
  }
  EXPECT_EQ(Mode().LastLevels(), 6) << "day 4 of the season";
  EXPECT_EQ(Mode().Attempts(), 20);
  EXPECT_EQ(days, (std::set<int>{6})) << "the day moved on at midnight and not before";
  EXPECT_EQ(grants, 1);
  EXPECT_TRUE(Mode().Timer().IsActive());
  EXPECT_GT(Mode().Timer().Remaining(), 23 * 3600) << "on to the next midnight";
}

// Without network time the mode stops its timer, keeps what it stored and computes the day as soon
// as the network time comes; outside the season the timer stays stopped.
TEST_F(SpecialEventMode, WithoutNetworkTimeTheModeWaitsAndOutsideTheSeasonItRests) {
  ASSERT_NO_FATAL_FAILURE(NetworkTime(Utc(2016, 12, 15, 9)));
  Mode().UpdateTimer();
  ASSERT_EQ(Mode().LastLevels(), 0);
  // A request that is not answered: no network time for the moment.
  server.SetReplyMaker([](const std::vector<std::uint8_t>&) { return std::vector<std::uint8_t>{}; });
  NTP::RequestDate();
  ASSERT_FALSE(NTP::IsOk());
  Mode().UpdateTimer();
  EXPECT_FALSE(Mode().Timer().IsActive());
  EXPECT_EQ(Mode().LastLevels(), 0) << "the stored day stays";
  // The answer comes: the day after is computed without another call.
  const DateTime next = Utc(2016, 12, 16, 9);
  server.SetReplyMaker([next](const std::vector<std::uint8_t>&) { return Testing::TimeServer::Reply(next); });
  NTP::RequestDate();
  ASSERT_TRUE(Testing::FramesUntil([] { return NTP::IsOk(); }));
  EXPECT_EQ(Mode().LastLevels(), 6);
  EXPECT_TRUE(Mode().Timer().IsActive());

  ASSERT_NO_FATAL_FAILURE(NetworkTime(Utc(2017, 1, 5, 9)));
  Mode().UpdateTimer();
  EXPECT_FALSE(Mode().Timer().IsActive());
  EXPECT_EQ(Mode().LastLevels(), 6) << "after the season the levels keep their stored value";
}

// A race: a start spends an attempt, none left starts nothing; a finish marks the level completed
// and pays its tokens when the level end asks; a finish without a chosen level changes nothing.
TEST_F(SpecialEventMode, AStartSpendsAnAttemptAndAFinishPaysItsTokensAndCompletesItsLevel) {
  GameModeSpecialEvent& mode = Mode();
  CoreData::setGameMode(&mode);
  mode.levelId = 98;
  mode.levelIndex = 12;
  mode.levelReward = 10;
  mode.setAttempts(2);
  mode.TryRunGame();
  EXPECT_EQ(mode.Attempts(), 1);
  EXPECT_EQ(CoreData::gameState(), CoreData::GameState::startGame);
  CoreData::setGameState(CoreData::GameState::roverBuilderMenu);
  mode.setAttempts(0);
  mode.TryRunGame();
  EXPECT_NE(CoreData::gameState(), CoreData::GameState::startGame) << "no attempt, no race";
  EXPECT_EQ(mode.Attempts(), 0);

  mode.Finish();
  EXPECT_EQ(GameModeSpecialEvent::LevelsStatus()[12], ChallengeStatus::COMPLETED);
  const int before = CurrencyManager::GetMoney(CurrencyType::TOKENS);
  auto config = mode.SplashLevelEnded_Finish();
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::TOKENS), before + 10);
  EXPECT_EQ(config->headerSprite, SplashLevelEnded::HeaderType::challengeComplete);
  EXPECT_FALSE(config->enableAdButton);

  mode.levelId = -1;
  mode.levelIndex = 13;
  Engine::Log::Capture cap;
  mode.Finish();
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning, "(6a3e15) Error, levelId:-1"));
  EXPECT_EQ(GameModeSpecialEvent::LevelsStatus()[13], ChallengeStatus::LOCKED);
  EXPECT_EQ(mode.GetLevelNameForShareVideo(98), "Xmas 98");
}

// What the store holds, read as the game reads it at start.
TEST(SpecialEventStore, BadStoredValuesReadAsTheirNeutralValues) {
  struct DateCase {
    const char* stored;
    DateTime expected;
  } dates[] = {{"12/20/2016 00:00:00", DateTime(2016, 12, 20)},
               {"not a date", DateTime::MinValue()},
               {"13/45/2016 99:00:00", DateTime::MinValue()},
               {"", DateTime::MinValue()}};
  for (const DateCase& c : dates) {
    SCOPED_TRACE(c.stored);
    Testing::ResetGame();
    Engine::Prefs::SetString(PrefsPresets::Xmas2016LastFreeTokens, c.stored);
    EXPECT_EQ(GameModeSpecialEvent::LastFreeTokens(), c.expected);
  }

  using S = ChallengeStatus;
  struct StatusCase {
    const char* stored;
    std::vector<S> head;  // the first entries; the rest of the 102 are locked
  } statuses[] = {
      {"2|1", {S::COMPLETED, S::UNLOCKED}},
      {"", {}},
      {"2|7|-1|1", {S::COMPLETED, S::LOCKED, S::LOCKED, S::UNLOCKED}},
  };
  for (const StatusCase& c : statuses) {
    SCOPED_TRACE(c.stored);
    Testing::ResetGame();
    Engine::Prefs::SetString(PrefsPresets::Xmas2016LevelsStatus, c.stored);
    CoreDataLoader::loadXmas2016Mission();
    std::vector<S> expected(102, S::LOCKED);
    std::copy(c.head.begin(), c.head.end(), expected.begin());
    EXPECT_EQ(GameModeSpecialEvent::LevelsStatus(), expected);
  }
  // A longer array keeps its first 102 entries.
  Testing::ResetGame();
  std::string longer;
  for (int i = 0; i < 110; ++i) longer += (i ? "|" : "") + std::string(i == 101 ? "2" : "0");
  Engine::Prefs::SetString(PrefsPresets::Xmas2016LevelsStatus, longer);
  CoreDataLoader::loadXmas2016Mission();
  ASSERT_EQ(GameModeSpecialEvent::LevelsStatus().size(), 102u);
  EXPECT_EQ(GameModeSpecialEvent::LevelsStatus()[101], S::COMPLETED);
  EXPECT_EQ(Engine::PrefsArray::GetIntArray(PrefsPresets::Xmas2016LevelsStatus).size(), 102u) << "stored again padded";
}

}  // namespace
}  // namespace DH
