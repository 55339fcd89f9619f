// Two installations of one player through the game executable and the real sync server, each
// start a new process on its own data folder: a level-5 account reaches a fresh device by merge,
// a higher level comes back the other way, and every merge is read after the restart it ends in,
// then once more at a further start that must find nothing left to merge.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/prefs.h"
#include "server/ServerHarness.h"
#include "tests/support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using DH::Testing::GameRunResult;
using DH::Testing::RunGameBinary;

constexpr const char* kMerged = "the merged profile is applied";
constexpr const char* kUploaded = "profile uploaded";

// What a device keeps of the player's level and of its last sync, read from its store.
struct Stored {
  int level = 0, experience = 0, total = 0;
  std::uint64_t syncId = 0;
  bool versionStamp = false;
};

class TwoDevices : public ::testing::Test {
 protected:
  fs::path Dir(const std::string& device) const { return tmp_.path() / device; }
  std::string Report(const std::string& device) const { return (Dir(device) / "report.json").string(); }

  // One start of the game on the device: long enough for a check, a merge, the restart it ends in
  // and the menu after it.
  GameRunResult Start(const std::string& device, bool withServer) {
    fs::remove(Report(device));
    std::string args = "--local-player --frames 1500 --data-dir " + Dir(device).string() + " --report " + Report(device);
    if (withServer) args += " --sync-server " + url_;
    GameRunResult r = RunGameBinary(args);
    EXPECT_EQ(r.status, 0) << device << ":\n" << r.out;
    return r;
  }

  // Values a device's store is given between its starts, as a script's set-up would write them.
  void Store(const std::string& device, const std::function<void()>& write) {
    Engine::Prefs::Open((Dir(device) / "settings.db").string());
    write();
    ASSERT_TRUE(Engine::Prefs::Close());
    Engine::Prefs::OpenInMemory();
  }
  static void StoreLevel(int level, int experience, int total) {
    Engine::Prefs::SetInt("Level", level);
    Engine::Prefs::SetInt("Experience", experience);
    Engine::Prefs::SetInt("ExperienceTotal", total);
    Engine::Prefs::SetInt("SplashLevelUpPrevLevel", level);
  }

  Stored Read(const std::string& device) {
    Stored s;
    Engine::Prefs::Open((Dir(device) / "settings.db").string());
    s.level = Engine::Prefs::GetInt("Level", 1);
    s.experience = Engine::Prefs::GetInt("Experience", 0);
    s.total = Engine::Prefs::GetInt("ExperienceTotal", 0);
    s.syncId = std::stoull(Engine::Prefs::GetString("lastSyncID", "0"));
    s.versionStamp = Engine::Prefs::HasKey("AndroidIntVer");
    Engine::Prefs::OpenInMemory();
    return s;
  }

  nlohmann::json ReadReport(const std::string& device) const {
    std::ifstream in(Report(device));
    return nlohmann::json::parse(in, nullptr, false);
  }

  // Two installations of one player past the tutorial, and the server trusting the player's key
  // under the address each device names it by.
  void SetUpDevicesAndServer() {
    // Device A's first start makes the player's key; device B gets a copy of it (the same
    // account on a second device).
    Start("a", false);
    fs::create_directories(Dir("b"));
    fs::copy(Dir("a") / "local_player", Dir("b") / "local_player", fs::copy_options::recursive);
    Start("b", false);
    for (const char* d : {"a", "b"})
      Store(d, [] {
        Engine::Prefs::SetInt("splashTutorial_1", 1);
        Engine::Prefs::SetInt("splashTutorial_2", 1);
        Engine::Prefs::SetInt("totalCountOfRace", 1);
      });
    nlohmann::json keys = nlohmann::json::array();
    for (const char* d : {"a", "b"}) {
      const std::string pem = (Dir(d) / "local_player" / "identity_public.pem").string();
      keys.push_back({{"url", "file://" + pem}, {"file", pem}});
    }
    const fs::path settings = tmp_.path() / "server.json";
    std::ofstream(settings) << nlohmann::json{{"identity", {{"trusted_keys", keys}}}}.dump();
    server_ = std::make_unique<ServerTest::ServerProcess>(
        ServerTest::ServerProcess::Options{.db = "sqlite:" + (tmp_.path() / "server.db").string(),
                                           .settingsFile = settings.string(),
                                           .staticDir = ""},
        tmp_.path() / "server.log");
    ASSERT_GT(server_->port(), 0) << server_->Log();
    url_ = "http://127.0.0.1:" + std::to_string(server_->port());
  }

