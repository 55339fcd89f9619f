#pragma once
// A test of the running server over one backend: a fresh database, a trusted games-service key
// and the servers the test starts. The PostgreSQL cases skip, saying why, when no cluster is there.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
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
