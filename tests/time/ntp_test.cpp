/*
 * Checks network time from the reply bytes up to the seasonal-event pass that relies on it.
 * Timestamp decoding and the retrying thread operation are tested on their own; the remaining
 * tests drive the NTP component through a shared fixture, which points the NTP settings at a local
 * time server, replaces the device clock with a manual one and collects the announced dates. A
 * typical test gives the server a reply maker, calls RequestDate and runs frames until Requesting
 * turns false, because the request ends while frames run. The outcome is then read from IsOk,
 * IsDateValid, DateNow, the captured log and the server's request count.
 */
#include <gtest/gtest.h>

#include "platform/inbox.h"

#include <atomic>
#include <chrono>
#include <stdexcept>

#include "core/state/CoreData.h"
#include "core/time/NTP.h"
#include "economy/CoreDataShop.h"
#include "platform/prefs_array.h"
#include "economy/events/SpecialEventItem.h"
#include "core/time/ThreadOperationWithRetry.h"
#include "platform/log.h"
#include "support/GameFixture.h"
#include "time/TimeServer.h"

namespace DH {
namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Testing::FramesUntil;
using Testing::TimeServer;

DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return DateTime(y, mo, d, h, mi, s, ms, DateTimeKind::Utc);
}

TEST(NtpTimestamp, SecondsAndFractionGiveTheUtcTimeAcrossTheEraRollover) {
  // The fraction counts 1/2^32ths of a second, so 2147483648 gives 500 ms and 1073741824 gives 250
  // ms. Seconds from kEraPivotSeconds upward belong to the first era and smaller values to the
  // second, which is why the pivot itself lands in 1968 and the value one below it in 2104.
  struct Case {
    std::uint32_t seconds, fraction;
    DateTime expected;
  } cases[] = {
      {3913056000u, 2147483648u, Utc(2024, 1, 1, 0, 0, 0, 500)},
      {3913056000u, 0u, Utc(2024, 1, 1)},
      {0xFFFFFFFFu, 0u, Utc(2036, 2, 7, 6, 28, 15)},  // the last second of the first era
      {0u, 0u, Utc(2036, 2, 7, 6, 28, 16)},           // the counter wraps: the second era
      {100u, 1073741824u, Utc(2036, 2, 7, 6, 29, 56, 250)},
      {NTP::kEraPivotSeconds, 0u, Utc(1968, 1, 20, 3, 14, 8)},
      {NTP::kEraPivotSeconds - 1, 0u, Utc(2104, 2, 26, 9, 42, 23)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    const DateTime t = NTP::FromTimestamp(c.seconds, c.fraction);
    EXPECT_EQ(t.Ticks(), c.expected.Ticks()) << t.ToRoundTripString();
    EXPECT_EQ(t.Kind(), DateTimeKind::Utc);
  }
  // The bytes: transmit seconds at 40..43 and the fraction at 44..47, big-endian.
  auto reply = NTP::ReadReply(TimeServer::Reply(3913056000u, 2147483648u));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->Ticks(), Utc(2024, 1, 1, 0, 0, 0, 500).Ticks());
  // A reply must be exactly 48 bytes: one byte short is refused, and so is a longer one, even
  // though its time fields are all present.
  EXPECT_FALSE(NTP::ReadReply(TimeServer::Reply(3913056000u, 0, 47)));
  EXPECT_FALSE(NTP::ReadReply(TimeServer::Reply(3913056000u, 0, 68)));
  const auto request = NTP::MakeRequest();
  // The request is 48 zero bytes apart from bytes 0 and 2, and the whole buffer is compared, so a
  // stray value anywhere else fails too.
  std::vector<std::uint8_t> expected(48, 0);
  expected[0] = 0x1B;
  expected[2] = 6;
  EXPECT_EQ(request, expected);
}

