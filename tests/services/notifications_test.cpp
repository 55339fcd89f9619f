// Local notifications: the stored ids, the stand-in scheduler, what the planner plans from the
// game's data, and the spin clock it asks for the next free spin.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/scenes/Scenes.h"
#include "core/config/CoreDataConfigLoader.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "core/time/NTP.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "minigames/roulette/Sectors.h"
#include "minigames/roulette/SpinTime.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "platform/scenes.h"
#include "platform/services.h"
#include "economy/events/GameEventsData.h"
#include "economy/events/SpecialEventItem.h"
#include "progression/events/XmasCollection.h"
#include "services/NotificationManager.h"
#include "support/GameFixture.h"
#include "time/TimeServer.h"
#include "ui/presets/Presets.h"
#include "ui/text/TextPresets.h"

using namespace DH;
using Engine::DateTime;
using Engine::DateTimeKind;

namespace {

// The defaults let a test name just a day, meaning midnight, or a day and an hour. The kind is
// Local, so the ticks of the result count local time and have to be shifted before they can set a
// UTC clock.
DateTime Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateTime(y, mo, d, h, mi, s, 0, DateTimeKind::Local);
}

// Tests set the time with SetNow, run the planner, then compare two views of the outcome: the
// stored ids through Ids and the scheduler's entries through Planned. Both must agree, since an id
// left in only one of them would block or lose a later notification.
class NotificationTest : public Testing::GameTest {
 protected:
  // The device's clock at a local time (the zone is UTC+2).
  void SetNow(DateTime local) {
    // ManualClock takes UTC ticks, so the zone's 7200 seconds come off first: 18:30 local is
    // stored as 16:30 UTC. The offset is fixed, with no summer time, so expected delays across the
    // end of March need no correction.
    clock = std::make_shared<Engine::ManualClock>(local.Ticks() - 7200 * Engine::kTicksPerSecond, 7200, "EET");
    Engine::Clocks::Set(clock);
  }
  void TearDown() override {
    // The list is reached through a static accessor and does not belong to the fixture, so a
    // test's events are dropped here before the base class tears the game down.
    CoreDataShop::SpecialEvents().clear();
    GameTest::TearDown();
  }
  // Reads the stored id list, not the scheduler, and keeps its order, so most tests can compare it
  // with a literal vector.
  static std::vector<std::string> Ids() { return NotificationManager::GetAllReceivedNotifiactionID(); }
  // Returns null when the scheduler holds no such id. The pointer refers to the scheduler's own
  // entry, so read it before the next call that plans or cancels.
  static const Engine::PlannedNotification* Planned(const std::string& id) {
    for (const auto& n : Engine::LocalNotifications::Planned())
      if (n.id == id) return &n;
    return nullptr;
  }
  std::shared_ptr<Engine::ManualClock> clock;
};

}  // namespace

// A second request for a known id is dropped whole: "A" keeps its text "first" and its 5 seconds,
// and neither "again" nor 9 replaces them. To change a notification, cancel its id first.
TEST_F(NotificationTest, AnIdIsPlannedOnceInOrderAndCancelledByItsId) {
  NotificationManager::SetOnesNotification("A", "first", 5);
  NotificationManager::SetOnesNotification("B", "second", 7);
  NotificationManager::SetOnesNotification("A", "again", 9);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"A", "B"}));
  ASSERT_TRUE(Planned("A"));
  EXPECT_EQ(Planned("A")->text, "first");
  EXPECT_DOUBLE_EQ(Planned("A")->delaySeconds, 5);
  // Cancelling an id that was never planned must leave the other two alone.
  NotificationManager::CancelNotificationBuId("C");
  EXPECT_EQ(Ids().size(), 2u);
  NotificationManager::CancelNotificationBuId("A");
  EXPECT_EQ(Ids(), (std::vector<std::string>{"B"}));
  EXPECT_FALSE(Planned("A"));
  // Clearing keeps only empty entries of the stored array.
  Engine::PrefsArray::SetStringArray("NotificationIds", {"", "B", "Moon"});
  // Of the three stored ids only "B" is really scheduled. Clearing also has to cope with "Moon",
  // which the scheduler does not know, and still empty the schedule.
  NotificationManager::ClearReceivedLocalNotifications();
  EXPECT_EQ(Ids(), (std::vector<std::string>{""}));
  EXPECT_TRUE(Engine::LocalNotifications::Planned().empty());
  // No expectation follows these three calls; the test only requires that they can be made and
  // return.
  NotificationManager::ClearApplicationBage();
  NotificationManager::InitRemoteNotification();
  NotificationManager::userNotificationCheckSetting();
}

