// The main thread's inbox: results of other threads run at one place of the frame, in the order
// their work was started, with the worker's log lines; in lockstep they come at the frame after
// their work started however long it takes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/inbox.h"
#include "platform/log.h"
#include "platform/time.h"

using namespace Engine;

namespace {

constexpr float kInboxStep = 0.02f;

class InboxTest : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override {
    Inbox::SetLockstep(false);
    Runtime::Reset();
  }
  static Runtime& rt() { return Runtime::Get(); }
};

// Records which frame phase saw the results.
struct Seer : Component {
  std::vector<std::string>* log = nullptr;
  void FixedUpdate() override { log->push_back("fixed"); }
  void Update() override { log->push_back("update"); }
};

}  // namespace

TEST_F(InboxTest, ResultsRunAtTheStartOfTheNextFrameInTheOrderTheirWorkStarted) {
  std::vector<std::string> log;
  auto* seer = CreateGameObject("seer")->AddComponent<Seer>();
  seer->log = &log;
  rt().Frame(kInboxStep);
  log.clear();

  Inbox::Promise first = Inbox::Expect();
  Inbox::Promise second = Inbox::Expect();
  // The second finishes first, on its own thread; the first later, on another.
  std::thread([p = std::move(second), &log]() mutable { p.Deliver([&log] { log.push_back("second"); }); }).join();
  std::thread([p = std::move(first), &log]() mutable {
    Log::Deferred lines;
    Log::Warning("first worked");
    p.Deliver([&log] { log.push_back("first"); }, lines.Take());
  }).join();
  Inbox::Post([&log] { log.push_back("posted"); });
  EXPECT_TRUE(log.empty()) << "nothing runs on the worker or before the frame";
  EXPECT_EQ(Inbox::Ready(), 3);

  Log::Capture cap;
  rt().Frame(kInboxStep);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "posted", "fixed", "update"}));
  ASSERT_EQ(cap.Lines().size(), 1u);
  EXPECT_EQ(cap.Lines()[0].text, "first worked");
  EXPECT_EQ(Inbox::Ready(), 0);
}

TEST_F(InboxTest, AFailingResultIsLoggedAndTheOthersStillRun) {
  int ran = 0;
  Inbox::Post([] { throw std::runtime_error("bad reply"); });
  Inbox::Post([&] { ++ran; });
  Log::Capture cap;
  rt().Frame(kInboxStep);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Inbox.Drain : a result raised: bad reply"));
}

TEST_F(InboxTest, LockstepWaitsForWorkStartedInAnEarlierFrame) {
  Inbox::SetLockstep(true);
  std::vector<int> frames;
  std::atomic<bool> release{false};
  Inbox::Promise p = Inbox::Expect();
  std::thread slow([p = std::move(p), &frames, &release]() mutable {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    p.Deliver([&frames] { frames.push_back(static_cast<int>(Time::frameCount())); });
  });
  const auto before = Time::frameCount();
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    release = true;
  });
  rt().Frame(kInboxStep);  // waits for the slow worker
  slow.join();
  releaser.join();
  EXPECT_EQ(frames, (std::vector<int>{static_cast<int>(before + 1)}));

  // A promise dropped undelivered (work cancelled) is not waited for.
  {
    Inbox::Promise dropped = Inbox::Expect();
    std::thread([d = std::move(dropped)]() mutable { d = Inbox::Promise(); }).join();
  }
  EXPECT_EQ(Inbox::Outstanding(), 0);
  rt().Frame(kInboxStep);

  // Work delivered quickly during a frame's drain still waits for the next frame.
  std::vector<std::string> order;
  Inbox::Post([&] {
    Inbox::Promise q = Inbox::Expect();
    std::thread([q = std::move(q), &order]() mutable { q.Deliver([&order] { order.push_back("started in drain"); }); })
        .join();
    order.push_back("posted");
  });
  rt().Frame(kInboxStep);
  EXPECT_EQ(order, (std::vector<std::string>{"posted"}));
  rt().Frame(kInboxStep);
  EXPECT_EQ(order, (std::vector<std::string>{"posted", "started in drain"}));
}

TEST_F(InboxTest, LockstepGivesUpOnAResultThatNeverComesAndSaysSo) {
  Inbox::SetLockstep(true, 20);
  Inbox::Promise held = Inbox::Expect();
  Log::Capture cap;
  rt().Frame(kInboxStep);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "did not come within 20 ms"));
}

TEST_F(InboxTest, AResetDropsWhatBelongedToTheOldRun) {
  int ran = 0;
  Inbox::Promise old = Inbox::Expect();
  Inbox::Post([&] { ++ran; });
  Runtime::Reset();
  EXPECT_EQ(Inbox::Ready(), 0);
  EXPECT_EQ(Inbox::Outstanding(), 0);
  old.Deliver([&] { ran += 10; });  // a worker of the old run finishing late
  rt().Frame(kInboxStep);
  EXPECT_EQ(ran, 0);
}
