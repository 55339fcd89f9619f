/*
 * Checks the static state that the rest of the game shares through CoreData and its option, shop
 * and profile parts. The central piece is the game state, whose setter filters changes, remembers
 * the previous state and raises an event. Around it stand values read from preferences on first
 * use, objects made once and handed out by reference, and switches that announce their changes.
 * Several tests write this shared state directly to reach a starting point, and some put it back
 * at their end.
 */
#include <gtest/gtest.h>

#include "core/state/CoreData.h"
#include "core/state/LevelParam.h"
#include "gameplay/modes/GameMode.h"
#include "minigames/lottery/LotteryPoolData.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "economy/events/GameEventsData.h"
#include "economy/events/SpecialEventItem.h"
#include "progression/modes/GameModeChallenges.h"
#include "support/GameFixture.h"

using namespace DH;
using GS = CoreData::GameState;

namespace {
class CoreStateTest : public Testing::GameTest {};

// Every state has to be listed here, since the table test walks all pairs of this array and its
// expected count of refusals relies on there being 16 entries.
const GS kAll[] = {GS::none, GS::mainMenu, GS::carBuild, GS::startGame, GS::gameRuning, GS::pause,
                   GS::pilotDown, GS::fuelEmpty, GS::restart, GS::restartFromCheckpoint, GS::criticalAltitude,
                   GS::finish, GS::returnToGame, GS::timeIsOwer, GS::startLoadingMenu, GS::roverBuilderMenu};

// States the filter a second time, independently of the setter, so the two must be changed
// together. Setting the same state again is refused; after that the rules concern the three ways a
// run breaks off (pilot down, fuel empty, critical altitude) and what may come before or after
// them.
bool Refused(GS from, GS to) {
  auto in = [](GS x, std::initializer_list<GS> s) { return std::find(s.begin(), s.end(), x) != s.end(); };
  if (to == from) return true;
  // One direction only: fuel running out cannot replace a lost pilot or critical altitude, while
  // the reverse changes are accepted.
  if (to == GS::fuelEmpty && in(from, {GS::pilotDown, GS::criticalAltitude})) return true;
  // Once a run has finished or is restarting, a late failure must not overwrite that.
  if (in(from, {GS::finish, GS::restart}) && in(to, {GS::pilotDown, GS::fuelEmpty, GS::criticalAltitude})) return true;
  if (in(to, {GS::pause, GS::finish}) && in(from, {GS::pilotDown, GS::fuelEmpty, GS::criticalAltitude})) return true;
  return false;
}

// Writes the stored values directly, past the filter and without an event, so any pair can be set
// up. The previous state becomes none, which is how the test sees that a refused change left it
// alone.
void ForceState(GS s) {
  CoreData::gameStateCache() = s;
  CoreData::lastGameStateCache() = GS::none;
}
}  // namespace

// Every pair of states: the refused ones change nothing and raise nothing; the rest are
// stored, remember the previous state and raise the event once.
TEST_F(CoreStateTest, GameStateFilterTable) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  int raised = 0;
  subs += CoreData::GameStateChanged().Subscribe([&] { ++raised; });
  int refusedPairs = 0;
  for (GS from : kAll) {
    for (GS to : kAll) {
      ForceState(from);
      // Cleared for each pair, so the count covers a single change.
      raised = 0;
      CoreData::setGameState(to);
      if (Refused(from, to)) {
        ++refusedPairs;
        EXPECT_EQ(CoreData::gameState(), from) << ToString(from) << " -> " << ToString(to);
        EXPECT_EQ(CoreData::lastGameState(), GS::none) << ToString(from) << " -> " << ToString(to);
        EXPECT_EQ(raised, 0) << ToString(from) << " -> " << ToString(to);
      } else {
        EXPECT_EQ(CoreData::gameState(), to) << ToString(from) << " -> " << ToString(to);
        EXPECT_EQ(CoreData::lastGameState(), from);
        EXPECT_EQ(raised, 1);
      }
    }
  }
  // 16 pairs of equal states, 2 for fuel empty after another failure, 2 x 3 for failures after
  // finish or restart, and 2 x 3 for pause or finish after a failure. The groups do not overlap,
  // so 30 of the 256 pairs are refused.
  EXPECT_EQ(refusedPairs, 16 + 2 + 6 + 6);
  // A few of the accepted changes called out by name.
  ForceState(GS::fuelEmpty);
  CoreData::setGameState(GS::pilotDown);
  EXPECT_EQ(CoreData::lastGameState(), GS::fuelEmpty);
  ForceState(GS::finish);
  CoreData::setGameState(GS::pause);
  EXPECT_EQ(CoreData::gameState(), GS::pause);
}