// The first planner run has nothing to work from and must plan nothing. Alarms and a running timer
// are then added, so each id that appears can be traced to one of them.
TEST_F(NotificationTest, TheBuiltInDataPlansOnlyAttemptsAndTheDailyChallenge) {
  SetNow(Local(2026, 3, 14, 18, 30));
  NotificationManager::UpdateLocalNotifications();
  EXPECT_TRUE(Ids().empty()) << "no attempt recharges, no timer runs, December 2014 is past";

  // Two alarms that differ only in their final number share one notification, "MoonAttempts". Its
  // delay is the longer of the two, 1500 seconds and not 600.
  GlobalTimeCounter::AddNewAlarm("MoonAttempts1", 600, false);
  GlobalTimeCounter::AddNewAlarm("MoonAttempts2", 1500, false);
  // The timer needs its target before it runs. With 100 seconds gone, the expected delay is 86400
  // - 100 + 46800 = 133100 seconds, which is 13 hours after the timer ends.
  auto& daily = GlobalTimeCounter::GetOrCreateTimer("DailyChallengeTimer");
  daily.target = TimerPresets::DailyChallengeTimer;
  daily.Run(100);
  NotificationManager::UpdateLocalNotifications();
  NotificationManager::UpdateLocalNotifications();  // twice without clearing: each id once
  auto ids = Ids();
  // Sorted because the order in which the planner visits its sources is not part of what is
  // checked here.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"DailyChallengeTimer", "MoonAttempts"}));
  EXPECT_NEAR(Planned("MoonAttempts")->delaySeconds, 1500, 1) << "when the last attempt is back";
  EXPECT_EQ(Planned("MoonAttempts")->text, TextPresets::Get(TextPresets::All_daily_challenge_attempts_restored_Good_luck));
  EXPECT_NEAR(Planned("DailyChallengeTimer")->delaySeconds, 86400 - 100 + 46800, 1);

  // The attempts' notification goes once no attempt recharges any more.
  GlobalTimeCounter::DeleteAlarm("MoonAttempts1");
  GlobalTimeCounter::DeleteAlarm("MoonAttempts2");
  // A planner run also withdraws: with both alarms gone the stored id disappears without an
  // explicit cancel, while the timer's id stays.
  NotificationManager::UpdateLocalNotifications();
  EXPECT_EQ(Ids(), (std::vector<std::string>{"DailyChallengeTimer"}));
}

// Each row gives a moment, the day whose notification must be chosen and the seconds until 10:00
// on that day. The 10:00 must lie strictly after now, so a clock at exactly 10:00 moves on to the
// next day.
TEST_F(NotificationTest, GameEventDaysAtTheNextTenOClock) {
  struct Case {
    DateTime now;
    int plannedDay;
    double delay;
  };
  // From 09:59 on the 14th there are 60 seconds to the same day's 10:00. From noon on 31 March
  // there are 22 hours, 79200 seconds, and the id carries day 1, not 32.
  const Case cases[] = {
      {Local(2026, 3, 14, 10, 0, 0), 15, 86400},  // at 10:00 sharp: tomorrow's
      {Local(2026, 3, 14, 9, 59, 0), 14, 60},
      {Local(2026, 3, 31, 12, 0, 0), 1, 22 * 3600},  // tomorrow is the 1st of April
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now.ToString());
    // Every row starts from a reset game, so an id planned by the previous row cannot satisfy or
    // spoil the next one. The clock and the texts are set after the reset.
    Testing::ResetGame();
    SetNow(c.now);
    // All three days get a text in every row, so the single expected id shows that the planner
    // picks by date and not by which texts exist.
    for (int day : {1, 14, 15}) GameEventsData::AllGameEventNotifications()[day] = "EVENT_NO_DESCRIPTION";
    NotificationManager::UpdateLocalNotifications();
    EXPECT_EQ(Ids(), (std::vector<std::string>{"GameEvent_" + std::to_string(c.plannedDay)}));
    EXPECT_NEAR(Planned(Ids()[0])->delaySeconds, c.delay, 1);
  }
}