  // A start with the server that finds the device current: it uploads, merges nothing, and the
  // player's level stays where it was.
  void ExpectAStartWithoutMerge(const std::string& device, const Stored& before) {
    SCOPED_TRACE("a further start of device " + device);
    const GameRunResult r = Start(device, true);
    EXPECT_EQ(r.out.find(kMerged), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(kUploaded), std::string::npos) << r.out;
    const Stored after = Read(device);
    EXPECT_EQ(after.level, before.level);
    EXPECT_EQ(after.experience, before.experience);
    EXPECT_EQ(after.total, before.total);
    EXPECT_GT(after.syncId, before.syncId) << "the upload of a current device is the next version";
  }

  ServerTest::TempDir tmp_;
  std::unique_ptr<ServerTest::ServerProcess> server_;
  std::string url_;
};

TEST_F(TwoDevices, TheAccountsLevelTravelsByMergeBothWaysAndEachMergeHoldsAtTheNextStart) {
  ASSERT_NO_FATAL_FAILURE(SetUpDevicesAndServer());
  // The account is at level 5 on device A (800 XP reach it, 40 more within it).
  Store("a", [] { StoreLevel(5, 40, 840); });

  // A uploads first: the server's profile is A's.
  GameRunResult r = Start("a", true);
  EXPECT_NE(r.out.find(std::string(kUploaded) + ", sync id 1"), std::string::npos) << r.out;
  Stored a = Read("a");
  EXPECT_EQ(a.syncId, 1u);
  EXPECT_TRUE(a.versionStamp) << "the first sync id this version stores carries the stamp";

  // B, a fresh installation, merges: after its restart it plays at the account's level, and the
  // planets that level opens are open on its carousel.
  r = Start("b", true);
  EXPECT_NE(r.out.find(std::string(kMerged) + ", sync id 2"), std::string::npos) << r.out;
  Stored b = Read("b");
  EXPECT_EQ(b.level, 5);
  EXPECT_EQ(b.experience, 40);
  EXPECT_EQ(b.total, 840);
  EXPECT_EQ(b.syncId, 2u) << "the restart after the merge keeps the applied sync id";
  const nlohmann::json report = ReadReport("b");
  ASSERT_TRUE(report.is_object()) << r.out;
  EXPECT_EQ(report["player_level"], 5);
  EXPECT_EQ(report["scene"], "MenuNew");
  ASSERT_TRUE(report["levels"].contains("3")) << "PSO318 opens at level 4";
  EXPECT_EQ(report["levels"]["3"]["UnlockedByUserLevel"], true);
  ASSERT_NO_FATAL_FAILURE(ExpectAStartWithoutMerge("b", b));
  b = Read("b");

  // A goes on offline to level 7 (the steps of levels 5 and 6 are 400 and 550 XP); still on its
  // old sync id, it merges B's upload in and keeps its own higher level.
  Store("a", [] { StoreLevel(7, 10, 1760); });
  r = Start("a", true);
  EXPECT_NE(r.out.find(kMerged), std::string::npos) << r.out;
  a = Read("a");
  EXPECT_EQ(a.level, 7);
  EXPECT_EQ(a.experience, 10);
  EXPECT_EQ(a.total, 1760);
  EXPECT_GT(a.syncId, b.syncId);
  ASSERT_NO_FATAL_FAILURE(ExpectAStartWithoutMerge("a", a));
  a = Read("a");

  // And B, behind now, merges A's level 7 in.
  r = Start("b", true);
  EXPECT_NE(r.out.find(kMerged), std::string::npos) << r.out;
  b = Read("b");
  EXPECT_EQ(b.level, 7);
  EXPECT_EQ(b.experience, 10);
  EXPECT_EQ(b.total, 1760);
  EXPECT_GT(b.syncId, a.syncId) << "the merge hands out the account's newest version";
  EXPECT_EQ(ReadReport("b")["player_level"], 7);
  ASSERT_NO_FATAL_FAILURE(ExpectAStartWithoutMerge("b", b));
}

}  // namespace