// The event carries no state, so listeners read the current one. Listener a changes it while the
// first raise is still under way; that second raise runs through a and b before the first one
// reaches b. So b hears twice and sees gameRuning both times, never startGame.
TEST_F(CoreStateTest, NestedChangeFromAListenerCompletesFirst) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  std::vector<std::string> seen;
  subs += CoreData::GameStateChanged().Subscribe([&] {
    seen.push_back(std::string("a:") + ToString(CoreData::gameState()));
    if (CoreData::gameState() == GS::startGame) CoreData::setGameState(GS::gameRuning);
  });
  subs += CoreData::GameStateChanged().Subscribe([&] { seen.push_back(std::string("b:") + ToString(CoreData::gameState())); });
  CoreData::setGameState(GS::startGame);
  EXPECT_EQ(seen, (std::vector<std::string>{"a:startGame", "a:gameRuning", "b:gameRuning", "b:gameRuning"}));
  EXPECT_EQ(CoreData::lastGameState(), GS::startGame);
}

TEST_F(CoreStateTest, IsGameStateOneOfTheseTestsBits) {
  CoreData::setGameState(GS::pause);
  // The states are single bits, so several can be joined into one mask; pause matches because its
  // bit is in it.
  EXPECT_TRUE(CoreData::IsGameStateOneOfThese(static_cast<int>(GS::pause) | static_cast<int>(GS::finish)));
  EXPECT_FALSE(CoreData::IsGameStateOneOfThese({GS::finish, GS::mainMenu}));
}

TEST_F(CoreStateTest, ModesAreMadeOnceAndDevHasNone) {
  // Some ids have no mode object and give null, so a caller that looks up by id has to be ready
  // for that.
  EXPECT_EQ(CoreData::GameModes::get(CoreData::GameModeId::Dev), nullptr);
  EXPECT_EQ(CoreData::GameModes::get(CoreData::GameModeId::GTournament), nullptr);
  EXPECT_EQ(CoreData::GameModes::get(CoreData::GameModeId::Normal), &CoreData::GameModes::Normal());
  EXPECT_EQ(CoreData::GameModes::get(CoreData::GameModeId::Dailychallenge), &CoreData::GameModes::DailyChallenges());
  EXPECT_EQ(CoreData::gameMode(), &CoreData::GameModes::None());
  for (auto id : {CoreData::GameModeId::None, CoreData::GameModeId::Normal, CoreData::GameModeId::SpecialEvent,
                  CoreData::GameModeId::Tournament, CoreData::GameModeId::Moon, CoreData::GameModeId::Dailychallenge})
    EXPECT_EQ(CoreData::GameModes::get(id)->Id(), id);
}

TEST_F(CoreStateTest, CurrentLevelIsMadeOnFirstRead) {
  EXPECT_TRUE(CoreData::CurrentLevelIsNull());
  LevelParam& a = CoreData::CurrentLevel();
  EXPECT_FALSE(CoreData::CurrentLevelIsNull());
  // Compares addresses: the second read must return the same object, or changes made through the
  // first reference would be lost.
  EXPECT_EQ(&a, &CoreData::CurrentLevel());
}

