// Who may write a player's profile: only a device that proved that player, with the identity
// proof at its first write for the player and from then on with the device secret bound to them.
// A device that proves nobody, or somebody else, can neither claim a player id nobody has used
// yet nor rewrite a proven player's profile, and leaves no row behind.
#include <gtest/gtest.h>

#include "server/ServerFixture.h"

namespace ServerTest {
namespace {

class ServerProfileOwner : public ServerFixture {};

// The probe's profile: everything zeroed, a level the game has no room for and a key of its own.
Json Vandalised(const std::string& user, const std::string& device, std::uint64_t lastSyncId) {
  Json doc = MakeProfile({user, device, lastSyncId, 0, 0, {}, 0, {}, {}});
  doc["repmax_UserLevel"] = 99;
  doc["foreign_key"] = "planted";
  return doc;
}

TEST_P(ServerProfileOwner, AnUnprovenDeviceCanNeitherClaimAPlayerNorRewriteAProvenPlayersProfile) {
  ServerProcess& server = Start();
  Client mallory(server.port()), victim(server.port());
  const std::string player = "victim-player";
  IdentityKey stranger;

  // Nobody has uploaded for the player yet: the check says "sync", as it does for the player.
  ASSERT_EQ(Check(mallory, "dev-mallory", player, 0).Text("status"), "sync");
  const std::string empty = db_->Dump();
  struct Claim {
    const char* how;
    int status;
    Fields fields;
  };
  Fields noProof = SyncFields("dev-mallory", Vandalised(player, "dev-mallory", 0), "", false);
  auto with = [&](Fields proof) {
    Fields f = noProof;
    for (auto& p : proof) f.push_back(p);
    return f;
  };
  Fields forged = key_.Proof("mallory", kKeyUrl);
  forged[0].second = player;  // mallory's signature passed off as the player's
  const Claim claims[] = {
      {"no proof", 401, noProof},
      {"a proof of the prober's own player", 403, with(key_.Proof("mallory", kKeyUrl))},
      {"a proof whose signature is for another player", 403, with(forged)},
      {"a proof signed by a key the server does not trust", 403, with(stranger.Proof(player, kKeyUrl))},
  };
  for (const Claim& c : claims) {
    SCOPED_TRACE(c.how);
    Reply r = mallory.Post("/v2/android/profile_sync", c.fields);
    EXPECT_EQ(r.status, c.status) << r.body;
    EXPECT_TRUE(r.json.contains("error")) << r.body;
    EXPECT_FALSE(r.json.contains("device_secret")) << r.body;
    EXPECT_EQ(db_->Dump(), empty);
  }

  // The player's own device proves the player at its first write.
  Json own = MakeProfile({player, "dev-victim", 0, 1500, 12, {1, 2}, 300, {{12, 2}}, {"Halloween"}});
  Reply up = Sync(victim, "dev-victim", own);
  ASSERT_EQ(up.status, 200) << up.body;
  const std::string secret = up.Text("device_secret");
  ASSERT_FALSE(secret.empty());
  const std::uint64_t id = up.json["last_sync_id"].get<std::uint64_t>();
  const std::string proven = db_->Dump();

  // The prober now tries to overwrite it: from its own device, and with a device it has linked to
  // a player of its own (whose secret it holds), naming the player's current sync id.
  Reply linked = Sync(mallory, "dev-mallory", SimpleProfile("mallory", "dev-mallory"));
  ASSERT_EQ(linked.status, 200) << linked.body;
  const std::string malloryDevice = linked.Text("device_secret");
  const std::string withMallory = db_->Dump();
  const Claim rewrites[] = {
      {"a device of nobody", 401, SyncFields("dev-stranger", Vandalised(player, "dev-stranger", id), "", false)},
      {"a device bound to another player, with its secret", 401,
       SyncFields("dev-mallory", Vandalised(player, "dev-mallory", id), malloryDevice, false)},
      {"the same, with that other player's proof", 403,
       [&] {
         Fields f = SyncFields("dev-mallory", Vandalised(player, "dev-mallory", id), malloryDevice, false);
         for (auto& p : key_.Proof("mallory", kKeyUrl)) f.push_back(p);
         return f;
       }()},
      {"the player's device id without its secret", 401,
       SyncFields("dev-victim", Vandalised(player, "dev-victim", id), "", false)},
  };
  for (const Claim& c : rewrites) {
    SCOPED_TRACE(c.how);
    Reply r = mallory.Post("/v2/android/profile_sync", c.fields);
    EXPECT_EQ(r.status, c.status) << r.body;
    EXPECT_EQ(db_->Dump(), withMallory);
  }
  // Mallory's own player is all the prober's link changed.
  EXPECT_NE(withMallory, proven);

  // The player's profile is as the player left it, and the player's device is still current.
  EXPECT_EQ(Check(victim, "dev-victim", player, id, secret).Text("status"), "sync");
  Reply merged = Merge(victim, "dev-victim-2", MakeProfile({player, "dev-victim-2", 0, 0, 0, {}, 0, {}, {}}), player);
  ASSERT_EQ(merged.status, 200) << merged.body;
  const Json got = ProfileOf(merged);
  EXPECT_EQ(got["Currency"]["acc_COINS"], 1500);
  EXPECT_EQ(got["acc_totalCountOfRace"], 12);
  EXPECT_EQ(got["repmax_UserLevel"], 1);
  EXPECT_FALSE(got.contains("foreign_key"));
}

// From its first write on, the device's secret is its word for the player: its later uploads
// need no proof (and one it sends is not spent), while a proof is good for one first write only.
TEST_P(ServerProfileOwner, ABoundDeviceWritesWithItsSecretAndAProofIsGoodForOneFirstWrite) {
  ServerProcess& server = Start();
  Client c(server.port());
  const std::string player = "owner-player";
  const Fields proof = key_.Proof(player, kKeyUrl);
  Fields first = SyncFields("dev-1", SimpleProfile(player, "dev-1"), "", false);
  for (auto& p : proof) first.push_back(p);
  Reply up = c.Post("/v2/android/profile_sync", first);
  ASSERT_EQ(up.status, 200) << up.body;
  const std::string secret = up.Text("device_secret");
  std::uint64_t id = up.json["last_sync_id"].get<std::uint64_t>();

  for (int round = 0; round < 3; ++round) {
    Json doc = SimpleProfile(player, "dev-1", id);
    doc["acc_totalCountOfRace"] = round + 1;
    Reply next = SyncWithoutProof(c, "dev-1", doc, secret);
    ASSERT_EQ(next.status, 200) << next.body;
    EXPECT_GT(next.json["last_sync_id"].get<std::uint64_t>(), id);
    id = next.json["last_sync_id"].get<std::uint64_t>();
  }
  // The game signs every upload; a bound device's proof is not needed, so not spent.
  Fields signedUpload = SyncFields("dev-1", SimpleProfile(player, "dev-1", id), secret, false);
  const Fields kept = key_.Proof(player, kKeyUrl);
  for (auto& p : kept) signedUpload.push_back(p);
  Reply signedReply = c.Post("/v2/android/profile_sync", signedUpload);
  ASSERT_EQ(signedReply.status, 200) << signedReply.body;

  // The first write's proof, sent again by another device to merge into the player, is spent;
  // the proof the bound device sent along is still good, once.
  const std::string before = db_->Dump();
  Fields replay = SyncFields("dev-2", SimpleProfile(player, "dev-2"), "", false);
  for (auto& p : proof) replay.push_back(p);
  Reply replayed = c.Post("/v2/android/profile_merge", replay);
  EXPECT_EQ(replayed.status, 403) << replayed.body;
  EXPECT_EQ(db_->Dump(), before);
  Fields fresh = SyncFields("dev-2", SimpleProfile(player, "dev-2"), "", false);
  for (auto& p : kept) fresh.push_back(p);
  Reply merged = c.Post("/v2/android/profile_merge", fresh);
  EXPECT_EQ(merged.status, 200) << merged.body;
}

INSTANTIATE_TEST_SUITE_P(Store, ServerProfileOwner, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         BackendParamName);

}  // namespace
}  // namespace ServerTest