// Events repeat by day of the month. The first half looks from 3 March, when days 10 and 20 are
// still ahead; the second looks from 15 March, when day 10 has passed.
TEST_F(NotificationTest, ComingGameEventsInThisMonthOrTheNext) {
  using T = GameEvent::EventType;
  using G = GameEvent::EventTarget;
  GameEventsData::AllGameEvents() = {std::make_shared<GameEvent>(10, Engine::TimeSpan::FromHours(24), "EVENT_NO_DESCRIPTION", 0, T::DoubleCount, G::Ad), std::make_shared<GameEvent>(20, Engine::TimeSpan::FromHours(24), "EVENT_NO_DESCRIPTION", 0, T::Discount25, G::Upgrade),
              std::make_shared<GameEvent>(31, Engine::TimeSpan::FromHours(24), "EVENT_NO_DESCRIPTION", 0, T::None, G::None)};
  GameEventsData::AllGameEventNotifications()[10] = "EVENT_NO_DESCRIPTION";
  GameEventsData::AllGameEventNotifications()[20] = "EVENT_NO_DESCRIPTION";
  SetNow(Local(2026, 3, 3, 12, 0));
  // Three events are in the list but two come back: the one on day 31, with type and target None,
  // is not among them.
  ASSERT_EQ(GameEventsData::GetNextGameEvents(1).size(), 2u);
  EXPECT_EQ(GameEventsData::GetNextGameEvents(1)[0]->DayActivated(), 10);
  NotificationManager::UpdateLocalNotifications();
  EXPECT_EQ(Ids(), (std::vector<std::string>{"GameEvent_10", "GameEvent_20"}));
  // From 3 March 12:00 to 10 March 10:00 is seven days less two hours: 166 hours, or 597600
  // seconds.
  EXPECT_NEAR(Planned("GameEvent_10")->delaySeconds, (7 * 24 - 2) * 3600, 1);

  Testing::ResetGame();
  // The reset has thrown away the three events above, so the list is filled again below before the
  // second half can use it.
  ASSERT_EQ(GameEventsData::AllGameEvents().size(), 1u) << "a fresh game has the built-in schedule again";
  EXPECT_TRUE(GameEventsData::GetNextGameEvents(2).empty());
  GameEventsData::AllGameEvents() = {std::make_shared<GameEvent>(10, Engine::TimeSpan::FromHours(24), "EVENT_NO_DESCRIPTION", 0, T::DoubleCount, G::Ad),
                                     std::make_shared<GameEvent>(20, Engine::TimeSpan::FromHours(24), "EVENT_NO_DESCRIPTION", 0, T::Discount25, G::Upgrade),
                                     std::make_shared<GameEvent>(31, Engine::TimeSpan::FromHours(24), "EVENT_NO_DESCRIPTION", 0, T::None, G::None)};
  // Only day 10 gets a text this time. Day 20 is still ahead on 15 March, yet without a text it is
  // not announced.
  GameEventsData::AllGameEventNotifications()[10] = "EVENT_NO_DESCRIPTION";
  SetNow(Local(2026, 3, 15, 12, 0));
  NotificationManager::UpdateLocalNotifications();
  EXPECT_EQ(Ids(), (std::vector<std::string>{"GameEvent_10"}));
  // Day 10 rolls over to 10 April at 10:00, which is 25 days and 22 hours away, or 2239200
  // seconds.
  EXPECT_NEAR(Planned("GameEvent_10")->delaySeconds, (Local(2026, 4, 10, 10) - Local(2026, 3, 15, 12)).TotalSeconds(), 1)
      << "a day already past comes next month";
}