TEST(ThreadOperationWithRetry, TriesUntilSuccessOrTheRetriesAreSpent) {
  using Op = ThreadOperationWithRetry<int>;
  // The operation is built with two retries, so at most three tries are made. The last two cases
  // spend all three, one by reporting failure and one by throwing.
  struct Case {
    int succeedOnTry;  // 0: never
    bool throws;
    int expectedTries;
    bool expectedSuccess;
  } cases[] = {{1, false, 1, true}, {2, false, 2, true}, {0, false, 3, false}, {0, true, 3, false}};
  for (const auto& c : cases) {
    // Gives every case its own trace number: 10, 20, 0 and 1.
    SCOPED_TRACE(c.succeedOnTry * 10 + c.throws);
    auto calls = std::make_shared<std::atomic<int>>(0);
    // The callback holds its own copy of the case and shares ownership of the counter, so it does
    // not depend on this loop iteration's locals if it is still running when the iteration ends.
    Op op(
        [calls, c]() -> Op::OperationResult {
          // Counting starts at 1, so a succeedOnTry of 0 never matches.
          const int n = ++*calls;
          // An exception counts as a failed try and is retried like any other; it must not escape
          // the operation.
          if (c.throws) throw std::runtime_error("broken");
          return {n == c.succeedOnTry, n * 7};
        },
        2, std::chrono::milliseconds(0));
    // Bounds the wait, so an operation that never finishes fails the assertion below instead of
    // hanging the run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The result is handed over through the main thread's inbox.
    while (!op.IsDone() && std::chrono::steady_clock::now() < end) {
      Engine::Inbox::Drain();
      std::this_thread::yield();
    }
    ASSERT_TRUE(op.IsDone());
    EXPECT_EQ(op.TriesMade(), c.expectedTries);
    EXPECT_EQ(op.Result().IsSuccess, c.expectedSuccess);
    if (c.expectedSuccess) {
      // The value must come from the try that succeeded: success on the second try gives 2 * 7 =
      // 14.
      EXPECT_EQ(op.Result().Result, c.expectedTries * 7);
    }
  }
}

// Fixture for the component tests: a live NTP instance, a local server to answer it and a device
// clock that starts at noon on 1 May 2026.
class NtpTest : public Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    clock = std::make_shared<Engine::ManualClock>(Utc(2026, 5, 1, 12).Ticks());
    Engine::Clocks::Set(clock);
    NTP::settings().ntpServer = "127.0.0.1";
    NTP::settings().ntpPort = server.port();
    NTP::settings().receiveTimeoutMs = 2000;
    // With no first pause, failing requests go through their retries without waiting; the headless
    // test sets a real pause.
    NTP::settings().firstRetryTimeout = std::chrono::milliseconds(0);
    Engine::CreateGameObject("NTP")->AddComponent<NTP>();
    // One frame runs before the instance is expected to exist.
    rt().Frame(kFrame);
    ASSERT_TRUE(NTP::Instance());
    changed = NTP::DateChanged().Subscribe([this](DateTime t) { received.push_back(t); });
  }
  // Lockstep is switched off first, so a test that stopped early in a headless run does not leave
  // it on for the wait below. The null check covers the test that destroys the instance.
  void TearDown() override {
    Engine::Inbox::SetLockstep(false);
    // Let a request still in flight finish against this test's server before it closes.
    FramesUntil([] { return !NTP::Instance() || !NTP::Instance()->Requesting(); });
    GameTest::TearDown();
  }
  // True means the request has ended, whether it succeeded or failed, so callers check IsOk
  // afterwards. It needs a live instance.
  bool WaitForAnswer() {
    return FramesUntil([] { return !NTP::Instance()->Requesting(); });
  }

  static constexpr float kFrame = 1.f / 60.f;
  TimeServer server;
  std::shared_ptr<Engine::ManualClock> clock;
  std::vector<DateTime> received;
  // Declared last and so destroyed first, before the vector its callback writes to.
  Engine::Subscription changed;
};

