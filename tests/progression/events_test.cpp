// Events are active only within their dates: a monthly game event from its day for its
// duration (by the device's local clock), and the Christmas season of the catalogue between its
// first and its last day (by network time). A daily-challenge event doubles the day's coins.
#include <gtest/gtest.h>

#include <memory>

#include "core/state/CoreData.h"
#include "core/time/NTP.h"
#include "economy/CoreDataShop.h"
#include "platform/datetime.h"
#include "platform/time.h"
#include "economy/events/GameEventsData.h"
#include "economy/events/SpecialEventItem.h"
#include "progression/modes/GameModeChallenges.h"
#include "support/GameFixture.h"
#include "time/TimeServer.h"

namespace DH {
namespace {

using Engine::DateTime;
using Engine::TimeSpan;
using T = GameEvent::EventType;
using G = GameEvent::EventTarget;

DateTime Utc(int y, int mo, int d, int h = 0) { return DateTime(y, mo, d, h, 0, 0, 0, Engine::DateTimeKind::Utc); }

class EventsTest : public Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    clock = std::make_shared<Engine::ManualClock>(Utc(2026, 3, 1, 12).Ticks());
    Engine::Clocks::Set(clock);
  }
  std::shared_ptr<Engine::ManualClock> clock;
};

TEST_F(EventsTest, AGameEventIsActiveFromItsDayForItsDurationOnly) {
  GameEventsData::AllGameEvents() = {
      std::make_shared<GameEvent>(10, TimeSpan::FromHours(24), "EVENT_NO_DESCRIPTION", 0, T::DoubleCount, G::Daily),
      std::make_shared<GameEvent>(20, TimeSpan::FromHours(48), "EVENT_NO_DESCRIPTION", 0, T::Discount25, G::Upgrade),
      std::make_shared<GameEvent>(31, TimeSpan::FromHours(0), "EVENT_NO_DESCRIPTION", 0, T::None, G::None)};
  struct Case {
    int day, hour;
    int active;  // the day of the active event, 0 for none
  } cases[] = {{9, 23, 0},  {10, 0, 10}, {10, 23, 10}, {11, 1, 0}, {19, 12, 0},
               {20, 1, 20}, {21, 23, 20}, {22, 1, 0},  {31, 12, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "day " << c.day << " " << c.hour << ":00");
    clock->SetUtcTicks(Utc(2026, 3, c.day, c.hour).Ticks());
    auto ev = GameEventsData::ActiveGameEvent();
    EXPECT_EQ(GameEventsData::SomeGameEventIsActive(), c.active != 0);
    EXPECT_EQ(ev ? ev->DayActivated() : 0, c.active);
  }

  // While the daily-challenge event runs, a first finish of day 15 pays twice the tier's coins;
  // its XP stays.
  auto& moon = CoreData::GameModes::Moon();
  moon.ChallengeData().setLevelsStatus(std::vector<ChallengeData::ChallengeStatus>(90, ChallengeData::ChallengeStatus::UNLOCKED));
  moon.setChallengeId(15);
  clock->SetUtcTicks(Utc(2026, 3, 10, 12).Ticks());
  moon.ChallengeMissionOnEnable();
  EXPECT_EQ(moon.reward, 400);
  EXPECT_EQ(moon.xpReward, 150);
  clock->SetUtcTicks(Utc(2026, 3, 12, 12).Ticks());
  moon.ChallengeMissionOnEnable();
  EXPECT_EQ(moon.reward, 200);
}

TEST_F(EventsTest, TheBuiltInScheduleNeverActivatesAnEvent) {
  for (int day = 1; day <= 31; ++day) {
    clock->SetUtcTicks(Utc(2026, 1, day, 12).Ticks());
    EXPECT_FALSE(GameEventsData::SomeGameEventIsActive()) << "day " << day;
  }
}

// The Christmas season by network time: not before its first day, active through its last,
// passed after it; the device clock alone changes nothing once network time is known.
TEST_F(EventsTest, TheChristmasSeasonIsActiveOnlyBetweenItsDatesByNetworkTime) {
  Testing::TimeServer server;
  NTP::settings().ntpServer = "127.0.0.1";
  NTP::settings().ntpPort = server.port();
  NTP::settings().receiveTimeoutMs = 2000;
  NTP::settings().firstRetryTimeout = std::chrono::milliseconds(0);
  clock->SetUtcTicks(Utc(2016, 12, 1, 12).Ticks());
  Engine::CreateGameObject("NTP")->AddComponent<NTP>();
  rt().Frame(1.f / 60);
  ASSERT_TRUE(NTP::Instance());
  ASSERT_EQ(CoreDataShop::SpecialEvents().size(), 1u);
  ASSERT_EQ(CoreDataShop::SpecialEvents()[0]->EventName, "Xmas2016");

  struct Case {
    DateTime network;
    bool active;
  } cases[] = {{Utc(2016, 12, 11, 12), false}, {Utc(2016, 12, 12, 12), true}, {Utc(2016, 12, 28, 12), true},
               {Utc(2016, 12, 29, 12), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.network.ToString());
    server.SetReplyMaker([t = c.network](const std::vector<std::uint8_t>&) { return Testing::TimeServer::Reply(t); });
    NTP::RequestDate();
    ASSERT_TRUE(Testing::FramesUntil([] { return !NTP::Instance()->Requesting(); }));
    ASSERT_TRUE(NTP::IsOk());
    CoreData::FindSpecialEvent();
    EXPECT_EQ(CoreData::EventActive("Xmas2016"), c.active);
  }
  EXPECT_TRUE(CoreData::EventCompleted("Xmas2016")) << "the season that ended is stored as passed";
}

}  // namespace
}  // namespace DH
