// The player's level and experience through the sync client: a merged profile worth more than its
// own experience, and the switch between two accounts on one device. Each is read in the same
// start of the game that applied it, after the restart at the loader that every replaced profile
// ends in, and again after a real restart.
#include "progression/experience/ExperienceManager.h"
#include "tests/sync/SyncClientFixture.h"

namespace {

std::string FormField(const std::string& body, const std::string& name) {
  auto decode = [](const std::string& t) {
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i] == '%' && i + 2 < t.size()) {
        out += static_cast<char>(std::stoi(t.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        out += t[i] == '+' ? ' ' : t[i];
      }
    }
    return out;
  };
  for (std::size_t at = 0; at < body.size();) {
    std::size_t end = body.find('&', at);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(at, end - at);
    const std::size_t eq = pair.find('=');
    if (decode(pair.substr(0, eq)) == name) return eq == std::string::npos ? "" : decode(pair.substr(eq + 1));
    at = end + 1;
  }
  return "";
}

// The player level in the last profile the device uploaded.
int UploadedLevel(FakeSyncServer& fake) {
  const auto bodies = fake.Bodies("/v2/android/profile_sync");
  if (bodies.empty()) return -1;
  const auto doc = nlohmann::json::parse(FormField(bodies.back(), "profile"), nullptr, false);
  return doc.is_object() ? doc.value("repmax_UserLevel", -1) : -1;
}

}  // namespace

// A profile that made its progress before it had experience (here: a long record on Earth and no
// XP at all) merges into the content's worth, as a returning player's conversion would give it:
// the level it reaches, with only the last step left for the level-up dialog.
TEST_F(SyncClientTest, AMergedProfileWorthMoreThanItsExperienceGivesThatWorth) {
  StartServer();
  StartDevice("deviceA", address_);
  ASSERT_TRUE(RunUntil(Synced)) << server_->Log();
  // 2000 m on Earth (0.5 XP a metre) are worth 1000 XP: level 5 (800) and 200 into it.
  Progress(static_cast<int>(Level::LevelName::Earth), 2000.f, SomePart(2), 1, 100);
  const std::uint64_t aId = CoreDataSync::service_lastSyncID();
  SyncManager::StartForceSync();
  ASSERT_TRUE(RunUntil([&] { return Settled() && CoreDataSync::service_lastSyncID() > aId; })) << server_->Log();
  // The record alone gives no XP on the device (a trophy it completes may give a little).
  ASSERT_LT(ExperienceManager::ExperienceTotal(), 100);

  StartDevice("deviceB", address_);
  ASSERT_TRUE(RunUntil(Synced)) << server_->Log();
  ASSERT_EQ(Manager()->syncState(), SyncManager::SyncState::Merge);
  EXPECT_GE(ExperienceManager::ExperienceTotal(), 1000);
  EXPECT_EQ(ExperienceManager::Level(), 5);
  EXPECT_EQ(Engine::Prefs::GetInt("Level", 1), 5);
  EXPECT_EQ(Engine::Prefs::GetInt("SplashLevelUpPrevLevel", 1), 4) << "the dialog presents the last step only";
  EXPECT_LT(Engine::Prefs::GetInt("ExperienceCalculated", -1), 100) << "the record's own total";

  // The next start of B reads the same.
  StartDevice("deviceB", "");
  ASSERT_TRUE(RunUntil(InMenu));
  EXPECT_EQ(ExperienceManager::Level(), 5);
  EXPECT_GE(ExperienceManager::ExperienceTotal(), 1000);
}

// A second account signing in while the first plays (the game comes back to the foreground with
// another player) starts as a new player at level 1: the first account's level is neither shown
// nor uploaded to the new account, and it comes back whole with the first account.
TEST_F(SyncClientTest, AnAccountSwitchCarriesNoLevelIntoTheNextAccount) {
  FakeSyncServer fake({{"/v2/android/profile_check", {200, R"({"status":"sync"})"}},
                       {"/v2/android/profile_sync", {200, R"({"last_sync_id":1,"last_sync_data":"now"})"}}});
  StartDevice("device", fake.Address());
  ASSERT_TRUE(RunUntil(InMenu));
  ASSERT_TRUE(RunUntil(Synced));
  const std::string accountA = CoreDataSync::service_GCUserID();
  // Account A earns its way to level 5 (100 + 150 + 250 + 300 XP) and a little into it.
  ASSERT_LT(ExperienceManager::Experience(), 60);
  ExperienceManager::AddExperience(ExperienceItem(840 - ExperienceManager::Experience()), "dev");
  ASSERT_EQ(ExperienceManager::Level(), 5);
  ASSERT_EQ(ExperienceManager::Experience(), 40);
  ASSERT_TRUE(Engine::Prefs::Save());
  Engine::FrameLoop::RunFrames(30);

  // The game goes to the background; another player is signed in when it comes back.
  const fs::path otherPlayer = tmp_.path() / "other_player";
  fs::create_directories(otherPlayer);
  const int uploadsBefore = fake.Hits("/v2/android/profile_sync");
  Engine::FrameLoop::SendApplicationPause(true);
  Engine::GamesService::UseLocalPlayer({.name = "Other", .keyDir = otherPlayer.string(), .keyUrl = ""});
  Engine::FrameLoop::SendApplicationPause(false);
  ASSERT_TRUE(RunUntil([&] {
    return Settled() && CoreDataSync::service_OldGCUserID() != accountA &&
           fake.Hits("/v2/android/profile_sync") > uploadsBefore;
  })) << "the new account's first upload";
  // A new player's game starts again at its loader and goes to the first race.
  ASSERT_TRUE(RunUntil([] {
    auto* s = Engine::SceneManager::GetActiveScene();
    return Booted() && s && s->name() == "Game";
  }));
  Engine::FrameLoop::RunFrames(60);
  EXPECT_EQ(ExperienceManager::Level(), 1);
  EXPECT_LT(ExperienceManager::Experience(), 100) << "a new player's first parts, within level 1";
  EXPECT_EQ(Engine::Prefs::GetInt("Level", 1), 1);
  EXPECT_EQ(UploadedLevel(fake), 1) << "the new account's profile carries its own level";

  // The next start signs A in again: its kept profile comes back with its level.
  StartDevice("device", fake.Address());
  ASSERT_TRUE(RunUntil([&] { return Booted() && CoreDataSync::service_OldGCUserID() == accountA; }));
  ASSERT_TRUE(RunUntil(InMenu));
  EXPECT_EQ(ExperienceManager::Level(), 5);
  EXPECT_EQ(ExperienceManager::Experience(), 40);
}