// Three events differ in one respect each: one is still to come, one has no text and one has
// already begun. Only the first may be announced.
TEST_F(NotificationTest, SeasonalEventsAnnounceTheirStartDay) {
  SetNow(Local(2026, 12, 1, 12, 0));
  auto coming = std::make_shared<SpecialEventItem>();
  coming->EventName = "Winter";
  // The event opens at 18:00, but its notification is due at 10:01 on that day, so only the date
  // of StartTime decides. From 1 December 12:00 that is 94 hours and one minute, 338460 seconds.
  coming->StartTime = Local(2026, 12, 5, 18).Ticks();
  coming->EndTime = Local(2026, 12, 20).Ticks();
  coming->NotificationText = "EVENT_NO_DESCRIPTION";
  // Copying the item, not the pointer, lets the name and text change without touching the first
  // event.
  auto silent = std::make_shared<SpecialEventItem>(*coming);
  silent->EventName = "Quiet";
  silent->NotificationText.clear();
  auto begun = std::make_shared<SpecialEventItem>(*coming);
  begun->EventName = "Begun";
  // Midnight today is twelve hours before the test's clock, so this start is past although its day
  // is not over.
  begun->StartTime = Local(2026, 12, 1, 0).Ticks();
  CoreDataShop::SpecialEvents() = {coming, silent, begun};
  NotificationManager::UpdateLocalNotifications();
  EXPECT_EQ(Ids(), (std::vector<std::string>{"GameSpecialEvent_Winter"}));
  EXPECT_NEAR(Planned("GameSpecialEvent_Winter")->delaySeconds, (Local(2026, 12, 5, 10, 1) - Local(2026, 12, 1, 12)).TotalSeconds(), 1);
}

// The first planner run has neither the event nor its gift count and must stay silent. The second
// has both and plans two notifications, and the last shows what removes them.
TEST_F(NotificationTest, ChristmasBoxAndFreeTokens) {
  SetNow(Local(2016, 12, 20, 15, 0));
  CurrencyManager::GetCurrency(CurrencyType::TOKENS).SetBalance(40);
  NotificationManager::UpdateLocalNotifications();
  EXPECT_TRUE(Ids().empty()) << "the collection has not shown yet";
  XmasCollection::setAllGiftCount(12);
  auto xmas = std::make_shared<SpecialEventItem>();
  xmas->EventName = "Xmas2016";
  xmas->StartTime = Local(2016, 12, 12).Ticks();
  xmas->EndTime = Local(2016, 12, 28, 23, 59).Ticks();
  CoreDataShop::SpecialEvents() = {xmas};
  // The event needs its dates in the list above and its name among the active ones. Writing the
  // cache directly makes it active without going through the game's own check.
  CoreData::activeSpecialEventsCache() = std::make_unique<std::vector<std::string>>(std::vector<std::string>{"Xmas2016"});
  NotificationManager::UpdateLocalNotifications();
  EXPECT_EQ(Ids(), (std::vector<std::string>{"Xmas2016Notifiction1", "Xmas2016Notifiction2"}));
  EXPECT_DOUBLE_EQ(Planned("Xmas2016Notifiction1")->delaySeconds, 300);
  EXPECT_NEAR(Planned("Xmas2016Notifiction2")->delaySeconds, 18 * 3600, 1) << "tomorrow at 09:00";
  // On the last day there is no tomorrow of the event; all boxes open: no box reminder.
  Testing::ResetGame();
  // The event ends at 23:59 on this day, so 09:00 tomorrow falls outside it and the second
  // notification has no place.
  SetNow(Local(2016, 12, 28, 15, 0));
  CoreDataShop::SpecialEvents() = {xmas};
  CoreData::activeSpecialEventsCache() = std::make_unique<std::vector<std::string>>(std::vector<std::string>{"Xmas2016"});
  CurrencyManager::GetCurrency(CurrencyType::TOKENS).SetBalance(80);
  XmasCollection::setAllGiftCount(12);
  // The number of gifts now equals the full count of 12, which rules out the first notification as
  // well.
  XmasCollection::setNumberOfGifts(12);
  NotificationManager::UpdateLocalNotifications();
  EXPECT_TRUE(Ids().empty());
}