TEST_F(NtpTest, GoodReplyIsAcceptedOnceAndAgesWithGameTime) {
  const DateTime network = Utc(2026, 5, 1, 12, 0, 42, 500);  // 42.5 s ahead of the device
  server.SetReplyMaker([network](const std::vector<std::uint8_t>&) { return TimeServer::Reply(network); });
  EXPECT_FALSE(NTP::IsOk());
  EXPECT_EQ(NTP::Instance()->DateNow(), DateTime::MinValue()) << "nothing known before the first answer";

  NTP::RequestDate();
  // The request is in flight as soon as RequestDate returns, with no frame in between.
  EXPECT_TRUE(NTP::Instance()->Requesting());
  NTP::RequestDate();  // in flight: ignored
  EXPECT_FALSE(NTP::IsOk());
  ASSERT_TRUE(WaitForAnswer());
  ASSERT_TRUE(NTP::IsOk());
  EXPECT_TRUE(NTP::Instance()->IsDateValid());
  EXPECT_EQ(server.requests(), 1) << "the second request while one was in flight did nothing";
  const auto request = server.lastRequest();
  ASSERT_EQ(request.size(), 48u);
  EXPECT_EQ(request[0], 0x1B);
  EXPECT_EQ(request[2], 6);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_NEAR((received[0] - network).TotalMilliseconds(), 0, 0.001);
  EXPECT_NEAR((NTP::Instance()->DateNow() - network).TotalMilliseconds(), 0, 0.001);

  // The answer ages by game time: one second of frames moves it one second, and nothing moves
  // while the time scale is 0, however far the device clock goes.
  rt().RunFrames(60, kFrame);
  // The tolerance of 0.01 s is shorter than one frame (about 0.017 s), so even a single frame
  // counted too many or too few fails.
  EXPECT_NEAR((NTP::Instance()->DateNow() - network).TotalSeconds(), 1.0, 0.01);
  Engine::Time::SetTimeScale(0);
  clock->AdvanceSeconds(30);
  // Two seconds of frames and 30 s of device time pass here, yet the offset must stay at 1 s, not
  // grow to 3 or 31.
  rt().RunFrames(120, kFrame);
  Engine::Time::SetTimeScale(1);
  EXPECT_NEAR((NTP::Instance()->DateNow() - network).TotalSeconds(), 1.0, 0.01);
  EXPECT_EQ(NTP::DateNowTicks(), NTP::Instance()->DateNow().Ticks());

  // A later request forgets the success until its own answer, but keeps the last date.
  server.SetReplyMaker({});
  // The server is now silent and TearDown waits for this request, so three tries of 20 ms keep
  // that wait short where 2000 ms each would take six seconds.
  NTP::settings().receiveTimeoutMs = 20;
  NTP::RequestDate();
  EXPECT_FALSE(NTP::IsOk());
  EXPECT_TRUE(NTP::Instance()->IsDateValid());
}

TEST_F(NtpTest, BadRepliesFailAfterThreeTriesAndLeaveTheServiceFreeForANewRequest) {
  // The silent case waits out this timeout on all three tries, about 150 ms in total.
  NTP::settings().receiveTimeoutMs = 50;
  const DateTime device = Utc(2026, 5, 1, 12);
  // The warning is matched as part of a line: the last case starts at the comma in mid-line, and
  // the one before it stops ahead of the local seconds. 400 days before 1 May 2026 is 27 March
  // 2025.
  struct Case {
    const char* name;
    Testing::TimeServer::ReplyMaker reply;
    const char* warning;
  } cases[] = {
      {"silence", {}, "NTP.ThreadFunc : udpClient.Receive exception: "},
      {"47 bytes", [](auto&) { return TimeServer::Reply(3913056000u, 0, 47); },
       "NTP.ThreadFunc : udpClient.Receive received 47 bytes, but expected 48"},
      {"68 bytes", [](auto&) { return TimeServer::Reply(3913056000u, 0, 68); },
       "NTP.ThreadFunc : udpClient.Receive received 68 bytes, but expected 48"},
      {"400 days ahead", [device](auto&) { return TimeServer::Reply(device.AddDays(400)); },
       "NTP.ThreadFunc : dates mismatch, local 05/01/2026 12:00:"},
      {"400 days behind", [device](auto&) { return TimeServer::Reply(device.AddDays(-400)); },
       ", remote 03/27/2025 12:00:00"},
  };
  // All cases use the same instance, so each one after the first also shows that the failure
  // before it left the service ready.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Log::Capture cap;
    // The server counts requests across the whole test, so the tries of one case are a difference.
    const int before = server.requests();
    server.SetReplyMaker(c.reply);
    NTP::RequestDate();
    ASSERT_TRUE(WaitForAnswer());
    EXPECT_FALSE(NTP::IsOk());
    // No answer has been accepted yet in this test, so there is no earlier date to keep, and
    // DateChanged has not fired.
    EXPECT_FALSE(NTP::Instance()->IsDateValid());
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(server.requests() - before, 3) << "one try and two retries";
    EXPECT_EQ(cap.Count(Engine::LogLevel::Warning, c.warning), 3);
  }
  // Within the window (364 days off) the answer is taken, and a new request could start at once.
  server.SetReplyMaker([device](auto&) { return TimeServer::Reply(device.AddDays(364)); });
  NTP::RequestDate();
  ASSERT_TRUE(WaitForAnswer());
  EXPECT_TRUE(NTP::IsOk());
  // The single entry also proves that none of the failed requests before it announced a date.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].Ticks(), device.AddDays(364).Ticks());
}

