// Profile check, sync and merge against the running server: two devices of one player, an upload
// from a device that is behind, many writers through two server processes at once, and a
// PostgreSQL database made by an older server taking the same writes after its upgrade.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <pqxx/pqxx>

#include "server/Schema.h"
#include "server/ServerFixture.h"

namespace ServerTest {
namespace {

class ServerSync : public ServerFixture {};

bool HasLevel(const Json& doc, int id) { return doc["acc_AllLevels"].contains(std::to_string(id)); }

// The walk of the game's two instances: the first syncs, the second checks, merges and gets the
// first's levels and parts; an upload the first makes later from its old sync id does not undo
// the second's newer write, and the first gets everything on its next check.
TEST_P(ServerSync, SecondDeviceMergesAndAnOldSyncIdNeverOverwritesANewerWrite) {
  ServerProcess& server = Start();
  Client a(server.port()), b(server.port());
  const std::string user = "player-one";

  // Device A, first on the server: it may simply upload.
  ASSERT_EQ(Check(a, "device-a", user, 0).Text("status"), "sync");
  Json docA = MakeProfile({user, "device-a", 0, 1000, 5, {1, 2}, 250, {{12, 3}, {49, 1}}, {"Halloween"}});
  Reply up = Sync(a, "device-a", docA);
  ASSERT_EQ(up.status, 200) << up.body;
  const std::string secretA = up.Text("device_secret");
  ASSERT_FALSE(secretA.empty());
  const std::uint64_t idA = up.json["last_sync_id"].get<std::uint64_t>();
  EXPECT_FALSE(up.Text("last_sync_data").empty());
  EXPECT_EQ(Check(a, "device-a", user, idA, secretA).Text("status"), "sync");

  // Device B, a fresh install of the same player: it must merge.
  ASSERT_EQ(Check(b, "device-b", user, 0).Text("status"), "merge");
  Json docB = MakeProfile({user, "device-b", 0, 200, 1, {}, 0, {{49, 1}}, {}});
  Reply merged = Merge(b, "device-b", docB, user);
  ASSERT_EQ(merged.status, 200) << merged.body;
  const std::string secretB = merged.Text("device_secret");
  ASSERT_FALSE(secretB.empty());
  Json got = ProfileOf(merged);
  ASSERT_TRUE(got.is_object()) << merged.body;
  EXPECT_TRUE(HasLevel(got, 1) && HasLevel(got, 2));
  EXPECT_EQ(got["acc_PartN"]["12"]["repmax_count"], 3);
  EXPECT_EQ(got["Currency"]["acc_COINS"], 1000);  // nothing shared yet: the larger balance
  EXPECT_EQ(got["set_SpecialEvents"], Json::array({"Halloween"}));
  EXPECT_EQ(got["service_GCUserID"], user);
  EXPECT_EQ(got["service_DeviceID"], "device-b");
  const std::uint64_t idB = got["service_lastSyncId"].get<std::uint64_t>();
  EXPECT_GT(idB, idA);

  // B is now current: it uploads its newer state (a new level, 100 coins earned).
  EXPECT_EQ(Check(b, "device-b", user, idB, secretB).Text("status"), "sync");
  Json docB2 = got;
  docB2["acc_AllLevels"]["3"] = {{"LevelId", 3}, {"repmax_WasComplete", 1}, {"repmax_RecordMileage", 80.5}};
  docB2["Currency"]["acc_COINS"] = 1100;
  Reply upB = Sync(b, "device-b", docB2, secretB);
  ASSERT_EQ(upB.status, 200) << upB.body;
  const std::uint64_t idB2 = upB.json["last_sync_id"].get<std::uint64_t>();
  EXPECT_GT(idB2, idB);
  EXPECT_FALSE(upB.json.contains("device_secret"));

  // A uploads from its old sync id: spent 100 coins, a better record on level 1, no level 3.
  Json docA2 = docA;
  docA2["service_lastSyncId"] = idA;
  docA2["Currency"]["acc_COINS"] = 900;
  docA2["acc_AllLevels"]["1"]["repmax_RecordMileage"] = 300.0;
  docA2["acc_AllLevels"]["1"]["unique_RecordTimePoints"] = Json::array({9.0});
  Reply late = Sync(a, "device-a", docA2, secretA);
  ASSERT_EQ(late.status, 200) << late.body;
  // Its progress is kept, but it is told it still holds its old id, so it merges next.
  EXPECT_EQ(late.json["last_sync_id"].get<std::uint64_t>(), idA);
  EXPECT_EQ(Check(a, "device-a", user, idA, secretA).Text("status"), "merge");
  // B's write is not overwritten: B is simply no longer current either.
  EXPECT_EQ(Check(b, "device-b", user, idB2, secretB).Text("status"), "merge");

  Reply back = Merge(a, "device-a", docA2, user, secretA);
  ASSERT_EQ(back.status, 200) << back.body;
  Json all = ProfileOf(back);
  EXPECT_TRUE(HasLevel(all, 1) && HasLevel(all, 2) && HasLevel(all, 3));
  EXPECT_EQ(all["acc_AllLevels"]["1"]["repmax_RecordMileage"], 300.0);
  EXPECT_EQ(all["acc_AllLevels"]["1"]["unique_RecordTimePoints"], Json::array({9.0}));
  // 1000 shared; B earned 100, A spent 100; counted once each.
  EXPECT_EQ(all["Currency"]["acc_COINS"], 1000);
  EXPECT_EQ(all["acc_PartN"]["12"]["repmax_count"], 3);
  const std::uint64_t idA3 = all["service_lastSyncId"].get<std::uint64_t>();
  EXPECT_EQ(Check(a, "device-a", user, idA3, secretA).Text("status"), "sync");
}

TEST_P(ServerSync, CheckAsksForMergeUnlessTheDeviceHoldsTheStoredVersion) {
  ServerProcess& server = Start();
  Client c(server.port());
  Reply up = Sync(c, "dev-1", SimpleProfile("p-1", "dev-1"));
  ASSERT_EQ(up.status, 200) << up.body;
  const std::string secret = up.Text("device_secret");
  const std::uint64_t id = up.json["last_sync_id"].get<std::uint64_t>();
  struct Case {
    const char* device;
    const char* user;
    std::uint64_t lastSyncId;
    bool withSecret;
    const char* status;
  } cases[] = {
      {"dev-1", "p-1", id, true, "sync"},          // current
      {"dev-1", "p-1", id + 5, true, "merge"},     // an id the server never gave
      {"dev-1", "p-1", 0, true, "merge"},          // reinstalled game, same device
      {"dev-2", "p-1", id, false, "merge"},        // another device naming the same id
      {"dev-1", "p-2", 0, true, "sync"},           // an account nobody has uploaded yet
  };
  for (const Case& k : cases) {
    Reply r = Check(c, k.device, k.user, k.lastSyncId, k.withSecret ? secret : "");
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.Text("status"), k.status) << k.device << " " << k.user << " " << k.lastSyncId;
  }
  // An upload naming a sync id the server never gave is kept, and the device told to start over.
  Json ahead = SimpleProfile("p-1", "dev-1", id + 50);
  ahead["acc_totalCountOfRace"] = 3;
  Reply kept = Sync(c, "dev-1", ahead, secret);
  ASSERT_EQ(kept.status, 200) << kept.body;
  EXPECT_EQ(kept.json["last_sync_id"], 0);
  EXPECT_EQ(Check(c, "dev-1", "p-1", id + 50, secret).Text("status"), "merge");
  EXPECT_EQ(Check(c, "dev-1", "p-1", 0, secret).Text("status"), "merge");
  // An upload for an account the device is not linked to is refused once that account exists.
  Reply other = Sync(c, "dev-3", SimpleProfile("p-1", "dev-3"));
  EXPECT_EQ(other.status, 409) << other.body;
  EXPECT_TRUE(other.json.contains("error"));
}

// Several devices of one player upload at once through two server processes sharing the
// database, each from its own old sync id. Every counted race is in the final profile exactly
// once: no upload overwrote another and none was counted twice.
TEST_P(ServerSync, ConcurrentUploadsThroughTwoServersLoseNoUpdate) {
  ServerProcess& first = Start();
  ServerProcess& second = Start();
  const std::string user = "busy-player";
  constexpr int kDevices = 6, kWrites = 25;
  ASSERT_NO_FATAL_FAILURE(UploadTogetherAndCount(first, second, user, kDevices, kWrites));
}

INSTANTIATE_TEST_SUITE_P(Store, ServerSync, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendParamName);

class ServerSchemaUpgrade : public ServerFixture {};

// A database an older server made (the first schema version, whose commit function catches its
// own refusals) is upgraded at start: afterwards the commit function refuses by raising, and the
// concurrent writes that need those refusals still lose nothing.
TEST_P(ServerSchemaUpgrade, AFirstVersionDatabaseIsUpgradedAndStillLosesNoUpdate) {
  {
    pqxx::connection c(db_->Url());
    pqxx::work tx(c);
    tx.exec("CREATE TABLE schema_version (version BIGINT NOT NULL)");
    for (const auto& sql : SyncServer::Schema::PostgresSteps().at(0)) tx.exec(sql);
    tx.exec("INSERT INTO schema_version (version) VALUES (1)");
    tx.commit();
  }
  ServerProcess& first = Start();
  ServerProcess& second = Start();
  const std::string steps = std::to_string(SyncServer::Schema::PostgresSteps().size());
  EXPECT_NE(first.Log().find("schema brought from version 1 to " + steps), std::string::npos) << first.Log();
  {
    pqxx::connection c(db_->Url());
    pqxx::nontransaction tx(c);
    EXPECT_EQ(tx.exec("SELECT version FROM schema_version")[0][0].as<std::string>(), steps);
    const auto source = tx.exec("SELECT prosrc FROM pg_proc WHERE proname = 'dh_commit'")[0][0].as<std::string>();
    EXPECT_EQ(source.find("WHEN SQLSTATE"), std::string::npos) << source;
  }
  const std::string user = "upgraded-player";
  constexpr int kDevices = 4, kWrites = 15;
  ASSERT_NO_FATAL_FAILURE(UploadTogetherAndCount(first, second, user, kDevices, kWrites));
}

INSTANTIATE_TEST_SUITE_P(Store, ServerSchemaUpgrade, ::testing::Values(Backend::Postgres), BackendParamName);

}  // namespace
}  // namespace ServerTest