TEST_F(CoreStateTest, SpinsAreReadOnceClampedAndSaved) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  // Stored before the first read, because only that read looks at the preferences; later reads use
  // the value in memory.
  Engine::Prefs::SetInt("SpinsRemains", 4);
  int raised = 0;
  subs += CoreData::OnSpinsAvailableChanged().Subscribe([&] { ++raised; });
  EXPECT_EQ(CoreData::SpinsAvailable(), 4);
  EXPECT_EQ(raised, 1) << "the first read raises although nothing changed";
  EXPECT_EQ(CoreData::SpinsAvailable(), 4);
  EXPECT_EQ(raised, 1);
  CoreData::setSpinsAvailable(-3);
  EXPECT_EQ(CoreData::SpinsAvailable(), 0);
  // The default of -1 tells a stored 0 from a missing key, so this proves that the limited value
  // was saved.
  EXPECT_EQ(Engine::Prefs::GetInt("SpinsRemains", -1), 0);
  EXPECT_EQ(raised, 2);
}

TEST_F(CoreStateTest, VideoBonusTable) {
  struct Row {
    CurrencyType currency;
    int coins;
    bool doubleEvent;
    int expected;
  };
  // With the coefficient of 0.5, 250 coins give 125 and the bonus is 150; 300 coins give exactly
  // 150 and the bonus is 200, so a full step still moves up to the next 50. No coins still earn
  // 100, and the doubling event makes that 200. Crystals give at least 1, tokens and candy
  // nothing, even with the event.
  const Row rows[] = {
      {CurrencyType::COINS, 0, false, 100},    {CurrencyType::COINS, 250, false, 150},
      {CurrencyType::COINS, 300, false, 200},  {CurrencyType::COINS, 0, true, 200},
      {CurrencyType::CRYSTALS, 300, false, 1}, {CurrencyType::CRYSTALS, 500, false, 2},
      {CurrencyType::CRYSTALS, 0, false, 1},   {CurrencyType::TOKENS, 500, false, 0},
      {CurrencyType::CANDY, 500, true, 0},
  };
  CoreDataSocial::GameCoinsRewardvideoCoef() = 0.5f;
  // The test clock stands on the first of a month: an event of that day doubles the bonus.
  auto closing = std::make_shared<GameEvent>(31, Engine::TimeSpan::FromHours(0), "", 0, GameEvent::EventType::None,
                                             GameEvent::EventTarget::None);
  auto doubleAd = std::make_shared<GameEvent>(1, Engine::TimeSpan::FromHours(48), "", 0, GameEvent::EventType::DoubleCount,
                                              GameEvent::EventTarget::Ad);
  for (const Row& r : rows) {
    CoreData::CurrentLevel().Coin = r.coins;
    // The closing event stands in both lists, so the advertisement event is the only difference
    // between the rows.
    GameEventsData::AllGameEvents() = r.doubleEvent ? std::vector{doubleAd, closing} : std::vector{closing};
    EXPECT_EQ(CoreData::GetVideoViewBonus(r.currency), r.expected)
        << "currency " << static_cast<int>(r.currency) << " coins " << r.coins;
  }
}

TEST_F(CoreStateTest, UniqueRoversAndTheHashOfEmptyCells) {
  using CC = CoreData::CarConstructor;
  CC::Zone a{};
  a[0][0] = CC::PartShortInfo(CoreDataShop::PartType::cabin, 0);
  CC::Zone b = a;
  // The grid differs from the first in the angle of a cell that holds no part. Such a cell must
  // not affect the hash, or turning empty space would count as a new rover.
  b[3][7] = CC::PartShortInfo(CoreDataShop::PartType::None, 90);  // an empty cell turned
  CoreData::AddUniqueRover(a);
  CoreData::AddUniqueRover(a);
  CoreData::AddUniqueRover(b);
  EXPECT_EQ(CoreData::GetCountOfDifferentRovers(), 1);
  // Adding a real part does change the hash, so the count rises to 2.
  CC::Zone c = a;
  c[0][2] = CC::PartShortInfo(CoreDataShop::PartType::wheel_base, 0);
  CoreData::AddUniqueRover(c);
  EXPECT_EQ(CoreData::GetCountOfDifferentRovers(), 2);
}

