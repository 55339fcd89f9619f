/*
 * Exercises the web layer against a server in the same process. A request is carried out by a
 * worker, and its result stays hidden until the test thread calls DeliverCompleted, which marks
 * the request done and runs its callback; PumpUntil repeats that until a condition holds. The
 * server's handlers run on other threads, so data they leave for a test is guarded by a mutex, and
 * a gate holds one reply back for the time-out, abort and shutdown tests.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/web.h"
#include "platform/web_test_server.h"

using Engine::Web;
using Engine::WebForm;
using Engine::WebRequest;
using Engine::WebRequestOptions;

namespace {

// Hands over finished requests until `done` holds. The limit only keeps a broken build from
// hanging; no result depends on it.
bool PumpUntil(const std::function<bool()>& done, int limitMs = 15000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Sleeps up to 50 ms for a finished transfer instead of spinning. The condition is tested
    // again after each delivery, since that is what changes isDone and runs callbacks.
    Web::WaitForCompleted(50);
    Web::DeliverCompleted();
  }
  return true;
}

// Covers each byte value, with zero among them, so a body cut at a zero byte or altered as text
// would show.
std::string AllBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
  return s;
}

class WebRequests : public ::testing::Test {
 protected:
  // The settings are saved first, because tests may change them for the whole process and TearDown
  // puts them back.
  void SetUp() override {
    saved_ = Web::GetSettings();
    using TestWeb::Reply;
    using TestWeb::Request;
    server_.Get("/text", [](const Request&) { return Reply{.body = "hello web"}; });
    server_.Get("/bytes", [](const Request&) {
      return Reply{.body = AllBytes(), .contentType = "application/octet-stream"};
    });
    // Runs on a server thread, so it stores what it received under the lock that the test takes to
    // read it.
    server_.Post("/form", [this](const Request& req) {
      std::lock_guard lock(mutex_);
      formBody_ = req.body;
      formType_ = req.contentType;
      formParams_ = req.params;
      return Reply{.body = "stored"};
    });
    server_.Get("/gone", [](const Request&) { return Reply{.status = 404, .body = "not here"}; });
    // Holds its thread until the gate opens or the wait runs out, so the reply is late without any
    // fixed sleep.
    server_.Get("/slow", [this](const Request&) {
      server_.gate().Wait();
      return Reply{.body = "late"};
    });
    server_.Get("/big", [](const Request&) { return Reply{.body = std::string(2000, 'x')}; });
    // No length up front: the limit has to be enforced while the reply streams in.
    server_.Get("/big-chunked", [](const Request&) {
      return Reply{.body = std::string(2000, 'y'), .chunked = true};
    });
    server_.Get("/echo", [](const Request& req) { return Reply{.body = "echo " + req.Param("i")}; });
    server_.Start();
  }

  // The client shuts down first: its open connections would otherwise keep the server busy while
  // Stop waits for it. The settings come back last, once no request is left.
  void TearDown() override {
    Web::Shutdown();
    server_.Stop();
    Web::SetSettings(saved_);
  }

  TestWeb::Server server_;
  Web::Settings saved_;
  std::mutex mutex_;
  std::string formBody_, formType_;
  std::map<std::string, std::string> formParams_;
};

TEST_F(WebRequests, GetDeliversTextAndBytes) {
  auto text = Web::Get(server_.Url("/text"));
  auto bytes = Web::Get(server_.Url("/bytes"));
  ASSERT_TRUE(PumpUntil([&] { return text->isDone() && bytes->isDone(); }));

  EXPECT_TRUE(text->succeeded());
  EXPECT_EQ(text->error(), "");
  EXPECT_EQ(text->status(), 200);
  EXPECT_EQ(text->text(), "hello web");

  ASSERT_TRUE(bytes->succeeded()) << bytes->error();
  std::string all = AllBytes();
  // The conversion to unsigned bytes maps a char such as -1 to 255, so both sides compare as raw
  // values.
  EXPECT_EQ(bytes->bytes(), std::vector<std::uint8_t>(all.begin(), all.end()));
}

TEST_F(WebRequests, PostSendsFieldsInOrderWithCurlEscaping) {
  WebForm form;
  form.AddField("name", "Ann Lee");
  form.AddField("note", "a&b=c/d \xC3\xA9+%");
  form.AddField("empty", "");
  // A space becomes %20 and not a plus sign, while a real plus becomes %2B. The accented letter is
  // two UTF-8 bytes and is escaped as two groups; an empty field keeps its name and equals sign.
  EXPECT_EQ(form.Encode(), "name=Ann%20Lee&note=a%26b%3Dc%2Fd%20%C3%A9%2B%25&empty=");

  auto post = Web::Post(server_.Url("/form"), form);
  ASSERT_TRUE(PumpUntil([&] { return post->isDone(); }));
  ASSERT_TRUE(post->succeeded()) << post->error();
  EXPECT_EQ(post->method(), WebRequest::Method::Post);
  EXPECT_EQ(post->text(), "stored");

  std::lock_guard lock(mutex_);
  EXPECT_EQ(formBody_, form.Encode());
  EXPECT_EQ(formType_, "application/x-www-form-urlencoded");
  EXPECT_EQ(formParams_["name"], "Ann Lee");
  EXPECT_EQ(formParams_["note"], "a&b=c/d \xC3\xA9+%");
  // Uses count because operator[] would insert a missing key and so hide that the empty field was
  // lost.
  EXPECT_EQ(formParams_.count("empty"), 1u);
}

TEST_F(WebRequests, FailuresGiveAClearErrorText) {
  auto gone = Web::Get(server_.Url("/gone"));
  auto missing = Web::Get(server_.Url("/no-such-path"));
  auto badScheme = Web::Get("ftp://127.0.0.1/file");
  ASSERT_TRUE(PumpUntil([&] { return gone->isDone() && missing->isDone() && badScheme->isDone(); }));

  EXPECT_FALSE(gone->succeeded());
  EXPECT_EQ(gone->status(), 404);
  EXPECT_EQ(gone->error(), "HTTP error 404 Not Found");
  EXPECT_EQ(gone->text(), "not here");  // the body of an error reply is still readable
  EXPECT_EQ(missing->error(), "HTTP error 404 Not Found");
  EXPECT_FALSE(badScheme->error().empty());
  EXPECT_EQ(badScheme->status(), 0);

  // Nothing listens on the port any more.
  std::string url = server_.Url("/text");
  Web::Shutdown();  // closes the kept-alive connections, so the server stops at once
  server_.Stop();
  // A request after Shutdown starts the layer again. With the port closed there is no reply at
  // all, so the status stays 0, as for the bad scheme.
  auto refused = Web::Get(url);
  ASSERT_TRUE(PumpUntil([&] { return refused->isDone(); }));
  EXPECT_FALSE(refused->error().empty());
  EXPECT_EQ(refused->status(), 0);
}

TEST_F(WebRequests, SlowServerHitsTheTimeOut) {
  // Once through the per-request option, once through the default from the settings.
  auto own = Web::Get(server_.Url("/slow"), {}, WebRequestOptions{.totalTimeoutMs = 200});
  // Changes a copy of the current settings, so only the total time-out differs. The first request
  // has its own 200 ms and does not depend on this.
  Web::Settings s = Web::GetSettings();
  s.totalTimeoutMs = 200;
  Web::SetSettings(s);
  auto byDefault = Web::Get(server_.Url("/slow"));
  ASSERT_TRUE(PumpUntil([&] { return own->isDone() && byDefault->isDone(); }));
  for (const auto& r : {own, byDefault}) {
    EXPECT_FALSE(r->succeeded());
    EXPECT_NE(r->error().find("timed out"), std::string::npos) << r->error();
    EXPECT_EQ(r->text(), "");
  }
}

// The limit is inclusive: a body of 2000 bytes passes with a limit of 2000 and is refused with
// 1000. A refused reply leaves no partial text, even when part of it had already streamed in.
TEST_F(WebRequests, OversizedReplyIsRefused) {
  struct Case { const char* path; std::size_t limit; bool refused; };
  const Case cases[] = {
      {"/big", 1000, true},           // length known up front
      {"/big-chunked", 1000, true},   // length only known while streaming
      {"/big", 2000, false},          // exactly at the limit
      {"/big-chunked", 2000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " limit " + std::to_string(c.limit));
    auto r = Web::Get(server_.Url(c.path), {}, WebRequestOptions{.maxReplyBytes = c.limit});
    ASSERT_TRUE(PumpUntil([&] { return r->isDone(); }));
    if (c.refused) {
      EXPECT_EQ(r->error(), "Reply larger than " + std::to_string(c.limit) + " bytes refused");
      EXPECT_EQ(r->text(), "");
    } else {
      EXPECT_TRUE(r->succeeded()) << r->error();
      EXPECT_EQ(r->text().size(), 2000u);
    }
  }
}

TEST_F(WebRequests, CallbacksRunOnlyInsideDeliverCompletedOnTheCallingThread) {
  // True only while the test pumps, so a callback run from another place or at another time fails
  // its own check.
  bool inside = false;
  int calls = 0;
  std::thread::id callbackThread;
  auto onDone = [&](WebRequest& r) {
    ++calls;
    callbackThread = std::this_thread::get_id();
    EXPECT_TRUE(inside);
    EXPECT_TRUE(r.isDone());
    EXPECT_EQ(r.text(), "hello web");
  };
  auto kept = Web::Get(server_.Url("/text"), onDone);
  Web::Get(server_.Url("/text"), onDone);  // a dropped handle still reports

  // A transfer has finished on the worker, yet nothing is visible until the hand-over.
  ASSERT_TRUE(Web::WaitForCompleted(15000));
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(kept->isDone());
  EXPECT_EQ(kept->text(), "");

  inside = true;
  ASSERT_TRUE(PumpUntil([&] { return calls == 2; }));
  inside = false;
  EXPECT_EQ(callbackThread, std::this_thread::get_id());
  EXPECT_TRUE(kept->isDone());
  // Both results were handed over, so another delivery finds none and no callback runs again.
  EXPECT_EQ(Web::DeliverCompleted(), 0);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Web::PendingCount(), 0);
}

TEST_F(WebRequests, ManyConcurrentRequestsEachReportExactlyOnce) {
  // More than the test server's listen backlog, so some connections wait for a TCP retry; the
  // generous time-outs keep a busy machine from turning that wait into a failure.
  constexpr int kCount = 30;
  std::map<int, int> reports;
  std::map<int, std::string> texts;
  WebRequestOptions patient;
  patient.connectTimeoutMs = 60000;
  patient.totalTimeoutMs = 60000;
  for (int i = 0; i < kCount; ++i) {
    Web::Get(
        server_.Url("/echo?i=" + std::to_string(i)),
        [&, i](WebRequest& r) {
          ++reports[i];
          texts[i] = r.succeeded() ? r.text() : r.error();
        },
        patient);
  }
  // Still the full count even if some transfers have finished, because a request stays pending
  // until it is delivered.
  EXPECT_EQ(Web::PendingCount(), kCount);
  ASSERT_TRUE(PumpUntil([&] { return Web::PendingCount() == 0; }, 60000));
  // A few more frames: nothing may come twice.
  for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(Web::DeliverCompleted(), 0);
  ASSERT_EQ(reports.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(reports[i], 1) << i;
    EXPECT_EQ(texts[i], "echo " + std::to_string(i));
  }
}

TEST_F(WebRequests, AbortReportsOnceAsAborted) {
  int calls = 0;
  std::string error;
  auto r = Web::Get(server_.Url("/slow"), [&](WebRequest& done) {
    ++calls;
    error = done.error();
  });
  ASSERT_TRUE(server_.gate().WaitForWaiters(1));  // the transfer is really in flight
  r->Abort();
  // Abort does not report by itself; the result still comes through a delivery, like any other.
  ASSERT_TRUE(PumpUntil([&] { return r->isDone(); }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(error, "Request aborted");
  r->Abort();  // no effect once done
  // Lets the held reply go after the abort, so a late answer has its chance to cause a second
  // report, which must not come.
  server_.gate().Open();
  for (int frame = 0; frame < 3; ++frame) Web::DeliverCompleted();
  EXPECT_EQ(calls, 1);
}

TEST_F(WebRequests, ShutdownDropsUnfinishedRequestsAndTheLayerStartsAgain) {
  int calls = 0;
  auto r = Web::Get(server_.Url("/slow"), [&](WebRequest&) { ++calls; });
  ASSERT_TRUE(server_.gate().WaitForWaiters(1));
  Web::Shutdown();  // returns although the server still holds the reply back
  EXPECT_EQ(Web::PendingCount(), 0);
  EXPECT_EQ(Web::DeliverCompleted(), 0);
  // A dropped request never becomes done and never calls back, so code waiting on isDone would
  // wait for good.
  EXPECT_FALSE(r->isDone());
  EXPECT_EQ(calls, 0);

  auto again = Web::Get(server_.Url("/text"));
  ASSERT_TRUE(PumpUntil([&] { return again->isDone(); }));
  EXPECT_EQ(again->text(), "hello web");
  EXPECT_EQ(calls, 0);
}

// Transfers to a server whose certificate nobody vouches for must fail: peers are verified.
TEST(WebTls, UntrustedCertificateIsRefused) {
  TestWeb::Server tls(TestWeb::Server::Scheme::HttpsSelfSigned);
  tls.Get("/text", [](const TestWeb::Request&) { return TestWeb::Reply{.body = "secret"}; });
  tls.Start();
  // The request must fail before any content is passed on: the error names the certificate and the
  // text stays empty.
  auto r = Web::Get(tls.Url("/text"));
  ASSERT_TRUE(PumpUntil([&] { return r->isDone(); }));
  EXPECT_FALSE(r->succeeded());
  EXPECT_NE(r->error().find("certificate"), std::string::npos) << r->error();
  EXPECT_EQ(r->text(), "");
  Web::Shutdown();
  tls.Stop();
}

}  // namespace
