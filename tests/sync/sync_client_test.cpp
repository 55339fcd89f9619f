// The game's sync client against the real sync server: devices of one player, each with its own
// data folder, booted through the game's own start-up, reaching the same profile by merge; replies
// that cannot be used leaving the local profile as it was; no request at all without an address.
#include "tests/sync/SyncClientFixture.h"

TEST_F(SyncClientTest, SecondDeviceOfThePlayerMergesToTheFirstsProgressAndAnOldSyncIdNeverOverwritesIt) {
  StartServer();
  Engine::Log::Capture log;
  const auto wheel = SomePart(3), jet = SomePart(7);

  // Device A: the first upload links it to the player; then progress goes up.
  StartDevice("deviceA", address_);
  ASSERT_TRUE(RunUntil(Synced)) << server_->Log();
  EXPECT_FALSE(CoreDataSync::service_DeviceSecret().empty()) << "the server hands out a secret with the first write";
  const std::uint64_t firstId = CoreDataSync::service_lastSyncID();
  EXPECT_GT(firstId, 0u);
  Progress(5, 812.5f, wheel, 4, 5000);
  SyncManager::StartForceSync();
  ASSERT_TRUE(RunUntil([&] { return Settled() && CoreDataSync::service_lastSyncID() > firstId; })) << server_->Log();
  EXPECT_EQ(Manager()->syncState(), SyncManager::SyncState::Send);

  // The secret is sealed in the settings file: its stored text is not the secret.
  const std::string secretA = CoreDataSync::service_DeviceSecret();
  EXPECT_EQ(Engine::Prefs::GetString("SyncDeviceSecret").find(secretA), std::string::npos);

  // Device B, a fresh installation for the same player: its check asks for a merge, and the
  // merged profile replaces its own behind the lock screen.
  StartDevice("deviceB", address_);
  ASSERT_TRUE(RunUntil(Synced)) << server_->Log();
  EXPECT_EQ(Manager()->syncState(), SyncManager::SyncState::Merge);
  ASSERT_TRUE(CoreData::AllLevel().count(5));
  EXPECT_TRUE(CoreData::AllLevel().at(5).WasComplete);
  EXPECT_FLOAT_EQ(CoreData::AllLevel().at(5).RecordMileage, 812.5f);
  ASSERT_TRUE(CoreData::AllLevel().at(5).RecordTimePoint);
  EXPECT_EQ(*CoreData::AllLevel().at(5).RecordTimePoint, (std::vector<double>{1.5, 3.25, 7.0}));
  EXPECT_EQ(GamePartData::UserParts()[wheel], 4);
  EXPECT_GE(CurrencyManager::GetMoney(CurrencyType::COINS), 5000);
  EXPECT_NE(CoreDataSync::service_DeviceSecret(), secretA) << "each device has a secret of its own";

  // What B received was saved: B started again reads it from its own store.
  StartDevice("deviceB", "");
  RunUntil(Booted);
  ASSERT_TRUE(CoreData::AllLevel().count(5));
  EXPECT_FLOAT_EQ(CoreData::AllLevel().at(5).RecordMileage, 812.5f);
  EXPECT_EQ(GamePartData::UserParts()[wheel], 4);
  EXPECT_GE(CurrencyManager::GetMoney(CurrencyType::COINS), 5000);

  // B goes on (a new level, another part) and uploads.
  StartDevice("deviceB", address_);
  ASSERT_TRUE(RunUntil(Synced)) << server_->Log();
  const std::uint64_t bId = CoreDataSync::service_lastSyncID();
  Progress(9, 333.f, jet, 2, CurrencyManager::GetMoney(CurrencyType::COINS));
  SyncManager::StartForceSync();
  ASSERT_TRUE(RunUntil([&] { return Settled() && CoreDataSync::service_lastSyncID() > bId; })) << server_->Log();

  // A, still on its old sync id, uploads at once without asking: the server keeps B's newer
  // write and answers with the id A already had, so A's next check merges B's progress in.
  StartDevice("deviceA", "");
  ASSERT_TRUE(RunUntil(Booted));
  const std::uint64_t aOld = CoreDataSync::service_lastSyncID();
  ASSERT_FALSE(CoreData::AllLevel().count(9));
  SyncManager::SetServerAddress(address_);
  Manager()->DeveloperSendDatatoserver();
  ASSERT_TRUE(RunUntil([] { return Settled() && Manager()->profileSynchronization(); })) << server_->Log();
  EXPECT_EQ(CoreDataSync::service_lastSyncID(), aOld) << "an upload that is behind does not move the version";
  SyncManager::StartForceSync();
  ASSERT_TRUE(RunUntil([] { return Settled() && Manager()->syncState() == SyncManager::SyncState::Merge; }))
      << server_->Log();
  ASSERT_TRUE(CoreData::AllLevel().count(9)) << "B's newer level reached A";
  EXPECT_TRUE(CoreData::AllLevel().at(9).WasComplete);
  EXPECT_FLOAT_EQ(CoreData::AllLevel().at(9).RecordMileage, 333.f);
  EXPECT_TRUE(CoreData::AllLevel().count(5));
  EXPECT_EQ(GamePartData::UserParts()[jet], 2);
  EXPECT_EQ(GamePartData::UserParts()[wheel], 4);

  // And B, checking again, still has its own write.
  StartDevice("deviceB", address_);
  ASSERT_TRUE(RunUntil(Synced)) << server_->Log();
  ASSERT_TRUE(CoreData::AllLevel().count(9));
  EXPECT_FLOAT_EQ(CoreData::AllLevel().at(9).RecordMileage, 333.f);

  // Neither the game's log nor the server's ever held a device secret.
  const std::string secretB = CoreDataSync::service_DeviceSecret();
  ASSERT_FALSE(secretB.empty());
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.text.find(secretA), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(secretB), std::string::npos) << line.text;
  }
  EXPECT_EQ(server_->Log().find(secretA), std::string::npos);
}