TEST_F(CoreStateTest, ClearingTheDesignReplacesTheGrid) {
  using CC = CoreData::CarConstructor;
  CC::ConstructionZone()[1][1] = CC::PartShortInfo(CoreDataShop::PartType::box_base, 0);
  // Setting the flag to false leaves the grid alone; only true empties it. Each check calls
  // ConstructionZone() again and so sees the grid that is current after the setter.
  CC::setPreloadedRoverZoneIsClear(false);
  EXPECT_TRUE(CC::ConstructionZone()[1][1].has_value());
  CC::setPreloadedRoverZoneIsClear(true);
  EXPECT_FALSE(CC::ConstructionZone()[1][1].has_value());
  EXPECT_TRUE(CC::PreloadedRoverZoneIsClear());
}

TEST_F(CoreStateTest, TimeScaleLockedDuringAnAdvertisement) {
  CoreDataOptions::setGameTimeScale(0.5f);
  EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 0.5f);
  CoreDataOptions::setLockTimeScaleByAD(true);
  // A change made under the lock is dropped, so the scale remains 0.5 and has to be set again once
  // the lock is off.
  CoreDataOptions::setGameTimeScale(1.f);
  EXPECT_FLOAT_EQ(CoreDataOptions::GameTimeScale(), 0.5f);
  CoreDataOptions::setLockTimeScaleByAD(false);
  // Brings the engine-wide time scale back to normal.
  CoreDataOptions::setGameTimeScale(1.f);
}

TEST_F(CoreStateTest, InstallTimeIsWrittenOnceAndTheSpanIsNeverNegative) {
  auto clock = std::make_shared<Engine::ManualClock>();
  Engine::Clocks::Set(clock);
  // The first call fixes the install time and stores it as decimal text; the later call, an hour
  // on, must return the same ticks.
  std::uint64_t t0 = CoreData::InstallDataTicks();
  EXPECT_EQ(Engine::Prefs::GetString("InstallDataTime"), std::to_string(t0));
  clock->AdvanceSeconds(3600);
  EXPECT_EQ(CoreData::InstallDataTicks(), t0);
  EXPECT_NEAR(CoreData::TimeAfterInstallSeconds(), 3600, 1e-6);
  clock->AdvanceSeconds(-7200);  // the clock was set back before the install
  // The clock now stands one hour before the install, a difference of -3600 seconds, and the span
  // is given as its absolute value.
  EXPECT_NEAR(CoreData::TimeAfterInstallSeconds(), 3600, 1e-6);
  Engine::Log::Capture cap;
  // Text that is not a number must lead to an error line and a usable, non-zero time instead of a
  // failure.
  Engine::Prefs::SetString("InstallDataTime", "garbage");
  EXPECT_GT(CoreData::InstallDataTicks(), 0u);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "InstallData"));
}

namespace {
// Writes down which callback the seasonal pass chose for the event and whether it was passed as
// active before. The log belongs to the test and must outlive the event.
struct RecordingEvent : SpecialEventItem {
  std::vector<std::string>* log;
  RecordingEvent(std::string name, std::int64_t start, std::int64_t end, std::vector<std::string>* l) : log(l) {
    EventName = std::move(name);
    StartTime = start;
    EndTime = end;
  }
  void EventIsNotEvenStarted() override { log->push_back(EventName + ":notStarted"); }
  void EventIsActive(bool was) override { log->push_back(EventName + ":active" + (was ? "(was)" : "")); }
  void EventJustEnded(bool was) override { log->push_back(EventName + ":ended" + (was ? "(was)" : "")); }
  void EventHasAlreadyPassed() override { log->push_back(EventName + ":passed"); }
};
}  // namespace