// A headless run follows the frame clock: the pauses between tries (1 s and 2 s) pass as frames
// while the game goes on with the device clock, and the failure comes at the same frame every
// time, with all three tries and their warnings.
TEST_F(NtpTest, InAHeadlessRunThePausesBetweenTriesPassAsFramesWhileTheGameGoesOn) {
  NTP::settings().firstRetryTimeout = std::chrono::milliseconds(1000);
  server.SetReplyMaker([](auto&) { return TimeServer::Reply(3913056000u, 0, 47); });
  Engine::Inbox::SetLockstep(true);
  std::vector<std::int64_t> answeredAt;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Engine::Log::Capture cap;
    const int before = server.requests();
    const std::int64_t start = Engine::Time::frameCount();
    NTP::RequestDate();
    int framesWhileRequesting = 0;
    // The limit of 400 frames lies well beyond the expected 180, so a stuck request ends in a
    // failed check and not an endless loop.
    while (NTP::Instance()->Requesting() && framesWhileRequesting < 400) {
      rt().Frame(kFrame);
      ++framesWhileRequesting;
      // Frame 90 is 1.5 s in: past the first pause, which ends near frame 60, and well before the
      // second ends near frame 180.
      if (framesWhileRequesting == 90) {
        // Between the pauses: the frames went on, the first two tries are made, nothing is known.
        EXPECT_EQ(server.requests() - before, 2);
        EXPECT_FALSE(NTP::IsOk());
        EXPECT_EQ(cap.Count(Engine::LogLevel::Warning, "NTP.ThreadFunc"), 0) << "the lines come with the result";
      }
    }
    EXPECT_FALSE(NTP::Instance()->Requesting());
    EXPECT_FALSE(NTP::IsOk());
    EXPECT_EQ(server.requests() - before, 3);
    EXPECT_EQ(cap.Count(Engine::LogLevel::Warning, "NTP.ThreadFunc : udpClient.Receive received 47 bytes"), 3);
    answeredAt.push_back(Engine::Time::frameCount() - start);
  }
  Engine::Inbox::SetLockstep(false);
  // Three seconds of frames at 60 a second, and the same frame in both runs.
  ASSERT_EQ(answeredAt.size(), 2u);
  // Pauses of 1 s and 2 s are 60 + 120 = 180 frames, with up to three more allowed for handing
  // over the tries and the result.
  EXPECT_GE(answeredAt[0], 180);
  EXPECT_LE(answeredAt[0], 183);
  EXPECT_EQ(answeredAt[0], answeredAt[1]);
}

TEST_F(NtpTest, AHostThatDoesNotResolveEndsTheRequest) {
  Engine::Log::Capture cap;
  NTP::settings().ntpServer = "";
  NTP::RequestDate();
  ASSERT_TRUE(WaitForAnswer());
  EXPECT_FALSE(NTP::IsOk());
  // A failed lookup is retried like a bad reply, with one warning per try, but nothing is sent, so
  // the server sees no request.
  EXPECT_EQ(cap.Count(Engine::LogLevel::Warning, "NTP.ThreadFunc : Dns.GetHostEntry exception: "), 3);
  EXPECT_EQ(server.requests(), 0);
}

TEST_F(NtpTest, RequestsNeedAnEnabledInstance) {
  // The server would give a good answer, so the failures below come from the disabled or absent
  // instance alone.
  server.SetReplyMaker([](auto&) { return TimeServer::Reply(Utc(2026, 5, 1, 12)); });
  NTP::Instance()->SetEnabled(false);
  NTP::RequestDate();
  EXPECT_FALSE(NTP::Instance()->Requesting());
  NTP::Instance()->SetEnabled(true);
  Engine::Destroy(&NTP::Instance()->gameObject());
  rt().Frame(kFrame);
  EXPECT_FALSE(NTP::Instance());
  NTP::RequestDate();  // no instance: nothing happens
  EXPECT_FALSE(NTP::IsOk());
  // Without an instance the static call falls back to the minimum date.
  EXPECT_EQ(NTP::DateNowTicks(), DateTime::MinValue().Ticks());
  EXPECT_EQ(server.requests(), 0);
}