TEST_F(SyncClientTest, EachSignedInAccountKeepsItsOwnProfileOnTheDevice) {
  const fs::path otherPlayer = tmp_.path() / "other_player";
  fs::create_directories(otherPlayer);
  const auto part = SomePart(5);

  // Account A plays on this device (no server: the bookkeeping is local).
  StartDevice("device", "");
  ASSERT_TRUE(RunUntil(InMenu));
  const std::string accountA = CoreDataSync::service_GCUserID();
  EXPECT_EQ(CoreDataSync::service_OldGCUserID(), accountA) << "the first sign-in only notes the account";
  EXPECT_FALSE(Engine::Prefs::HasKey("AllGCUserID"));
  Progress(3, 222.f, part, 5, 3333);

  // Account B signs in on the same device: A's profile is kept aside, B starts as a new player.
  StartDevice("device", "", true, otherPlayer);
  ASSERT_TRUE(RunUntil([&] { return Booted() && CoreDataSync::service_OldGCUserID() != accountA; }));
  ASSERT_TRUE(RunUntil([] { return Settled(); }));
  const std::string accountB = CoreDataSync::service_GCUserID();
  ASSERT_NE(accountB, accountA);
  EXPECT_EQ(CoreDataSync::service_OldGCUserID(), accountB);
  EXPECT_EQ(Engine::PrefsArray::GetStringArray("AllGCUserID"), (std::vector<std::string>{accountA}));
  const SyncDataPacket keptA(Engine::Prefs::GetString("GCUserDataBy_0"));
  EXPECT_EQ(keptA.GCUserID, accountA);
  EXPECT_EQ(keptA.GCUserName, "Noname");
  EXPECT_TRUE(keptA.AllLevelSyncData.contains("3"));
  EXPECT_FALSE(CoreData::AllLevel().count(3)) << "B does not see A's progress";
  EXPECT_NE(CurrencyManager::GetMoney(CurrencyType::COINS), 3333);
  Progress(8, 111.f, part, 1, 10);

  // A again: B's profile is kept aside in its turn and A's own comes back.
  StartDevice("device", "");
  ASSERT_TRUE(RunUntil([&] { return Booted() && CoreDataSync::service_OldGCUserID() == accountA; }));
  ASSERT_TRUE(RunUntil([] { return Settled(); }));
  EXPECT_EQ(Engine::PrefsArray::GetStringArray("AllGCUserID"), (std::vector<std::string>{accountA, accountB}));
  ASSERT_TRUE(CoreData::AllLevel().count(3));
  EXPECT_FLOAT_EQ(CoreData::AllLevel().at(3).RecordMileage, 222.f);
  EXPECT_FALSE(CoreData::AllLevel().count(8));
  EXPECT_EQ(GamePartData::UserParts()[part], 5);
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), 3333);
}