TEST_F(CoreStateTest, SeasonalEventPassWithoutNetworkTimeKeepsTheStoredSet) {
  std::vector<std::string> log;
  const std::int64_t now = Engine::Clocks::UtcNowTicks();
  // One day in ticks of 100 nanoseconds: 86,400 seconds times 10,000,000.
  const std::int64_t day = 864'000'000'000;
  // By date, the first event has yet to start and the second ended five days ago. Without network
  // time the dates are not consulted: the stored one is still treated as active, and the future
  // one gets no callback at all.
  CoreDataShop::SpecialEvents() = {std::make_shared<RecordingEvent>("future", now + day, now + 2 * day, &log),
                                 std::make_shared<RecordingEvent>("stored", now - 10 * day, now - 5 * day, &log)};
  Engine::PrefsArray::SetStringArray("ActiveSpecialEventNames", {"stored"});
  ASSERT_FALSE(NTP::IsOk());
  CoreData::FindSpecialEvent();
  EXPECT_EQ(log, (std::vector<std::string>{"stored:active(was)"}));
  EXPECT_EQ(CoreData::ActiveSpecialEvents(), (std::vector<std::string>{"stored"}));
  EXPECT_EQ(Engine::PrefsArray::GetStringArray("ActiveSpecialEventNames"), (std::vector<std::string>{"stored"}));
  // The static list would otherwise keep events that point to this test's local log.
  CoreDataShop::SpecialEvents().clear();
}

// The lottery switch is the lottery's own; the recording switch announces its changes; the first
// launch date writes only a new value.
TEST_F(CoreStateTest, OptionSwitchesAndTheFirstLaunchDate) {
  EXPECT_TRUE(CoreDataOptions::lotteryEnabled()) << "the lottery's built-in switch";
  int lotteryChanges = 0;
  auto lotterySub = CoreDataOptions::lotteryEnabledWasChanged().Subscribe([&] { ++lotteryChanges; });
  CoreDataOptions::setLotteryEnabled(false);
  EXPECT_FALSE(MiniGame::LotteryPoolData::LotteryEnabled());
  EXPECT_EQ(lotteryChanges, 1);
  // Written through the lottery's own reference and read back through the options, which shows
  // that both names lead to one flag.
  MiniGame::LotteryPoolData::LotteryEnabled() = true;
  EXPECT_TRUE(CoreDataOptions::lotteryEnabled());

  int recordingChanges = 0;
  auto recordingSub = CoreDataOptions::videoRecordingFlagWasChanged().Subscribe([&] { ++recordingChanges; });
  CoreDataOptions::setVideoRecordingFlag(false);
  EXPECT_EQ(recordingChanges, 1);
  EXPECT_FALSE(CoreDataOptions::videoRecordingFlag());

  const Engine::DateTime first(2026, 3, 4, 5, 6, 7, 0, Engine::DateTimeKind::Utc);
  CoreData::MainData::setFirstLaunchDate(first);
  // The revision tells whether a write took place. Comparing the text alone would not show that an
  // equal value had been written again.
  const auto written = Engine::Prefs::Revision("FirstLaunchDate");
  EXPECT_NE(written, 0u);
  CoreData::MainData::setFirstLaunchDate(first);
  EXPECT_EQ(Engine::Prefs::Revision("FirstLaunchDate"), written) << "an equal value is not written again";
  CoreData::MainData::setFirstLaunchDate(first.AddDays(1));
  EXPECT_NE(Engine::Prefs::Revision("FirstLaunchDate"), written);
  EXPECT_EQ(CoreData::MainData::FirstLaunchDate(), first.AddDays(1));
}
