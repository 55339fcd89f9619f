// Requests the server must refuse: each gets its 4xx status with a JSON error and leaves every
// row of the database as it was.
#include <gtest/gtest.h>

#include <functional>

#include "server/ServerFixture.h"

namespace ServerTest {
namespace {

class ServerBadRequests : public ServerFixture {};

struct BadCase {
  const char* name;
  int status;
  std::function<Reply(Client&)> send;
};

TEST_P(ServerBadRequests, EachIsRefusedWithItsStatusAndChangesNothing) {
  Json settings = BaseSettings();
  settings["max_body_bytes"] = 64 * 1024;
  ServerProcess& server = Start(settings);
  Client c(server.port());

  // What stands before the bad requests: two linked devices, a result, a used proof.
  Reply upA = Sync(c, "dev-a", SimpleProfile("player-a", "dev-a"));
  ASSERT_EQ(upA.status, 200) << upA.body;
  const std::string secretA = upA.Text("device_secret");
  Reply mergeB = Merge(c, "dev-b", SimpleProfile("player-a", "dev-b"), "player-a");
  ASSERT_EQ(mergeB.status, 200) << mergeB.body;
  const std::string secretB = mergeB.Text("device_secret");
  const std::string seed = std::to_string(c.Post(kTournament, {{"locale", "en"}}).json["Seed"].get<int>());
  auto resultFields = [&](const std::string& user, Fields proof) {
    Fields f = {{"locale", "en"}, {"name", "A"}, {"gc_id", user}, {"result", "1234"}, {"tournament_int_seed", seed},
                {"rover", "[\"1:0|\"]"}, {"skin", "{\"helmet\":3}"}};
    for (auto& p : proof) f.push_back(p);
    return f;
  };
  const Fields usedProof = key_.Proof("player-a", kKeyUrl);
  ASSERT_EQ(c.Post("/v2/android/tournament_result", resultFields("player-a", usedProof)).status, 200);
  const std::string before = db_->Dump();
  ASSERT_NE(before.find("player-a"), std::string::npos) << before;

  auto syncWith = [&](Fields f) { return c.Post("/v2/android/profile_sync", f); };
  auto withProof = [&](Fields f, const Fields& proof) {
    for (auto& p : proof) f.push_back(p);
    return f;
  };
  const std::string docA = SimpleProfile("player-a", "dev-a", 1).dump();
  const std::string salt = RandomText(16);
  std::string deep;
  for (int i = 0; i < 40; ++i) deep += "{\"acc_x\":";
  deep += "1";
  for (int i = 0; i < 40; ++i) deep += "}";
  Fields forgery = key_.Proof("player-b", kKeyUrl);
  forgery[0].second = "player-a";  // a proof of player-b passed off as player-a's
  IdentityKey stranger;

  const BadCase cases[] = {
      {"oversized body", 413,
       [&](Client& k) {
         Json big = SimpleProfile("player-a", "dev-a", 1);
         big["set_SpecialEvents"] = Json::array({std::string(100 * 1024, 'x')});
         return Sync(k, "dev-a", big, secretA);
       }},
      {"broken escape", 400, [&](Client& k) { return k.PostBody("/v2/android/profile_sync", "device_id=%zz&profile=1"); }},
      {"a form of more fields than any the game sends", 400,
       [&](Client& k) {
         std::string body = "last_sync_id=1&device_id=a&user_id=pp";
         for (int i = 0; i < 200; ++i) body += "&f" + std::to_string(i) + "=";
         return k.PostBody("/v2/android/profile_check", body);
       }},
      {"field given twice", 400,
       [&](Client& k) { return k.PostBody("/v2/android/profile_check", "last_sync_id=1&device_id=a&device_id=b&user_id=pp"); }},
      {"sync id not a number", 400, [&](Client& k) { return k.Post("/v2/android/profile_check", {{"last_sync_id", "12a"}, {"device_id", "dev-a"}, {"user_id", "player-a"}, {"device_secret", secretA}}); }},
      {"negative sync id", 400, [&](Client& k) { return k.Post("/v2/android/profile_check", {{"last_sync_id", "-1"}, {"device_id", "dev-a"}, {"user_id", "player-a"}}); }},
      {"missing device id", 400, [&](Client&) { return syncWith({{"profile", docA}}); }},
      {"device id with a control character", 400, [&](Client&) { return syncWith({{"device_id", "dev\x01"}, {"profile", docA}}); }},
      {"player id too short", 400, [&](Client& k) { return Check(k, "dev-z", "x", 0); }},
      {"profile not JSON", 400, [&](Client&) { return syncWith({{"device_id", "dev-a"}, {"profile", "{"}, {"device_secret", secretA}}); }},
      {"profile not an object", 400, [&](Client&) { return syncWith({{"device_id", "dev-a"}, {"profile", "[1,2]"}, {"device_secret", secretA}}); }},
      {"profile nested too deep", 400, [&](Client&) { return syncWith({{"device_id", "dev-a"}, {"profile", deep}, {"device_secret", secretA}}); }},
      {"profile naming no player", 400, [&](Client&) { return syncWith({{"device_id", "dev-a"}, {"profile", "{\"acc_x\":1}"}, {"device_secret", secretA}}); }},
      {"not a form", 415, [&](Client& k) { return k.PostBody("/v2/android/profile_sync", "{}", "application/json"); }},
      {"wrong method", 405, [&](Client& k) { return k.Get("/v2/android/profile_sync"); }},
      {"unknown path", 404, [&](Client& k) { return k.Post("/v2/android/profile_delete", {{"device_id", "dev-a"}}); }},
      {"result not a number", 400,
       [&](Client& k) {
         Fields f = resultFields("player-a", key_.Proof("player-a", kKeyUrl));
         f[3].second = "lots";
         return k.Post("/v2/android/tournament_result", f);
       }},
      {"planet result with a time and a distance", 400,
       [&](Client& k) {
         return k.Post("/v2/android/planet_board_result",
                       withProof({{"planet_id", "2"}, {"result_t", "12.5"}, {"result_m", "100"}}, key_.Proof("player-a", kKeyUrl)));
       }},
      {"rover that is no list of rows", 400,
       [&](Client& k) {
         Fields f = resultFields("player-a", key_.Proof("player-a", kKeyUrl));
         f[5].second = "{\"a\":1}";
         return k.Post("/v2/android/tournament_result", f);
       }},
      {"signature not Base64", 400,
       [&](Client& k) {
         Fields p = key_.Proof("player-a", kKeyUrl);
         p[2].second = "not base64!";
         return k.Post("/v2/android/profile_merge", withProof({{"device_id", "dev-a"}, {"profile", docA}, {"device_secret", secretA}}, p));
       }},
      {"bad signature", 403,
       [&](Client& k) { return k.Post("/v2/android/profile_merge", withProof({{"device_id", "dev-a"}, {"profile", docA}, {"device_secret", secretA}}, forgery)); }},
      {"signed by a key nobody trusts", 403,
       [&](Client& k) {
         return k.Post("/v2/android/profile_merge",
                       withProof({{"device_id", "dev-a"}, {"profile", docA}, {"device_secret", secretA}}, stranger.Proof("player-a", kKeyUrl)));
       }},
      {"key address not in the trusted list", 403,
       [&](Client& k) {
         return k.Post("/v2/android/profile_merge", withProof({{"device_id", "dev-a"}, {"profile", docA}, {"device_secret", secretA}},
                                                              key_.Proof("player-a", "https://attacker.example/key.pem")));
       }},
      {"stale timestamp", 403,
       [&](Client& k) {
         return k.Post("/v2/android/profile_merge", withProof({{"device_id", "dev-a"}, {"profile", docA}, {"device_secret", secretA}},
                                                              key_.Proof("player-a", kKeyUrl, NowMs() - 10 * 60 * 1000, salt)));
       }},
      {"timestamp in the future", 403,
       [&](Client& k) {
         return k.Post("/v2/android/profile_merge", withProof({{"device_id", "dev-a"}, {"profile", docA}, {"device_secret", secretA}},
                                                              key_.Proof("player-a", kKeyUrl, NowMs() + 10 * 60 * 1000, salt)));
       }},
      {"reused salt", 403, [&](Client& k) { return k.Post("/v2/android/tournament_result", resultFields("player-a", usedProof)); }},
      {"no identity proof (what an unsigned game sends)", 401,
       [&](Client& k) {
         return k.Post("/v2/android/profile_merge",
                       {{"device_id", "dev-a"}, {"profile", docA}, {"user_id", "player-a"}, {"public_key_url", ""},
                        {"signature_base_64", ""}, {"salt_base_64", ""}, {"timestamp", "0"}, {"device_secret", secretA}});
       }},
      {"result for another player", 403,
       [&](Client& k) { return k.Post("/v2/android/tournament_result", resultFields("player-b", key_.Proof("player-a", kKeyUrl))); }},
      {"check without the device secret", 401, [&](Client& k) { return Check(k, "dev-a", "player-a", 1); }},
      {"sync without the device secret", 401, [&](Client& k) { return Sync(k, "dev-a", SimpleProfile("player-a", "dev-a", 1)); }},
      {"sync with another device's secret", 403,
       [&](Client& k) { return Sync(k, "dev-a", SimpleProfile("player-a", "dev-a", 1), secretB); }},
      {"merge with another device's secret", 403,
       [&](Client& k) { return Merge(k, "dev-a", SimpleProfile("player-a", "dev-a", 1), "player-a", secretB); }},
  };
  for (const BadCase& k : cases) {
    SCOPED_TRACE(k.name);
    Client fresh(server.port());
    Reply r = k.send(fresh);
    EXPECT_EQ(r.status, k.status) << r.body;
    EXPECT_TRUE(r.json.is_object() && r.json.contains("error") && r.json["error"].is_string()) << r.body;
    EXPECT_EQ(db_->Dump(), before);
  }

  // A header past the limit, sent raw.
  std::string raw = "POST /v2/android/profile_check HTTP/1.1\r\nHost: x\r\nX-Filler: " + std::string(40 * 1024, 'a') +
                    "\r\nContent-Length: 0\r\n\r\n";
  const std::string answer = RawExchange(server.port(), raw);
  EXPECT_EQ(answer.rfind("HTTP/1.1 431", 0), 0u) << answer.substr(0, 200);
  EXPECT_NE(answer.find("\"error\""), std::string::npos);
  // A body past the limit that announces no length (chunked) is cut off at the limit.
  std::string chunked = "POST /v2/android/profile_sync HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                        "Content-Type: application/x-www-form-urlencoded\r\n\r\n";
  for (int i = 0; i < 80; ++i) chunked += "400\r\n" + std::string(1024, 'a') + "\r\n";
  chunked += "0\r\n\r\n";
  const std::string cut = RawExchange(server.port(), chunked);
  EXPECT_EQ(cut.rfind("HTTP/1.1 413", 0), 0u) << cut.substr(0, 200);
  // Bytes that are no HTTP at all.
  const std::string garbage = RawExchange(server.port(), "\x16\x03\x01\x02\x00 hello\r\n\r\n");
  EXPECT_EQ(garbage.rfind("HTTP/1.1 400", 0), 0u) << garbage.substr(0, 200);
  EXPECT_EQ(db_->Dump(), before);

  // The state the refusals left alone still answers as before.
  EXPECT_EQ(Check(c, "dev-a", "player-a", 1, secretA).Text("status"), "merge");
  EXPECT_EQ(c.Post(kTournament, {{"locale", "en"}, {"gc_id", "player-a"}}).json["Position_My"]["Result"], 1234);
}

TEST_P(ServerBadRequests, RateLimitsPerDeviceAndPerAddressAnswer429) {
  Json settings = BaseSettings();
  settings["rate_limits"] = {{"per_device", {{"per_second", 0.01}, {"burst", 3}}},
                             {"per_address", {{"per_second", 0.01}, {"burst", 8}}}};
  ServerProcess& server = Start(settings);
  Client c(server.port());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Check(c, "dev-1", "player-1", 0).status, 200);
  Reply limited = Check(c, "dev-1", "player-1", 0);
  EXPECT_EQ(limited.status, 429) << limited.body;
  EXPECT_TRUE(limited.json.contains("error"));
  // Another device from the same address still passes, until the address's own limit.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Check(c, "dev-" + std::to_string(i + 2), "player-1", 0).status, 200);
  EXPECT_EQ(Check(c, "dev-9", "player-1", 0).status, 429);
  EXPECT_EQ(c.Post(kTournament, {{"locale", "en"}}).status, 429);
}

INSTANTIATE_TEST_SUITE_P(Store, ServerBadRequests, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         BackendParamName);

}  // namespace
}  // namespace ServerTest
