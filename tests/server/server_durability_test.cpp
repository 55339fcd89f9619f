// The server killed with SIGKILL in the middle of a write load, then started again on the same
// database: every write it had answered with 200 is there.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "server/ServerFixture.h"

namespace ServerTest {
namespace {

class ServerDurability : public ServerFixture {};

TEST_P(ServerDurability, EveryAnsweredWriteSurvivesAKill) {
  ServerProcess& server = Start();
  constexpr int kWriters = 8;
  constexpr int kKillAfter = 300;  // answered writes before the kill

  struct Writer {
    std::string device, user, secret;
    int acked = 0;  // the last write answered 200
    std::uint64_t ackedId = 0;
    Json ackedDoc;
  };
  std::vector<Writer> writers(kWriters);
  std::mutex mutex;
  std::condition_variable enough;
  int total = 0;
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    writers[w].device = "durable-dev-" + std::to_string(w);
    writers[w].user = "durable-player-" + std::to_string(w);
    threads.emplace_back([&, w] {
      Writer& me = writers[w];
      Client c(server.port());
      Json doc = SimpleProfile(me.user, me.device);
      for (int k = 1;; ++k) {
        doc["acc_totalCountOfRace"] = k;
        doc["set_SpecialEvents"].push_back("write-" + std::to_string(k));
        Reply r = Sync(c, me.device, doc, me.secret);
        // A 503 stored nothing and asks to try again (a busy database); anything else after the
        // kill is the server gone.
        for (int again = 0; r.status == 503 && again < 50; ++again) r = Sync(c, me.device, doc, me.secret);
        if (r.status != 200) return;
        if (me.secret.empty()) me.secret = r.Text("device_secret");
        doc["service_lastSyncId"] = r.json["last_sync_id"];
        me.acked = k;
        me.ackedId = r.json["last_sync_id"].get<std::uint64_t>();
        me.ackedDoc = doc;
        std::lock_guard<std::mutex> lock(mutex);
        if (++total >= kKillAfter) enough.notify_all();
      }
    });
  }
  {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(enough.wait_for(lock, std::chrono::seconds(60), [&] { return total >= kKillAfter; }))
        << "only " << total << " writes were answered";
  }
  server.Kill9();
  for (auto& t : threads) t.join();
  ASSERT_TRUE(db_->WaitQuiet());

  ServerProcess& again = Start();
  Client c(again.port());
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.device);
    ASSERT_GT(w.acked, 0);
    // The last answered version is the stored one, unless the write in flight at the kill made
    // it to disk after all; then it is the one after.
    const std::string status = Check(c, w.device, w.user, w.ackedId, w.secret).Text("status");
    ASSERT_TRUE(status == "sync" || status == "merge") << status;
    Reply m = Merge(c, w.device, w.ackedDoc, w.user, w.secret);
    ASSERT_EQ(m.status, 200) << m.body;
    Json stored = ProfileOf(m);
    const int count = stored["acc_totalCountOfRace"].get<int>();
    EXPECT_GE(count, w.acked);
    EXPECT_LE(count, w.acked + 1);
    EXPECT_EQ(status == "sync", count == w.acked);
    for (int k = 1; k <= w.acked; ++k) {
      const Json marker = "write-" + std::to_string(k);
      const auto& events = stored["set_SpecialEvents"];
      EXPECT_NE(std::find(events.begin(), events.end(), marker), events.end()) << marker;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Store, ServerDurability, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         BackendParamName);

}  // namespace
}  // namespace ServerTest