// ---------------------------------------------------------------------------------------------
// Replies that cannot be used, from a server of the test's own.

namespace {

struct BadReply {
  const char* name;
  int status;
  std::string body;
  const char* logged;  // a fragment of the line that says why
};

std::string Lines(const Engine::Log::Capture& log) {
  std::string out;
  for (const auto& l : log.Lines()) out += l.text + "\n";
  return out;
}

// The whole local profile as a document, but for the play time, which runs on with the frames.
std::string ProfileWithoutClock() {
  auto doc = CoreDataSync::GetJSonSyncData().ToJsonObject();
  doc.erase("acc_TotalGameTime");
  return doc.dump();
}

void PrintTo(const BadReply& r, std::ostream* os) { *os << r.name; }

std::string Quoted(const std::string& text) { return nlohmann::json(text).dump(); }

std::vector<BadReply> BadMergeReplies() {
  const std::string otherAccount =
      R"({"service_GVer":"1.40","service_GCUserID":"someone-else","acc_AllLevels":{},"acc_PartN":{},"Currency":{},"acc_TrophyN":{},"acc_TrophyTaskN":{}})";
  const std::string levelsAsArray =
      R"({"service_GVer":"1.40","service_GCUserID":"@USER@","acc_AllLevels":[],"acc_PartN":{},"Currency":{},"acc_TrophyN":{},"acc_TrophyTaskN":{}})";
  const std::string badList =
      R"({"service_GVer":"1.40","service_GCUserID":"@USER@","acc_AllLevels":{},"acc_PartN":{},"Currency":{},"acc_TrophyN":{},"acc_TrophyTaskN":{},"set_SpecialEvents":[1,2]})";
  return {
      {"NotJson", 200, "<html>busy</html>", "Exception"},
      {"NoProfile", 200, R"({"status":"ok"})", "has no profile"},
      {"ProfileNotText", 200, R"({"profile":{"service_GVer":"1.40"}})", "not a JSON text"},
      {"ProfileEmptyText", 200, R"({"profile":""})", "not a JSON object"},
      {"ProfileEmptyObject", 200, R"({"profile":"{}"})", "empty"},
      {"ProfileTruncated", 200, R"({"profile":"{\"service_GVer\":\"1.40\",\"acc_All"})", "not a JSON object"},
      {"ProfileOfAnotherAccount", 200, "{\"profile\":" + Quoted(otherAccount) + "}", "another account"},
      {"LevelsNotAnObject", 200, "{\"profile\":" + Quoted(levelsAsArray) + "}", "acc_AllLevels"},
      {"ListOfWrongElements", 200, "{\"profile\":" + Quoted(badList) + "}", "does not read whole"},
      {"ServerError", 500, R"({"error":"storage"})", "Exception"},
      {"Refused", 403, R"({"error":"device secret"})", "Exception"},
  };
}

}  // namespace