// The planner cannot judge spins by the device clock alone. Called without network time, it
// remembers to plan when the time arrives, and that wait must fire once only.
TEST_F(NotificationTest, TheFreeSpinWaitsForNetworkTimeAndIsPlannedOnce) {
  const DateTime now = Local(2026, 5, 1, 14, 0);
  SetNow(now);
  // The server answers with the device's own moment in UTC, 14:00 local as 12:00, so network and
  // device time agree and the expected delay is exact.
  Testing::TimeServer server([&](const std::vector<std::uint8_t>&) {
    return Testing::TimeServer::Reply(DateTime(now.Ticks() - 7200 * Engine::kTicksPerSecond, DateTimeKind::Utc));
  });
  NTP::settings().ntpPort = server.port();
  NTP::settings().receiveTimeoutMs = 2000;
  // The last grant was at noon; the schedule gives a spin at 05:00 every day.
  Engine::Prefs::SetString("PrevTimeSpin", Local(2026, 5, 1, 12).ToString());
  Engine::Prefs::SetString("PrevTimeOffsetSpin", "02:00:00");  // the device's zone
  Engine::CreateGameObject("NTP")->AddComponent<NTP>();
  rt().Frame(1.f / 60.f);
  ASSERT_FALSE(NTP::IsOk());
  NotificationManager::UpdateLocalNotifications();
  EXPECT_TRUE(Ids().empty()) << "without network time nothing about spins yet";
  NTP::RequestDate();
  ASSERT_TRUE(Testing::FramesUntil([] { return NTP::IsOk(); }));
  // No planner call stands between the answer and this check: the id comes from the wait that the
  // earlier run left behind.
  EXPECT_EQ(Ids(), (std::vector<std::string>{"SpinsRemains"}));
  EXPECT_NEAR(Planned("SpinsRemains")->delaySeconds, 15 * 3600, 2) << "tomorrow at 05:00";
  NotificationManager::CancelNotificationBuId("SpinsRemains");
  NTP::RequestDate();
  // IsOk has been true since the first answer and cannot mark the second, so the test waits for
  // the request itself to end.
  ASSERT_TRUE(Testing::FramesUntil([] { return !NTP::Instance()->Requesting(); }));
  EXPECT_TRUE(Ids().empty()) << "the wait ended with the first answer";
  // With network time known the planner plans at once; with every spin there, nothing.
  NotificationManager::UpdateLocalNotifications();
  EXPECT_EQ(Ids(), (std::vector<std::string>{"SpinsRemains"}));
  // With the count at its maximum no further spin can be granted, and the run also removes the id
  // planned just before.
  CoreData::setSpinsAvailable(MiniGame::MiniGames::MaxCountOfSpins());
  NotificationManager::UpdateLocalNotifications();
  EXPECT_TRUE(Ids().empty());
}

TEST_F(NotificationTest, GoingToTheBackgroundReplansThroughTheBoot) {
  Content::RegisterScenes();
  // The replaced starter does nothing and returns false, so the boot in this test does not depend
  // on a real configuration request.
  CoreDataConfigLoader::requestStarter() = [] { return false; };
  SetNow(Local(2026, 3, 14, 18, 30));
  Engine::SceneManager::LoadScene("MainLoader");
  rt().RunFrames(3);
  // The stale id has no alarm behind it. It must be gone after the pause, which shows that the old
  // list is cleared and not merely added to.
  Engine::PrefsArray::SetStringArray("NotificationIds", {"Stale"});
  GlobalTimeCounter::AddNewAlarm("MoonAttempts1", 600, false);
  // The test never calls the planner itself; the pause has to reach it through the objects that
  // the boot scene created.
  rt().SendApplicationPause(true);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"MoonAttempts"}));
  ASSERT_TRUE(Planned("MoonAttempts"));
}

