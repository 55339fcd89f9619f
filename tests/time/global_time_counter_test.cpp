/*
 * Checks the service that counts alarms, timers and stopwatches, announces new days and keeps its
 * state while the game is in the background, on a clock the tests move by hand. A test starts the
 * service, advances the clock and runs a frame: alarms and timers move by the clock, stopwatches
 * by the frame's game time. Pause, focus, quit and disable messages make the service store its
 * state, and a return loads it and credits the time away. The last fixture adds a time server on
 * its own thread, whose answer corrects the values that wait for network time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/context.h"
#include "core/state/CoreData.h"
#include "core/time/AlarmListner.h"
#include "core/time/GlobalTimeCounter.h"
#include "core/time/NTP.h"
#include "platform/frame_loop.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "progression/modes/ChallengeData.h"
#include "support/GameFixture.h"
#include "time/TimeServer.h"

namespace DH {
namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::LogLevel;
using Engine::Prefs;
using Engine::PrefsArray;
using Timer = GlobalTimeCounter::Timer;
using TimerType = GlobalTimeCounter::TimerType;
using Testing::FramesUntil;
using Testing::TimeServer;

constexpr float kFrame = 1.f / 60.f;
constexpr std::int64_t kLocalOffset = 2 * 3600;  // the device sits two hours east of UTC

// The UTC ticks of a local wall-clock time in that zone.
std::int64_t Local(int y, int mo, int d, int h, int mi = 0, int s = 0) {
  // The zone is ahead of UTC, so the offset is taken off: local midnight on the 10th is 22:00 UTC
  // on the 9th.
  return DateTime(y, mo, d, h, mi, s).Ticks() - kLocalOffset * Engine::kTicksPerSecond;
}

// Goes through GetOrCreateTimer, so an id that is not registered is made here and does not fail
// the test by itself.
const Timer& RegisteredTimer(const std::string& id) { return GlobalTimeCounter::GetOrCreateTimer(id); }

class TimeServiceTest : public Testing::GameTest {
 protected:
  Engine::SubscriptionSet subs;  // the fixture's handlers, ended with the test
  void SetUp() override {
    GameTest::SetUp();
    // Starting at 10:00 local leaves 14 hours to midnight, the 50400 seconds the stored day alarm
    // shows in the deactivation test.
    clock = std::make_shared<Engine::ManualClock>(Local(2026, 3, 10, 10), kLocalOffset, "EET");
    Engine::Clocks::Set(clock);
    Listen();
  }
  // Called before the service starts, so that the reports of its first frame are caught, and again
  // by Restart after the live state has been reset.
  void Listen() {
    subs += GlobalTimeCounter::OnApplicationActive().Subscribe([this](int s) { activeReports.push_back(s); });
    subs += GlobalTimeCounter::NewDayHasCome().Subscribe([this] { ++newDays; });
    subs += GlobalTimeCounter::AlarmActivate().Subscribe([this](const std::string& id) { fired.push_back(id); });
  }
  // Makes the service from a template; its first frame brings the initial active report.
  static void StartService() {
    GlobalTimeCounter::InitGlobalTimeCounter(Engine::Template{"GlobalTimeCounter", [] {
                                                                 auto* go = Engine::CreateGameObject("GlobalTimeCounter");
                                                                 go->AddComponent<GlobalTimeCounter>();
                                                                 return go;
                                                               }});
    rt().Frame(kFrame);
    ASSERT_TRUE(GlobalTimeCounter::Instance());
  }
  // A new process on the same stored settings.
  void Restart() {
    // The stored settings are left alone, so the new service loads what the old one wrote. The
    // recorded reports are cleared to leave only those of the new start.
    Engine::FrameLoop::Reset();
    GameContext::Current().Reset<GlobalTimeCounter::Live>();
    activeReports.clear();
    newDays = 0;
    fired.clear();
    Listen();
    StartService();
  }
  // Stores, moves the clock and loads again without running a frame, so a test can tell what the
  // return itself changes from what the next frame does. Negative seconds set the device clock
  // back.
  void GoAway(double seconds) {
    rt().SendApplicationPause(true);
    clock->AdvanceSeconds(seconds);
    rt().SendApplicationPause(false);
  }

  std::shared_ptr<Engine::ManualClock> clock;
  // 1 for a report of becoming active and 0 for one of going inactive, in the order they came.
  std::vector<int> activeReports;
  int newDays = 0;
  std::vector<std::string> fired;
};

TEST_F(TimeServiceTest, AlarmAndTimerAreCreditedWithAnHourInTheBackground) {
  StartService();
  EXPECT_EQ(activeReports, (std::vector<int>{1}));
  EXPECT_EQ(newDays, 1) << "the very first start announces the day";
  GlobalTimeCounter::AddNewAlarm("chest", 7200, false);
  // The three timers share one target and differ in type alone, so a difference after the return
  // comes from the type.
  GlobalTimeCounter::AddTimer(Timer("daily", TimerType::LocalTime, 10000));
  GlobalTimeCounter::AddTimer(Timer("race", TimerType::OnlyRealtimeTime, 10000));
  GlobalTimeCounter::AddTimer(Timer("event", TimerType::ServerTime, 10000));
  clock->AdvanceSeconds(10);
  rt().Frame(kFrame);
  EXPECT_FLOAT_EQ(GlobalTimeCounter::GetLeftTime("chest"), 7190);

  GoAway(3600);
  EXPECT_EQ(activeReports, (std::vector<int>{1, 0, 1}));
  // The 10 s counted by the frame and the hour away add up: 7200 - 10 - 3600 = 3590 s left on the
  // alarm, and 10 + 3600 = 3610 s on the daily timer.
  EXPECT_NEAR(GlobalTimeCounter::GetLeftTime("chest"), 3590, 0.01);
  EXPECT_NEAR(RegisteredTimer("daily").seconds, 3610, 0.01);
  EXPECT_NEAR(RegisteredTimer("race").seconds, 10, 0.01) << "real-time-only timers get no credit";
  EXPECT_NEAR(RegisteredTimer("event").seconds, 10, 0.01) << "network timers wait for network time";
  EXPECT_TRUE(GlobalTimeCounter::PendingNetworkCorrection());
  EXPECT_EQ(newDays, 1);
  EXPECT_TRUE(fired.empty());
  ASSERT_EQ(GlobalTimeCounter::ActiveTimers().size(), 3u);
  EXPECT_EQ(GlobalTimeCounter::ActiveTimers()[0]->Id, "daily") << "the stored order is kept";

  // Away longer than the alarm: it fires on the first frame after the return, not before.
  GoAway(3600);
  // 3590 - 3600 = -10: the alarm has run out, but it stays registered until a frame counts it and
  // fires it.
  EXPECT_TRUE(GlobalTimeCounter::AlarmIsActive("chest"));
  EXPECT_LT(GlobalTimeCounter::GetLeftTime("chest"), 0);
  EXPECT_TRUE(fired.empty());
  rt().Frame(kFrame);
  EXPECT_EQ(fired, (std::vector<std::string>{"chest"}));
  EXPECT_FALSE(GlobalTimeCounter::AlarmIsActive("chest"));
  // Once fired the alarm is gone, and -1 is what an id without an alarm reads, not an overtime.
  EXPECT_EQ(GlobalTimeCounter::GetLeftTime("chest"), -1);
}

TEST_F(TimeServiceTest, NewDayComesAtLocalMidnightWhileRunningAndAcrossTheBackground) {
  clock->SetUtcTicks(Local(2026, 3, 10, 23, 59, 50));
  StartService();
  EXPECT_EQ(newDays, 1);
  EXPECT_NEAR(GlobalTimeCounter::GetLeftTime("NewDayAlarm"), 10, 0.01);
  clock->AdvanceSeconds(9);
  rt().Frame(kFrame);
  EXPECT_EQ(newDays, 1);
  clock->AdvanceSeconds(2);
  rt().Frame(kFrame);
  EXPECT_EQ(newDays, 2);
  EXPECT_EQ(fired, (std::vector<std::string>{"NewDayAlarm"}));
  // The renewed alarm aims at the coming midnight and not a full day from the firing: at 00:00:01
  // that is 86400 - 1 seconds.
  EXPECT_NEAR(GlobalTimeCounter::GetLeftTime("NewDayAlarm"), 86400 - 1, 0.01);

  // Leave at 23:30 the next evening, come back after midnight: the stored day alarm has run out
  // and the new day is announced on the first frame back.
  clock->SetUtcTicks(Local(2026, 3, 11, 23, 30));
  // Counts the day down to the evening: 86399 - 84599 = 1800 s are left at 23:30, so nothing fires
  // yet. The hour away then takes the alarm to -1800.
  rt().Frame(kFrame);
  GoAway(3600);
  EXPECT_EQ(newDays, 2);
  rt().Frame(kFrame);
  EXPECT_EQ(newDays, 3);
  EXPECT_NEAR(GlobalTimeCounter::GetLeftTime("NewDayAlarm"), 23.5 * 3600, 0.05);

  // A new start on the same day finds the stored day alarm and announces nothing.
  Restart();
  // No pause lies between the last firing and this restart, so the renewed alarm must have reached
  // the store by then. The entry stored at 23:30 would have run out and announced the day once
  // more.
  EXPECT_EQ(newDays, 0);
  EXPECT_NEAR(GlobalTimeCounter::GetLeftTime("NewDayAlarm"), 23.5 * 3600, 0.05);
}

TEST_F(TimeServiceTest, DeactivationStoresItsFormsOnceAndActivationLoadsOnce) {
  StartService();
  // 10.5 and one third show how a fraction is written to the store: as short as it can be, and cut
  // to seven digits.
  GlobalTimeCounter::AddNewAlarm("a", 10.5f, true);
  GlobalTimeCounter::AddNewAlarm("b", 1.0f / 3, false);
  Timer& t = GlobalTimeCounter::AddTimer(Timer("t", TimerType::ServerTime, 120, 2));
  int saves = 0;
  // The save callback runs before the timer is written, so the 7.25 it sets is what the stored
  // entry holds.
  t.OnSaveAction = [&](Timer& self) {
    ++saves;
    self.seconds = 7.25f;
  };
  CoreData::MainData::setTotalGameTimeSeconds(90);
  rt().SendApplicationPause(true);
  EXPECT_EQ(saves, 1);
  // An alarm is stored as id, seconds left and whether it waits for network time.
  EXPECT_EQ(PrefsArray::GetStringArray("AllAlarms"),
            (std::vector<std::string>{"NewDayAlarm/50400/False", "a/10.5/True", "b/0.3333333/False"}));
  // A timer is stored as id, seconds, target and type number; 2 stands for ServerTime.
  EXPECT_EQ(PrefsArray::GetStringArray("AllTimers"), (std::vector<std::string>{"t/7.25/120/2"}));
  auto stored = DateTime::Parse(Prefs::GetString("currentTimeState"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Ticks(), clock->UtcTicks());
  EXPECT_FALSE(Prefs::HasKey("LocalTimeWasValid")) << "no network time was known";
  EXPECT_EQ(Prefs::GetString("GameStopwatch"), "00:01:30");
  EXPECT_FALSE(Prefs::HasUnsavedChanges());

  // A focus loss after the pause stores nothing again.
  PrefsArray::SetStringArray("AllAlarms", {"x/5/False"});
  rt().SendApplicationFocus(false);
  EXPECT_EQ(PrefsArray::GetStringArray("AllAlarms"), (std::vector<std::string>{"x/5/False"}));
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(activeReports, (std::vector<int>{1, 0}));

  rt().SendApplicationPause(false);
  // This alarm exists in memory alone, so finding it after the focus message shows that the store
  // was not loaded over it.
  GlobalTimeCounter::AddNewAlarm("y", 5, false);
  rt().SendApplicationFocus(true);  // already active: no second load
  EXPECT_TRUE(GlobalTimeCounter::AlarmIsActive("x"));
  EXPECT_TRUE(GlobalTimeCounter::AlarmIsActive("y"));
  EXPECT_EQ(activeReports, (std::vector<int>{1, 0, 1}));

  // Quitting and disabling store as well.
  rt().SendApplicationQuit();
  EXPECT_EQ(activeReports, (std::vector<int>{1, 0, 1, 0}));
  // Makes the service active again after the quit, so that disabling it has a change to report.
  rt().SendApplicationPause(false);
  GlobalTimeCounter::Instance()->SetEnabled(false);
  EXPECT_EQ(activeReports, (std::vector<int>{1, 0, 1, 0, 1, 0}));
}

TEST_F(TimeServiceTest, ABadStoredEntryIsDroppedAloneWithAnErrorLine) {
  // The second a repeats an id, b has no number, c has neither true nor false, and d has a field
  // too many. That leaves a, e and f; the flag of f shows that a lower-case true is read too.
  PrefsArray::SetStringArray("AllAlarms", {"a/10/False", "a/20/False", "b/xx", "c/5/maybe", "d/1/2/3", "e/30",
                                           "f/40/true"});
  // Three forms are read: id and target (t2), id, target and a network flag (t3), and id, seconds,
  // target and type (the first t5). The others break one rule each, such as a type out of range
  // (t4), an empty id or a fifth field (t7). t9 is valid: a zero target means a timer that is not
  // due at a set time.
  PrefsArray::SetStringArray("AllTimers", {"t2/120", "t3/120/True", "t4/1/2/7", "t5/3/100/2", "t5/4/100/1",
                                           "/1/2/0", "t6/x/2/0", "t7/1/2/0/9", "t8/120/no", "t9/0/0/0"});
  // Set up before the service starts, because the loading errors are written during the start.
  Engine::Log::Capture cap;
  StartService();
  EXPECT_EQ(GlobalTimeCounter::GetLeftTime("a"), 10) << "the first of two equal ids wins";
  EXPECT_FALSE(GlobalTimeCounter::AlarmIsActive("b"));
  EXPECT_FALSE(GlobalTimeCounter::AlarmIsActive("c"));
  EXPECT_FALSE(GlobalTimeCounter::AlarmIsActive("d"));
  EXPECT_EQ(GlobalTimeCounter::GetLeftTime("e"), 30) << "two fields: no network credit";
  EXPECT_EQ(GlobalTimeCounter::GetLeftTime("f"), 40);
  EXPECT_TRUE(GlobalTimeCounter::AlarmIsActive("NewDayAlarm")) << "the day alarm is still made";
  EXPECT_EQ(cap.Count(LogLevel::Error, "GlobalTimeCounter.LoadAlarms"), 3);
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "Problem of loading alarm item"));

  std::vector<std::string> ids;
  for (const Timer* t : GlobalTimeCounter::ActiveTimers()) ids.push_back(t->Id);
  EXPECT_EQ(ids, (std::vector<std::string>{"t2", "t3", "t5", "t9"}));
  EXPECT_EQ(RegisteredTimer("t2").type, TimerType::LocalTime);
  EXPECT_EQ(RegisteredTimer("t2").target, 120);
  EXPECT_EQ(RegisteredTimer("t2").seconds, 0);
  EXPECT_EQ(RegisteredTimer("t3").type, TimerType::ServerTime);
  EXPECT_EQ(RegisteredTimer("t5").type, TimerType::ServerTime);
  // 3 comes from the first t5 entry; the second one, with 4 seconds, is refused.
  EXPECT_EQ(RegisteredTimer("t5").seconds, 3);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "(2ab584-4-5) Wrong ID, strs.Length:4, str:t4/1/2/7"));
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "GlobalTimeCounter.LoadTimers : a timer with the same id"));
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "(2ab584-4-1) Wrong ID, strs.Length:4, str:/1/2/0"));
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "(2ab584-4-2) Wrong seconds, strs.Length:4, str:t6/x/2/0"));
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "(2ab584-0-0) Wrong Length, str:t7/1/2/0/9"));
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "(2ab584-3-3) Wrong type, strs.Length:3, str:t8/120/no"));
  EXPECT_TRUE(cap.Contains(LogLevel::Info, "(2ab584-0-1) Create new Timer. id:t5, seconds:3, target:100, type:ServerTime"));

  // An id that cannot be stored is left out alone; the others are kept.
  GlobalTimeCounter::AddNewAlarm("bad/id", 5, false);
  rt().SendApplicationPause(true);
  const auto alarms = PrefsArray::GetStringArray("AllAlarms");
  EXPECT_EQ(alarms.size(), 4u);  // a, e, f and the day alarm
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "the id cannot be stored: bad/id"));
}

TEST_F(TimeServiceTest, FramesCountAlarmsAndTimersByTheWallClockAndStopwatchesByGameTime) {
  StartService();
  GlobalTimeCounter::AddNewAlarm("a", 5000, false);
  std::vector<std::string> due;
  Timer first("first", TimerType::LocalTime, 20);
  first.OnTimeHasComeAction = [&](Timer& t) { due.push_back(t.Id); };
  // The copy takes the callback along. The callback is handed the timer that is due, so the copy
  // reports its own id.
  Timer second = first;
  second.Id = "second";
  // A shorter target than the first timer has, but a later place in the list. Both are due in one
  // frame, so the order seen is that of the list and not of the targets.
  second.target = 15;
  GlobalTimeCounter::AddTimer(first);
  GlobalTimeCounter::AddTimer(second);
  GlobalTimeCounter::AddTimer(Timer("forever", TimerType::LocalTime, 0));
  GlobalTimeCounter::AddStopwatch("LevelStopwatch");

  clock->AdvanceSeconds(30);
  rt().Frame(kFrame);
  EXPECT_EQ(due, (std::vector<std::string>{"first", "second"})) << "in list order";
  EXPECT_FALSE(RegisteredTimer("first").IsActive());
  EXPECT_TRUE(RegisteredTimer("first").IsComplete());
  EXPECT_FLOAT_EQ(RegisteredTimer("second").Overtime(), 15);
  // The clock moved 30 s but the frame lasted a sixtieth of a second, and the stopwatch follows
  // the frame.
  EXPECT_FLOAT_EQ(GlobalTimeCounter::GetTimeOfStopwatch("LevelStopwatch"), kFrame);

  // A device clock set back an hour counts as an hour passed, with a warning.
  Engine::Log::Capture cap;
  clock->AdvanceSeconds(-3600);
  rt().Frame(kFrame);
  // The size of the jump counts and not its direction: 5000 - 30 - 3600 = 1370 s are left on the
  // alarm, and the timer stands at 30 + 3600 = 3630 s.
  EXPECT_NEAR(GlobalTimeCounter::GetLeftTime("a"), 5000 - 30 - 3600, 0.01);
  EXPECT_NEAR(RegisteredTimer("forever").seconds, 3630, 0.01);
  EXPECT_TRUE(RegisteredTimer("forever").IsActive()) << "a timer without a target is never due";
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "deltatime:3600"));

  // With the game time scale at 0 the stopwatch stands still; alarms and timers go on.
  Engine::Time::SetTimeScale(0);
  clock->AdvanceSeconds(10);
  rt().Frame(kFrame);
  Engine::Time::SetTimeScale(1);
  // Two frames ran at normal scale, the one after the 30 s and the one after the clock was set
  // back; the third adds nothing.
  EXPECT_FLOAT_EQ(GlobalTimeCounter::GetTimeOfStopwatch("LevelStopwatch"), 2 * kFrame);
  EXPECT_NEAR(GlobalTimeCounter::GetLeftTime("a"), 5000 - 40 - 3600, 0.01);

  // Only the registered object of an id runs.
  Timer loose("loose", TimerType::LocalTime, 10);
  loose.Run();
  EXPECT_FALSE(loose.IsActive());
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "the timer loose is not the registered one"));
  // Registered timers keep their owners' callbacks through a reload.
  Timer& registered = GlobalTimeCounter::GetOrCreateTimer("owned");
  int loads = 0;
  registered.OnLoadAction = [&](Timer&) { ++loads; };
  registered.target = 100;
  registered.type = TimerType::LocalTime;
  registered.Run(5);
  GoAway(50);
  EXPECT_EQ(loads, 1);
  // The load fills the registered object in place, so a reference its owner keeps stays valid. The
  // seconds it was started with count on: 5 + 50 = 55.
  EXPECT_EQ(&GlobalTimeCounter::GetOrCreateTimer("owned"), &registered);
  EXPECT_NEAR(registered.seconds, 55, 0.01);
  EXPECT_TRUE(GlobalTimeCounter::DeleteTimerById("owned"));
  EXPECT_FALSE(GlobalTimeCounter::DeleteTimerById("owned"));
}

// One frame counts alarms, then stopwatches, then timers: what a fired alarm's listener reads of a
// stopwatch is the time before this frame, what a due timer's owner reads includes it.
TEST_F(TimeServiceTest, AFrameCountsAlarmsThenStopwatchesThenTimers) {
  StartService();
  GlobalTimeCounter::AddStopwatch("LevelStopwatch");
  // Gives the stopwatch a reading above zero before the frame under test.
  rt().Frame(kFrame);
  const double before = GlobalTimeCounter::GetTimeOfStopwatch("LevelStopwatch");
  GlobalTimeCounter::AddNewAlarm("a", 1, false);
  Timer t("t", TimerType::LocalTime, 1);
  std::vector<double> seenByAlarm, seenByTimer;
  t.OnTimeHasComeAction = [&](Timer&) { seenByTimer.push_back(GlobalTimeCounter::GetTimeOfStopwatch("LevelStopwatch")); };
  GlobalTimeCounter::AddTimer(t);
  auto sub = GlobalTimeCounter::AlarmActivate().Subscribe(
      [&](const std::string&) { seenByAlarm.push_back(GlobalTimeCounter::GetTimeOfStopwatch("LevelStopwatch")); });
  // Two seconds pass both one-second limits, so the alarm and the timer come due in the same
  // frame.
  clock->AdvanceSeconds(2);
  rt().Frame(kFrame);
  ASSERT_EQ(seenByAlarm.size(), 1u);
  ASSERT_EQ(seenByTimer.size(), 1u);
  EXPECT_DOUBLE_EQ(seenByAlarm[0], before);
  EXPECT_NEAR(seenByTimer[0], before + kFrame, 1e-6);
}

TEST_F(TimeServiceTest, FramesDrawnWhileUnfocusedDoNotCountTheTimeAwayTwice) {
  StartService();
  GlobalTimeCounter::AddNewAlarm("chest", 30, false);
  int due = 0;
  Timer t("bonus", TimerType::LocalTime, 30);
  t.OnTimeHasComeAction = [&](Timer&) { ++due; };
  GlobalTimeCounter::AddTimer(t);
  // A desktop window goes on drawing after it loses focus; the time away is credited once, on
  // return, so nothing fires twice.
  rt().SendApplicationFocus(false);
  // Forty seconds go by in frames, past both 30 s limits, while the service is inactive and must
  // count none of them.
  for (int i = 0; i < 4; ++i) {
    clock->AdvanceSeconds(10);
    rt().Frame(kFrame);
  }
  EXPECT_EQ(due, 0);
  EXPECT_TRUE(fired.empty());
  rt().SendApplicationFocus(true);
  // The time away is credited once, 30 - 40 = -10. Had the frames counted it too, the alarm would
  // be at -50.
  EXPECT_NEAR(GlobalTimeCounter::GetLeftTime("chest"), -10, 0.01);
  EXPECT_NEAR(RegisteredTimer("bonus").seconds, 40, 0.01);
  // The first frame fires both; the second shows that neither fires again.
  rt().Frame(kFrame);
  rt().Frame(kFrame);
  EXPECT_EQ(due, 1);
  EXPECT_EQ(fired, (std::vector<std::string>{"chest"}));
}

TEST_F(TimeServiceTest, DeviceClockSetBackWhileAwayStillCreditsTheTimeAway) {
  StartService();
  GlobalTimeCounter::AddTimer(Timer("local", TimerType::LocalTime, 100000));
  Engine::Log::Capture cap;
  // The clock goes back an hour while the game is away. The size of the step is credited, so the
  // timer gains 3600 s and the log gets a warning.
  GoAway(-3600);
  EXPECT_NEAR(RegisteredTimer("local").seconds, 3600, 0.01);
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "You time traveler"));
}

TEST_F(TimeServiceTest, UptimeCountsOnlyActivePeriods) {
  StartService();
  clock->AdvanceSeconds(100);
  // No frame has run since the clock moved: the uptime is worked out from the clock when it is
  // read.
  EXPECT_EQ(GlobalTimeCounter::GetApplicationUptime(), 100);
  rt().SendApplicationPause(true);
  EXPECT_EQ(Prefs::GetString("Globaltime.ApplicationUptime"), std::to_string(100 * Engine::kTicksPerSecond));
  clock->AdvanceSeconds(50);
  EXPECT_EQ(GlobalTimeCounter::GetApplicationUptime(), 100) << "time away is not uptime";
  rt().SendApplicationPause(false);
  clock->AdvanceSeconds(20);
  // The two active periods add up, 100 + 20, and the 50 s between them stay out.
  EXPECT_EQ(GlobalTimeCounter::GetApplicationUptime(), 120);
}

TEST_F(TimeServiceTest, RelayPassesFiredAlarmsAndNewDaysOn) {
  std::vector<std::string> relayed;
  int checks = 0, relayedDays = 0;
  Engine::Subscription a = AlarmListner::OnAlarmAction().Subscribe([&](const std::string& id) { relayed.push_back(id); });
  Engine::Subscription c = AlarmListner::CheckAlarms().Subscribe([&] { ++checks; });
  Engine::Subscription d = AlarmListner::NewDayHasCome().Subscribe([&] { ++relayedDays; });
  clock->SetUtcTicks(Local(2026, 3, 10, 23, 59, 58));
  ChallengeData::setTodayLiveBoughtCount(2);
  StartService();
  // Made after the service's first frame, so the new day announced at the start does not reach it
  // and the later count is 1, not 2.
  auto* relay = Engine::CreateGameObject("AlarmListner")->AddComponent<AlarmListner>();
  EXPECT_EQ(checks, 0);
  rt().Frame(kFrame);
  EXPECT_EQ(checks, 1) << "on its first frame";
  GlobalTimeCounter::AddNewAlarm("starterPackAlarm", 1, false);
  // Three seconds pass the day alarm, two seconds from its end, and the one-second alarm. The day
  // alarm is relayed first although it ran out later, because it was registered first.
  clock->AdvanceSeconds(3);
  rt().Frame(kFrame);
  EXPECT_EQ(relayed, (std::vector<std::string>{"NewDayAlarm", "starterPackAlarm"}));
  EXPECT_EQ(relayedDays, 1);
  EXPECT_EQ(ChallengeData::TodayLiveBoughtCount(), 0) << "attempts bought today start again";
  EXPECT_EQ(Prefs::GetInt("StarterPackComplete"), 1);
  Engine::Destroy(&relay->gameObject());
  rt().Frame(kFrame);
  GlobalTimeCounter::AddNewAlarm("later", 1, false);
  clock->AdvanceSeconds(2);
  rt().Frame(kFrame);
  // The service itself still fires the alarm; it is the relay that no longer passes it on.
  EXPECT_EQ(fired.back(), "later");
  EXPECT_EQ(relayed.size(), 2u) << "a destroyed relay passes nothing on";
}

// Network time: the validated alarm and the network timer get their credit when the answer
// comes, measured from the network time stored when the game left.
class TimeServiceNetworkTest : public TimeServiceTest {
 protected:
  void SetUp() override {
    TimeServiceTest::SetUp();
    // The gap keeps the two clocks apart, so a value measured from the wrong one is off by 1000 s
    // and cannot pass unnoticed.
    network = clock->UtcTicks() + 1000 * Engine::kTicksPerSecond;  // the network runs 1000 s ahead
    // Runs on the server's thread, which is why the two values it reads are atomic. While held it
    // spins, but it gives up once the server is stopping, since the server's destructor joins this
    // thread.
    server.SetReplyMaker([this](const std::vector<std::uint8_t>&) {
      while (hold && !server.stopping()) std::this_thread::yield();
      return TimeServer::Reply(DateTime(network.load(), DateTimeKind::Utc));
    });
    // The settings are in place before the NTP object is made, so its first request already goes
    // to the test's server.
    NTP::settings().ntpServer = "127.0.0.1";
    NTP::settings().ntpPort = server.port();
    NTP::settings().receiveTimeoutMs = 5000;
    Engine::CreateGameObject("NTP")->AddComponent<NTP>();
  }
  // Lets a held answer go and runs frames until the request has ended, so none is still open when
  // the base fixture is torn down.
  void TearDown() override {
    hold = false;
    FramesUntil([] { return !NTP::Instance() || !NTP::Instance()->Requesting(); });
    TimeServiceTest::TearDown();
  }
  std::atomic<std::int64_t> network{0};
  std::atomic<bool> hold{false};
  // Declared last and so destroyed first: its thread is joined before the values its reply maker
  // reads are gone.
  TimeServer server;
};

TEST_F(TimeServiceNetworkTest, NetworkCreditArrivesWithTheAnswerAndCoversOnlyTheTimeAway) {
  StartService();
  ASSERT_TRUE(FramesUntil([] { return NTP::IsOk(); }));
  EXPECT_TRUE(GlobalTimeCounter::PendingNetworkCorrection()) << "nothing stored yet to measure from";

  GlobalTimeCounter::AddNewAlarm("validated", 500, true);
  GlobalTimeCounter::AddNewAlarm("plain", 500, false);
  GlobalTimeCounter::AddTimer(Timer("server", TimerType::ServerTime, 100000));
  GlobalTimeCounter::AddTimer(Timer("local", TimerType::LocalTime, 100000));
  rt().SendApplicationPause(true);
  auto storedNetwork = DateTime::Parse(Prefs::GetString("LocalTimeWasValid"));
  ASSERT_TRUE(storedNetwork);
  // The time stored on leaving is the network's and not the device's; the credit after the return
  // is measured from it.
  EXPECT_EQ(storedNetwork->Ticks(), NTP::Instance()->DateNow().Ticks());

  // 100 s away; the answer is held back until 3 s after the return.
  hold = true;
  // What the network will say when the answer is let go: 100 s away and 3 s after the return,
  // counted from the stored network time.
  network = storedNetwork->Ticks() + 103 * Engine::kTicksPerSecond;
  clock->AdvanceSeconds(100);
  rt().SendApplicationPause(false);
  // The return makes the earlier answer invalid until a new one comes. Meanwhile the plain alarm
  // and the local timer are credited at once by the device clock, and the other two keep their
  // values.
  EXPECT_FALSE(NTP::IsOk());
  EXPECT_FLOAT_EQ(GlobalTimeCounter::GetLeftTime("validated"), 500);
  EXPECT_FLOAT_EQ(GlobalTimeCounter::GetLeftTime("plain"), 400);
  EXPECT_FLOAT_EQ(RegisteredTimer("server").seconds, 0);
  EXPECT_FLOAT_EQ(RegisteredTimer("local").seconds, 100);
  clock->AdvanceSeconds(3);
  rt().Frame(kFrame);
  // Waiting for the network does not stop the running count: the 3 s since the return are taken
  // off at once, 500 - 3 = 497.
  EXPECT_FLOAT_EQ(GlobalTimeCounter::GetLeftTime("validated"), 497);
  EXPECT_FLOAT_EQ(RegisteredTimer("server").seconds, 3);

  hold = false;
  ASSERT_TRUE(FramesUntil([] { return NTP::IsOk(); }));
  EXPECT_FALSE(GlobalTimeCounter::PendingNetworkCorrection());
  // The network shows 103 s since leaving, and 3 of them were counted by the frame, so 100 are
  // credited: 497 - 100 = 397.
  EXPECT_NEAR(GlobalTimeCounter::GetLeftTime("validated"), 397, 0.01) << "100 s away, 3 s already counted";
  EXPECT_NEAR(RegisteredTimer("server").seconds, 103, 0.01);
  // The plain alarm had its 100 s on return and 3 s from the frame, 500 - 100 - 3 = 397; the
  // answer must not credit it a second time.
  EXPECT_FLOAT_EQ(GlobalTimeCounter::GetLeftTime("plain"), 397);
  EXPECT_FLOAT_EQ(RegisteredTimer("local").seconds, 103);
}

}  // namespace
}  // namespace DH