class SyncClientBadReply : public SyncClientTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(SyncClientBadReply, LeavesTheLocalProfileAsItWasAndClosesTheLockScreen) {
  const BadReply bad = GetParam();
  // The device has progress of its own before it ever talks to this server.
  StartDevice("device", "");
  ASSERT_TRUE(RunUntil(InMenu)) << Engine::SceneManager::GetActiveScene()->name();
  Engine::FrameLoop::RunFrames(30);
  std::string body = bad.body;
  const std::string user = CoreDataSync::service_GCUserID();
  for (std::size_t at; (at = body.find("@USER@")) != std::string::npos;) body.replace(at, 6, user);
  FakeSyncServer fake({{"/v2/android/profile_check", {200, R"({"status":"merge"})"}},
                       {"/v2/android/profile_merge", {bad.status, body}}});
  auto merges = [&] { return fake.Hits("/v2/android/profile_merge"); };
  Progress(4, 505.f, SomePart(1), 3, 4321);
  const std::string before = ProfileWithoutClock();

  Engine::Log::Capture log;
  SyncManager::SetServerAddress(fake.Address());
  SyncManager::StartForceSync();
  ASSERT_TRUE(RunUntil([&] { return merges() > 0 && Settled(); })) << Lines(log);

  EXPECT_FALSE(Manager()->gameWasBlocked()) << "the lock screen closes";
  EXPECT_FALSE(Manager()->profileSynchronization());
  const std::string after = ProfileWithoutClock();
  EXPECT_TRUE(after == before) << "nothing of the reply was applied: "
                               << nlohmann::json::diff(nlohmann::json::parse(before), nlohmann::json::parse(after)).dump();
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, bad.logged)) << "the log says why:\n" << Lines(log);

  // No further request in this run: the menu's upload does nothing.
  const int seen = merges();
  SyncManager::SendDataToSrv();
  EXPECT_FALSE(Manager()->syncIsActive());
  EXPECT_EQ(merges(), seen);

  // And the store holds the profile as it was, after a restart too.
  StartDevice("device", "");
  RunUntil(Booted);
  ASSERT_TRUE(CoreData::AllLevel().count(4));
  EXPECT_FLOAT_EQ(CoreData::AllLevel().at(4).RecordMileage, 505.f);
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), 4321);
}

INSTANTIATE_TEST_SUITE_P(Replies, SyncClientBadReply, ::testing::ValuesIn(BadMergeReplies()),
                         [](const ::testing::TestParamInfo<BadReply>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------------------------

TEST_F(SyncClientTest, WithoutAnAddressNothingIsSentAndTheProfileStaysLocal) {
  FakeSyncServer fake({{"/v2/android/profile_check", {200, R"({"status":"sync"})"}}});
  StartDevice("device", "");
  ASSERT_TRUE(RunUntil(Booted));
  Engine::FrameLoop::RunFrames(120);
  EXPECT_TRUE(SyncManager::SYNC_SERVER().empty());
  EXPECT_FALSE(Manager()->profileCanSynchronized());
  SyncManager::StartForceSync();
  SyncManager::SendDataToSrv();
  Engine::FrameLoop::RunFrames(60);
  EXPECT_FALSE(Manager()->syncIsActive());
  EXPECT_EQ(CoreDataSync::service_lastSyncID(), 0u);
  EXPECT_FALSE(Engine::Prefs::HasKey("SyncDeviceSecret"));
  // The account bookkeeping is local and runs all the same.
  EXPECT_EQ(CoreDataSync::service_OldGCUserID(), CoreDataSync::service_GCUserID());
  EXPECT_EQ(fake.Hits("/v2/android/profile_check"), 0);
}

TEST_F(SyncClientTest, AnAddressThatIsNoWebAddressLeavesTheSyncOff) {
  Engine::Log::Capture log;
  GameContext::Renew();
  for (const char* bad : {"ftp://host", "127.0.0.1:8080", "http://", "http://host/a b"}) {
    SyncManager::SetServerAddress(bad);
    EXPECT_TRUE(SyncManager::SYNC_SERVER().empty()) << bad;
  }
  SyncManager::SetServerAddress("http://127.0.0.1:8080/");
  EXPECT_EQ(SyncManager::SYNC_SERVER(), "http://127.0.0.1:8080/v2/android/");
}