// ---------------------------------------------------------------------------------------------
TEST(SpinClock, CountsTheScheduledMomentsBetweenTheGrantAndNow) {
  Testing::ResetGame();
  // Only the time of day in these entries matters: they are dated 2000, yet they apply to every
  // day between the grant and now.
  const std::vector<DateTime> s{Local(2000, 1, 1, 9), Local(2000, 1, 1, 12), Local(2000, 1, 1, 18), Local(2000, 1, 1, 21)};
  struct Case {
    DateTime prev, now;
    int max, count;
    std::optional<DateTime> next;
  };
  // The grant's moment is left out and now is included: 08:00 to 12:00 counts 9 and 12, while
  // 09:00 to 12:00 counts only 12. The maximum caps the result: 4 January 08:00 to 5 January 23:00
  // holds eight moments, but a limit of 3 gives 3.
  const Case cases[] = {
      {Local(2026, 1, 5, 8), Local(2026, 1, 5, 9), 16, 1, Local(2026, 1, 5, 12)},
      {Local(2026, 1, 5, 8), Local(2026, 1, 5, 11), 16, 1, Local(2026, 1, 5, 12)},
      {Local(2026, 1, 5, 8), Local(2026, 1, 5, 12), 16, 2, Local(2026, 1, 5, 18)},
      {Local(2026, 1, 5, 8), Local(2026, 1, 5, 23), 16, 4, Local(2026, 1, 6, 9)},
      {Local(2026, 1, 5, 9), Local(2026, 1, 5, 9), 16, 0, Local(2026, 1, 5, 12)},
      {Local(2026, 1, 5, 9), Local(2026, 1, 5, 12), 16, 1, Local(2026, 1, 5, 18)},
      {Local(2026, 1, 5, 12), Local(2026, 1, 5, 14), 16, 0, Local(2026, 1, 5, 18)},
      {Local(2026, 1, 5, 14), Local(2026, 1, 5, 18), 16, 1, Local(2026, 1, 5, 21)},
      {Local(2026, 1, 5, 21), Local(2026, 1, 5, 23), 16, 0, Local(2026, 1, 6, 9)},
      {Local(2026, 1, 2, 8), Local(2026, 1, 5, 23), 16, 16, std::nullopt},
      {Local(2026, 1, 4, 8), Local(2026, 1, 5, 23), 3, 3, std::nullopt},
      {Local(2026, 1, 4, 8), Local(2026, 1, 5, 23), 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prev.ToString() + " -> " + c.now.ToString());
    EXPECT_EQ(SpinTime::countOfDataToGiveSpin(s, c.prev, c.now, c.max), c.count);
  }
  // The built-in schedule, 05:00 only.
  Engine::Log::Capture cap;
  // The 05:00 of 1 January lies before the grant and the next is one minute away, so nothing
  // counts. At 05:00 exactly, in the second call below, it does.
  EXPECT_EQ(SpinTime::countOfDataToGiveSpin({Local(2000, 1, 1, 5)}, Local(2026, 1, 1, 6), Local(2026, 1, 2, 4, 59), 3), 0);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Info, "SpinTime.countOfDataToGiveSpin (92d434) : prevTime : 01/01/2026 06:00:00"));
  EXPECT_TRUE(cap.Contains("spins weren't added"));
  EXPECT_EQ(SpinTime::countOfDataToGiveSpin({Local(2000, 1, 1, 5)}, Local(2026, 1, 1, 6), Local(2026, 1, 2, 5), 3), 1);
  EXPECT_TRUE(cap.Contains("Spin were added in :\n01/02/2026 05:00:00"));
  EXPECT_EQ(SpinTime::countOfDataToGiveSpin({}, Local(2026, 1, 1, 6), Local(2026, 1, 9, 5), 3), 0) << "no schedule, no spin";
}

TEST(SpinClock, TheGrantIsReadOnceAndUnreadableValuesGiveNone) {
  Testing::ResetGame();
  EXPECT_FALSE(SpinTime::PrevFreeSpinTime());
  EXPECT_EQ(SpinTime::PrevFreeSpinTimeOffset(), Engine::TimeSpan::Zero());
  Engine::Prefs::SetString("PrevTimeSpin", "yesterday");
  // An unreadable text gives no value, and that failure is not kept: the valid text stored further
  // down is still read.
  EXPECT_FALSE(SpinTime::PrevFreeSpinTime());
  EXPECT_FALSE(SpinTime::GetNextSpinTime());
  EXPECT_EQ(SpinTime::CountOfDateToGiveSpin(), 0);
  Engine::Prefs::SetString("PrevTimeSpin", "01/31/2026 17:05:09");
  Engine::Prefs::SetString("PrevTimeOffsetSpin", "-01:59:59.9950000");
  ASSERT_TRUE(SpinTime::PrevFreeSpinTime());
  EXPECT_EQ(*SpinTime::PrevFreeSpinTime(), Local(2026, 1, 31, 17, 5, 9));
  // The minus sign covers the whole span, fraction included: 7200 seconds less 5 milliseconds, or
  // 50,000 ticks of 100 nanoseconds, and then negated.
  EXPECT_EQ(SpinTime::PrevFreeSpinTimeOffset().Ticks(), -(2 * 3600 * Engine::kTicksPerSecond - 50'000));
  Engine::Prefs::SetString("PrevTimeSpin", "02/01/2026 00:00:00");
  EXPECT_EQ(*SpinTime::PrevFreeSpinTime(), Local(2026, 1, 31, 17, 5, 9)) << "loaded once";
  // A readable grant is not enough; the next spin also needs network time, which this test never
  // provides.
  EXPECT_FALSE(SpinTime::GetNextSpinTime()) << "no network time";
}