namespace {
// Writes each hook call to a shared log as name:hook, adding "(was)" when the hook is told the
// event was active before. The log is not owned and must outlive the event.
struct LoggingEvent : SpecialEventItem {
  std::vector<std::string>* log;
  LoggingEvent(std::string name, DateTime start, DateTime end, std::vector<std::string>* l) : log(l) {
    EventName = std::move(name);
    StartTime = start.Ticks();
    EndTime = end.Ticks();
  }
  void EventIsNotEvenStarted() override { log->push_back(EventName + ":notStarted"); }
  void EventIsActive(bool was) override { log->push_back(EventName + ":active" + (was ? "(was)" : "")); }
  void EventJustEnded(bool was) override { log->push_back(EventName + ":ended" + (was ? "(was)" : "")); }
  void EventHasAlreadyPassed() override { log->push_back(EventName + ":passed"); }
};
}  // namespace

// With network time the seasonal-event pass measures every event by it (not by the device
// clock), calls each hook as the event stands, and stores the set found active.
TEST_F(NtpTest, SeasonalEventPassWithNetworkTimeCallsEachHookAndStoresTheActiveSet) {
  const DateTime network = Utc(2026, 5, 21, 12);  // twenty days after the device clock
  server.SetReplyMaker([network](const std::vector<std::uint8_t>&) { return TimeServer::Reply(network); });
  NTP::RequestDate();
  ASSERT_TRUE(WaitForAnswer());
  // The pass below is meant to run on network time, so the test stops here if none was obtained.
  ASSERT_TRUE(NTP::IsOk());

  std::vector<std::string> log;
  auto event = [&](const char* name, int startDay, int endDay) {
    return std::make_shared<LoggingEvent>(name, network.AddDays(startDay), network.AddDays(endDay), &log);
  };
  // Days are offsets from network time. "done" is within its dates but already completed, "fresh"
  // starts exactly at the network time, and the second "now" repeats a name, for which one hook
  // call and one stored entry are expected.
  CoreDataShop::SpecialEvents() = {event("done", -1, 1),      event("future", 2, 4),   event("ended", -9, -2),
                                   event("endedUnseen", -9, -3), event("now", -1, 1),  event("now", -5, 5),
                                   event("fresh", -0, 2)};
  CoreData::CompletedSpecialEvents() = {"done"};
  // The set stored by an earlier pass decides the "was" flag: "ended" and "now" were active
  // before, "endedUnseen" and "fresh" were not.
  Engine::PrefsArray::SetStringArray("ActiveSpecialEventNames", {"ended", "now"});
  Engine::Log::Capture cap;
  CoreData::FindSpecialEvent();
  // An event past its end gets the ended hook and then the passed hook, while a completed one gets
  // only passed. The earliest start is 12 May, after the device's 1 May.
  EXPECT_EQ(log, (std::vector<std::string>{"done:passed", "future:notStarted", "ended:ended(was)", "ended:passed",
                                           "endedUnseen:ended", "endedUnseen:passed", "now:active(was)", "fresh:active"}))
      << "the device clock would have found none of them active";
  EXPECT_EQ(CoreData::ActiveSpecialEvents(), (std::vector<std::string>{"now", "fresh"}));
  EXPECT_EQ(Engine::PrefsArray::GetStringArray("ActiveSpecialEventNames"), (std::vector<std::string>{"now", "fresh"}));
  // The line shows the names as stored before this pass replaced them.
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Info, "(88a44-3) CoreData.FindSpecialEvent : activeSpecialEventNames : [ended,now]"));
  EXPECT_TRUE(CoreData::EventActive("now"));
  EXPECT_FALSE(CoreData::EventActive("done"));
  // The events point at the local log, so they must leave the shared list before it goes out of
  // scope.
  CoreDataShop::SpecialEvents().clear();
}

}  // namespace
}  // namespace DH
