#pragma once
// A test of the running server over one backend: a fresh database, a trusted games-service key
// and the servers the test starts. The PostgreSQL cases skip, saying why, when no cluster is there.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/ServerHarness.h"

namespace ServerTest {

class ServerFixture : public ::testing::TestWithParam<Backend> {
 protected:
  static constexpr const char* kKeyUrl = "https://keys.dunehopper.test/games-service.pem";
  static constexpr const char* kTournament = "/v2/android/tournament";

  void SetUp() override {
    std::string why;
    db_ = TestDatabase::Create(GetParam(), dir_.path(), why);
    if (!db_) GTEST_SKIP() << why;
    std::ofstream(dir_.path() / "trusted.pem") << key_.PublicPem();
  }

  // The settings every test starts from: the test key trusted, no rate limits.
  Json BaseSettings() const {
    Json s = Json::object();
    s["identity"] = {{"trusted_keys", Json::array({{{"url", kKeyUrl}, {"file", "trusted.pem"}}})}};
    s["rate_limits"] = {{"per_address", {{"per_second", 0}}}, {"per_device", {{"per_second", 0}}}};
    return s;
  }

  // Starts one more server on the test's database; fails the test when it does not come up.
  ServerProcess& Start(const Json& settings, const std::string& staticDir = {}) {
    const auto file = dir_.path() / ("settings" + std::to_string(servers_.size()) + ".json");
    std::ofstream(file) << settings.dump(2);
    ServerProcess::Options o;
    o.db = db_->Url();
    o.settingsFile = file.string();
    o.staticDir = staticDir;
    servers_.push_back(std::make_unique<ServerProcess>(o, dir_.path() / ("server" + std::to_string(servers_.size()) + ".log")));
    ServerProcess& s = *servers_.back();
    EXPECT_GT(s.port(), 0) << s.Log();
    return s;
  }
  ServerProcess& Start() { return Start(BaseSettings()); }

  Reply Check(Client& c, const std::string& device, const std::string& user, std::uint64_t lastSyncId,
              const std::string& secret = {}) {
    Fields f = {{"last_sync_id", std::to_string(lastSyncId)}, {"device_id", device}, {"user_id", user}};
    if (!secret.empty()) f.emplace_back("device_secret", secret);
    return c.Post("/v2/android/profile_check", f);
  }
  // An upload as the game sends it: with a proof of the player the profile names, signed anew.
  Reply Sync(Client& c, const std::string& device, const Json& doc, const std::string& secret = {}) {
    return c.Post("/v2/android/profile_sync", SyncFields(device, doc, secret, true));
  }
  // The same from a device that proves nobody.
  Reply SyncWithoutProof(Client& c, const std::string& device, const Json& doc, const std::string& secret = {}) {
    return c.Post("/v2/android/profile_sync", SyncFields(device, doc, secret, false));
  }
  Fields SyncFields(const std::string& device, const Json& doc, const std::string& secret, bool withProof) {
    Fields f = {{"device_id", device}, {"profile", doc.dump()}};
    if (withProof && doc.contains("service_GCUserID") && doc["service_GCUserID"].is_string())
      for (auto& p : key_.Proof(doc["service_GCUserID"].get<std::string>(), kKeyUrl)) f.push_back(p);
    if (!secret.empty()) f.emplace_back("device_secret", secret);
    return f;
  }
  Fields MergeFields(const std::string& device, const Json& doc, const std::string& user, const std::string& secret) {
    Fields f = {{"device_id", device}, {"profile", doc.dump()}};
    for (auto& p : key_.Proof(user, kKeyUrl)) f.push_back(p);
    if (!secret.empty()) f.emplace_back("device_secret", secret);
    return f;
  }
  Reply Merge(Client& c, const std::string& device, const Json& doc, const std::string& user,
              const std::string& secret = {}) {
    return c.Post("/v2/android/profile_merge", MergeFields(device, doc, user, secret));
  }
  // The profile document a merge answers with.
  // Links `kDevices` devices of one player (the first uploads, the others merge), then lets each
  // upload `kWrites` counted races at once, every other device through the second server; a last
  // merge must hold every race exactly once: no upload overwrote another and none was counted twice.
  void UploadTogetherAndCount(ServerProcess& first, ServerProcess& second, const std::string& user, int kDevices,
                              int kWrites) {
    std::vector<std::string> secrets(kDevices);
    std::vector<Json> docs(kDevices);
    {
      Client c(first.port());
      Reply up = Sync(c, "dev-0", SimpleProfile(user, "dev-0"));
      ASSERT_EQ(up.status, 200) << up.body;
      secrets[0] = up.Text("device_secret");
      docs[0] = SimpleProfile(user, "dev-0", up.json["last_sync_id"].get<std::uint64_t>());
      for (int d = 1; d < kDevices; ++d) {
        const std::string dev = "dev-" + std::to_string(d);
        Reply m = Merge(c, dev, SimpleProfile(user, dev), user);
        ASSERT_EQ(m.status, 200) << m.body;
        secrets[d] = m.Text("device_secret");
        docs[d] = ProfileOf(m);
      }
    }
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int d = 0; d < kDevices; ++d) {
      threads.emplace_back([&, d] {
        Client c((d % 2 ? second : first).port());
        const std::string dev = "dev-" + std::to_string(d);
        Json doc = docs[d];
        for (int k = 1; k <= kWrites; ++k) {
          doc["acc_totalCountOfRace"] = doc["acc_totalCountOfRace"].get<int>() + 1;
          Reply r = Sync(c, dev, doc, secrets[d]);
          if (r.status != 200) {
            ++failures;
            ADD_FAILURE() << r.status << " " << r.body;
          }
          // The device keeps the id the server hands back, as the game does.
          else doc["service_lastSyncId"] = r.json["last_sync_id"];
        }
        docs[d] = doc;
      });
    }
    for (auto& t : threads) t.join();
    ASSERT_EQ(failures.load(), 0);

    Client c(second.port());
      Reply final = Merge(c, "dev-0", docs[0], user, secrets[0]);
    ASSERT_EQ(final.status, 200) << final.body;
    EXPECT_EQ(ProfileOf(final)["acc_totalCountOfRace"], kDevices * kWrites);

  }

  static Json ProfileOf(const Reply& r) {
    try {
      return Json::parse(r.Text("profile"));
    } catch (...) {
      return nullptr;
    }
  }

  TempDir dir_;
  std::unique_ptr<TestDatabase> db_;
  IdentityKey key_;
  std::vector<std::unique_ptr<ServerProcess>> servers_;
};

inline std::string BackendParamName(const ::testing::TestParamInfo<Backend>& info) { return BackendName(info.param); }

}  // namespace ServerTest
