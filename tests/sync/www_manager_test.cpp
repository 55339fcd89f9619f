/*
 * Drives the request manager with real HTTP transfers against a server the fixture runs, and
 * checks how requests are queued, retried, timed out, pooled and reported. A request is made
 * first, gets its handlers subscribed, and goes out when a later frame runs, so the tests
 * alternate between stepping frames and waiting for the worker. Two of the server's routes stop at
 * a gate, which lets a test look at transfers while they are held in flight. What the server's
 * handlers record is atomic or guarded by a mutex, because they run beside the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/frame_loop.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/web.h"
#include "platform/web_test_server.h"
#include "sync/www_manager.h"
#include "sync/www_post.h"
#include "support/TransferWait.h"

using DH::WWWManager;
using DH::WWWPost;
using State = DH::WWWPost::PostState;

namespace {

class WWWManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::FrameLoop::Reset();
    // Kept for TearDown, since the web settings are shared and the time-out test shortens one of
    // them.
    saved_ = Engine::Web::GetSettings();
    using TestWeb::Reply;
    using TestWeb::Request;
    server_.Get("/hold", [this](const Request&) {
      // Concurrent requests get different values from the increment, so the largest one recorded
      // is the peak number inside the handler.
      int now = ++inHandler_;
      {
        std::lock_guard lock(mutex_);
        maxInHandler_ = std::max(maxInHandler_, now);
      }
      // A request stays here until the test opens the gate, so the number in flight holds still
      // while it is checked.
      server_.gate().Wait();
      --inHandler_;
      return Reply{.body = "held"};
    });
    server_.Get("/fail", [this](const Request&) {
      ++failHits_;
      return Reply{.status = 500, .body = "broken"};
    });
    server_.Get("/slow", [this](const Request&) {
      ++slowHits_;
      server_.gate().Wait();
      return Reply{.body = "late"};
    });
    // One handler serves GET and POST, so the recorded order of methods and bodies shows how each
    // request was sent.
    auto record = [this](const Request& req) {
      std::lock_guard lock(mutex_);
      methods_.push_back(req.method);
      bodies_.push_back(req.body);
      return Reply{.body = "seen " + req.method};
    };
    server_.Get("/record", record);
    server_.Post("/record", record);
    server_.Start();
  }

  // The client side goes first, so no transfer is still running against the server when that
  // stops. The settings go back once the web layer is down.
  void TearDown() override {
    Engine::FrameLoop::Reset();  // also stops the web layer
    server_.Stop();
    Engine::Web::SetSettings(saved_);
  }

  // Runs frames until the condition holds. Transfers are real, so between frames the loop
  // waits briefly for the worker; the limit only stops a broken build from hanging.
  bool RunFramesUntil(const std::function<bool()>& condition, int limitMs = 20000) {
    // The condition is tested before the first frame, so nothing runs if it already holds. It is
    // tested again right after a frame to skip a needless wait. On a time-out the result is false
    // and the caller's ASSERT ends the test.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Engine::FrameLoop::Frame(1.f / 60.f);
      if (condition()) break;
      DH::Testing::WaitForATransferInFlight(5);
    }
    return true;
  }

  int CountInState(State s) {
    int n = 0;
    // The pool may hold empty references, so each one is tested before its state is read.
    for (auto& ref : WWWManager::Instance()->poolOfPostObjects)
      if (ref && ref->State == s) ++n;
    return n;
  }

  TestWeb::Server server_;
  Engine::Web::Settings saved_;
  std::atomic<int> inHandler_{0};
  std::atomic<int> failHits_{0};
  std::atomic<int> slowHits_{0};
  // Guards the peak count and the two record lists, which the server's handlers write.
  std::mutex mutex_;
  int maxInHandler_ = 0;
  std::vector<std::string> methods_, bodies_;
};

TEST_F(WWWManagerTest, TwentyRequestsKeepAtMostFiveInFlight) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  WWWManager* manager = WWWManager::Instance();
  // Counted by request index and not as one total, so a request reported twice cannot hide another
  // that was lost.
  std::map<int, int> ok, failed;
  for (int i = 0; i < 20; ++i) {
    WWWPost* post = manager->NewPOSTRequest(server_.Url("/hold?i=" + std::to_string(i)));
    subs += post->WWWResponse.Subscribe([&, i](WWWPost*, Engine::WebRequest& www, const WWWPost::SpecialData&) {
      EXPECT_EQ(www.text(), "held");
      ++ok[i];
    });
    subs += post->WWWResponseWithError.Subscribe(
        [&, i](WWWPost*, Engine::WebRequest&, const WWWPost::SpecialData&) { ++failed[i]; });
  }
  EXPECT_EQ(CountInState(State::active), 20);
  EXPECT_EQ(WWWManager::SessionCounter(), 0);  // nothing goes out before the next frame

  Engine::FrameLoop::Frame(1.f / 60.f);
  EXPECT_EQ(WWWManager::SessionCounter(), 5);
  EXPECT_EQ(CountInState(State::inprogress), 5);
  EXPECT_EQ(CountInState(State::active), 15);

  // Waiting for five at the gate makes sure the transfers have reached the server; the session
  // counter alone shows only what the client started.
  ASSERT_TRUE(server_.gate().WaitForWaiters(5));
  // Ten frames with the slots full: none of the 15 waiting requests may start.
  for (int frame = 0; frame < 10; ++frame) Engine::FrameLoop::Frame(1.f / 60.f);
  EXPECT_EQ(inHandler_.load(), 5);
  EXPECT_EQ(WWWManager::SessionCounter(), 5);

  server_.gate().Open();
  ASSERT_TRUE(RunFramesUntil([&] { return ok.size() == 20; }));
  // The map has 20 entries once each request has reported at least once; these frames give a
  // second report the time to show up.
  for (int frame = 0; frame < 5; ++frame) Engine::FrameLoop::Frame(1.f / 60.f);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ok[i], 1) << i;
  EXPECT_TRUE(failed.empty());
  EXPECT_EQ(maxInHandler_, 5);
  EXPECT_EQ(WWWManager::SessionCounter(), 0);
  EXPECT_EQ(CountInState(State::completed), 20);
  // No request had finished while the 20 were being made, so there was no object to reuse.
  EXPECT_EQ(manager->poolOfPostObjects.size(), 20u);
}

TEST_F(WWWManagerTest, FailingPathIsTriedFourTimesAndReportedOnce) {
  Engine::Log::Capture cap;
  WWWManager* manager = WWWManager::Instance();
  const std::string url = server_.Url("/fail");
  int ok = 0, failed = 0;
  std::string error, planet;
  long status = 0;

  // Makes one request and wires both handlers to the test's counters. The subscriptions sit in a
  // shared pair that both handlers capture, so the pair outlives this lambda and the error handler
  // can end them itself. The object is reused further down, and a handler left from the first run
  // could count the second failure twice.
  auto start = [&] {
    // The empty field set makes this a GET, the one method the route is registered for. The
    // planet_id pair is not sent as a field; it comes back to the handler as its data.
    WWWPost* post = manager->NewPOSTRequest(url, WWWManager::PostFields{}, {{"planet_id", "3"}});
    // Callers drop both handlers in whichever one runs.
    auto subs = std::make_shared<std::pair<Engine::Subscription, Engine::Subscription>>();
    subs->first = post->WWWResponse.Subscribe([&, subs](WWWPost*, Engine::WebRequest&, const WWWPost::SpecialData&) {
      ++ok;
    });
    subs->second = post->WWWResponseWithError.Subscribe(
        [&, subs](WWWPost* p, Engine::WebRequest& www, const WWWPost::SpecialData& data) {
          ++failed;
          error = www.error();
          status = www.status();
          planet = data.count("planet_id") ? data.at("planet_id") : "";
          EXPECT_EQ(p->State, State::inprogress);  // the slot is still held while it runs
          subs->first.reset();
          subs->second.reset();
        });
    return post;
  };

  WWWPost* first = start();
  ASSERT_TRUE(RunFramesUntil([&] { return failed == 1; }));
  // More frames after the report, to show that neither a fifth attempt nor a second report
  // follows.
  for (int frame = 0; frame < 10; ++frame) Engine::FrameLoop::Frame(1.f / 60.f);
  EXPECT_EQ(failHits_.load(), 4);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(error, "HTTP error 500 Internal Server Error");
  EXPECT_EQ(status, 500);
  EXPECT_EQ(planet, "3");
  // Each failed attempt writes its own warning, so there are four lines for the single report to
  // the caller.
  EXPECT_EQ(cap.Count(Engine::LogLevel::Warning,
                      "WWWPOST.waitForRequest : Request ERROR HTTP error 500 Internal Server Error " + url),
            4);
  EXPECT_EQ(first->State, State::completed);
  EXPECT_FALSE(first->gameObject().activeSelf());
  EXPECT_EQ(WWWManager::SessionCounter(), 0);

  // The finished object is reused and gets its full retries again.
  WWWPost* again = start();
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->countOfTry, 0);
  ASSERT_TRUE(RunFramesUntil([&] { return failed == 2; }));
  // Four hits from the first run and four from the second: the reused object does not carry its
  // spent tries over.
  EXPECT_EQ(failHits_.load(), 8);
  EXPECT_EQ(manager->poolOfPostObjects.size(), 1u);
}

TEST_F(WWWManagerTest, SlowServerHitsTheTimeOutOnEveryAttempt) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  Engine::Web::Settings s = Engine::Web::GetSettings();
  // The gate stays shut, so an attempt can end only by this limit. Four attempts take about 4 x
  // 150 = 600 ms, far below the 20 s RunFramesUntil allows.
  s.totalTimeoutMs = 150;
  Engine::Web::SetSettings(s);
  int failed = 0;
  std::string error;
  WWWPost* post = WWWManager::Instance()->NewPOSTRequest(server_.Url("/slow"));
  subs += post->WWWResponseWithError.Subscribe([&](WWWPost*, Engine::WebRequest& www, const WWWPost::SpecialData&) {
    ++failed;
    error = www.error();
  });
  ASSERT_TRUE(RunFramesUntil([&] { return failed == 1; }));
  EXPECT_NE(error.find("timed out"), std::string::npos) << error;
  EXPECT_EQ(slowHits_.load(), 4);
  EXPECT_EQ(WWWManager::SessionCounter(), 0);
}

TEST_F(WWWManagerTest, FieldsArePostedFormEncodedAndNoFieldsIsAGet) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  WWWManager* manager = WWWManager::Instance();
  std::vector<std::string> texts;
  std::vector<int> countersSeen;
  auto handler = [&](WWWPost* p, Engine::WebRequest& www, const WWWPost::SpecialData& data) {
    texts.push_back(www.text());
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(p->State, State::inprogress);
    // The slot is given back after the handlers have run, so a handler sees 1 here and not 0.
    countersSeen.push_back(WWWManager::SessionCounter());
  };
  // b is given before a to show that the fields keep their order. The space and the ampersand in
  // the value must be escaped, or the body would read as three fields.
  WWWPost* post = manager->NewPOSTRequest(server_.Url("/record"), WWWManager::PostFields{{"b", "2"}, {"a", "x y&z"}}, {});
  subs += post->WWWResponse.Subscribe(handler);
  ASSERT_TRUE(RunFramesUntil([&] { return texts.size() == 1; }));
  WWWPost* get = manager->NewPOSTRequest(server_.Url("/record"));
  EXPECT_EQ(get, post);  // the finished object is handed out again
  // The first subscription is still held by subs and sits on this same object. Left in place, it
  // would record the GET's reply as well, and texts would go from 1 to 3 without stopping at 2.
  post->WWWResponse.Clear();
  subs += get->WWWResponse.Subscribe(handler);
  EXPECT_EQ(get->gameObject().name(), "www_Post_" + server_.Url("/record"));
  ASSERT_TRUE(RunFramesUntil([&] { return texts.size() == 2; }));

  EXPECT_EQ(texts, (std::vector<std::string>{"seen POST", "seen GET"}));
  EXPECT_EQ(countersSeen, (std::vector<int>{1, 1}));
  std::lock_guard lock(mutex_);
  EXPECT_EQ(methods_, (std::vector<std::string>{"POST", "GET"}));
  EXPECT_EQ(bodies_.at(0), "b=2&a=x%20y%26z");
  EXPECT_EQ(bodies_.at(1), "");
}

TEST_F(WWWManagerTest, InstanceIsFoundInTheSceneOrMadePersistent) {
  WWWManager* made = WWWManager::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject().name(), "DD_WWWManager");
  EXPECT_EQ(made->gameObject().scene()->name(), "DontDestroyOnLoad");
  EXPECT_EQ(WWWManager::Instance(), made);

  // Drops the manager made above, so the next lookup has to find the one placed in a scene.
  Engine::FrameLoop::Reset();
  Engine::GameObject* go = Engine::CreateGameObject("SceneNet");
  WWWManager* placed = go->AddComponent<WWWManager>();
  EXPECT_EQ(WWWManager::Instance(), placed);
  EXPECT_NE(placed->gameObject().scene()->name(), "DontDestroyOnLoad");

  // A request object made but never started is not handed out twice.
  WWWPost* a = placed->getVacantPostObj();
  WWWPost* b = placed->getVacantPostObj();
  EXPECT_NE(a, b);
  EXPECT_EQ(a->State, State::none);
  EXPECT_EQ(a->gameObject().name(), "www_Post");
  EXPECT_EQ(a->transform().parent(), &placed->transform());
}

// Switched off in flight, a request gives its slot back and reports once, as aborted, whether
// its object or only the component is switched off; switching it on again sends nothing more.
TEST_F(WWWManagerTest, ARequestSwitchedOffInFlightReportsOnceAsAborted) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  for (bool wholeObject : {true, false}) {
    SCOPED_TRACE(wholeObject ? "object switched off" : "component switched off");
    WWWPost* post = WWWManager::Instance()->NewPOSTRequest(server_.Url("/hold"));
    int ok = 0, failed = 0;
    std::string error;
    subs += post->WWWResponse.Subscribe([&](WWWPost*, Engine::WebRequest&, const WWWPost::SpecialData&) { ++ok; });
    subs += post->WWWResponseWithError.Subscribe([&](WWWPost*, Engine::WebRequest& www, const WWWPost::SpecialData&) {
      ++failed;
      error = www.error();
    });
    Engine::FrameLoop::Frame(1.f / 60.f);
    ASSERT_EQ(post->State, State::inprogress);
    ASSERT_EQ(WWWManager::SessionCounter(), 1);
    if (wholeObject)
      post->gameObject().SetActive(false);
    else
      post->SetEnabled(false);
    // Checked with no frame in between: the slot is returned and the error reported inside the
    // call that switches the request off, without further tries.
    EXPECT_EQ(WWWManager::SessionCounter(), 0);
    EXPECT_EQ(post->State, State::completed);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(error, "Request aborted");
    // Nothing more: not when the aborted transfer is handed over, not when switched on again.
    server_.gate().Open();
    if (wholeObject)
      post->gameObject().SetActive(true);
    else
      post->SetEnabled(true);
    Engine::FrameLoop::RunFrames(10);
    // Gives the worker up to 200 ms to hand the transfer over; the frames after it would deliver a
    // late result.
    Engine::Web::WaitForCompleted(200);
    Engine::FrameLoop::RunFrames(10);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(WWWManager::SessionCounter(), 0);
    // The object goes back to the pool; its callers' handlers go with them.
    post->WWWResponse.Clear();
    post->WWWResponseWithError.Clear();
  }
}

TEST_F(WWWManagerTest, AThrowingHandlerDoesNotKeepTheSlot) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  Engine::Log::Capture cap;
  WWWPost* post = WWWManager::Instance()->NewPOSTRequest(server_.Url("/record"));
  subs += post->WWWResponse.Subscribe([](WWWPost*, Engine::WebRequest&, const WWWPost::SpecialData&) {
    // The exception must not leave the request in progress, or its slot would stay taken. It ends
    // as an error line in the log.
    throw std::runtime_error("handler broke");
  });
  ASSERT_TRUE(RunFramesUntil([&] { return post->State == State::completed; }));
  EXPECT_EQ(WWWManager::SessionCounter(), 0);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "handler broke"));
}

}  // namespace
