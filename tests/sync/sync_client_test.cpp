// The game's sync client against the real sync server: devices of one player, each with its own
// data folder, booted through the game's own start-up, reaching the same profile by merge; replies
// that cannot be used leaving the local profile as it was; no request at all without an address.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <thread>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "content/scenes/Scenes.h"
#include "core/config/CoreDataConfigLoader.h"
#include "core/profile/CoreDataSaver.h"
#include "core/state/CoreData.h"
#include "economy/currency/CurrencyManager.h"
#include "gameplay/level/LevelData.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "platform/protected_prefs.h"
#include "platform/services.h"
#include "platform/web.h"
#include "server/ServerHarness.h"
#include "services/GameCenterSDK.h"
#include "support/GameFixture.h"
#include "sync/CoreDataSync.h"
#include "sync/SyncManager.h"
#include "vehicle/parts/GamePartData.h"

using namespace DH;
using DH::DataItem::SyncDataPacket;
namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.f / 60.f;

// One installation of the game: its data folder (settings, device identifier, the sealed
// secret's key). The player's key pair is shared by every device, as one account would be.
class SyncClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keyDir_ = tmp_.path() / "player";
    fs::create_directories(keyDir_);
    // The player's key pair exists before the server starts, so the server can be told to trust it.
    Engine::GamesService::UseLocalPlayer({.name = "Pilot", .keyDir = keyDir_.string(), .keyUrl = ""});
    Engine::GamesService::RequestSignIn(nullptr);
    publicKeyFile_ = keyDir_ / "identity_public.pem";
    Engine::Runtime::Reset();
  }

  void TearDown() override {
    Engine::Runtime::Reset();
    Engine::Prefs::OpenInMemory();
    Engine::Device::SetIdentifierFolder("");
    Engine::Paths::SetDataDirOverride("");
    Engine::Clocks::Reset();
  }

  // Starts the real server over a fresh SQLite file, trusting the player's key.
  void StartServer() {
    settingsFile_ = tmp_.path() / "server_settings.json";
    nlohmann::json settings = {
        {"identity",
         {{"trusted_keys",
           {{{"url", "file://" + fs::absolute(publicKeyFile_).string()}, {"file", fs::absolute(publicKeyFile_).string()}}}}}}};
    std::ofstream(settingsFile_) << settings.dump();
    server_ = std::make_unique<ServerTest::ServerProcess>(
        ServerTest::ServerProcess::Options{.db = "sqlite:" + (tmp_.path() / "server.db").string(),
                                           .settingsFile = settingsFile_.string()},
        tmp_.path() / "server.log");
    ASSERT_GT(server_->port(), 0) << server_->Log();
    address_ = "http://127.0.0.1:" + std::to_string(server_->port());
  }

  // The game starts on the device: a new process on that device's stored settings, the games
  // service signing the player in, the sync server at `address` (none: the sync is off).
  void StartDevice(const std::string& name, const std::string& address, bool tutorialDone = true,
                   const fs::path& playerKeys = {}) {
    Engine::Runtime::Reset();
    GameContext::Renew();
    Engine::Localization::ResetForTests();
    Testing::PointServicesAtClosedPorts();
    const fs::path dir = tmp_.path() / name;
    fs::create_directories(dir);
    Engine::Paths::SetDataDirOverride(dir.string());
    Engine::Device::SetIdentifierFolder(dir.string());
    Engine::Clocks::Set(std::make_shared<Engine::FrameClock>(Engine::Clocks::UtcNowTicks()));
    Engine::Prefs::Open((dir / "settings.db").string());
    if (tutorialDone && !Engine::Prefs::HasKey("splashTutorial_2")) {
      // A player past the tutorial: both tutorial dialogs seen, a race run.
      Engine::Prefs::SetInt("splashTutorial_1", 1);
      Engine::Prefs::SetInt("splashTutorial_2", 1);
      Engine::Prefs::SetInt("totalCountOfRace", 1);
      Engine::Prefs::Save();
    }
    const fs::path keys = playerKeys.empty() ? keyDir_ : playerKeys;
    Engine::GamesService::UseLocalPlayer({.name = "Pilot", .keyDir = keys.string(), .keyUrl = ""});
    CoreDataConfigLoader::requestStarter() = [] { return false; };  // no configuration server here
    SyncManager::SetServerAddress(address);
    Content::RegisterScenes();
    Engine::SceneManager::LoadScene("MainLoader");
  }

  // Runs frames (the transfers are real) until the condition holds.
  static bool RunUntil(const std::function<bool()>& condition, int limitMs = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Engine::Runtime::Get().Frame(kFrame);
      if (condition()) break;
      Engine::Web::WaitForCompleted(5);
    }
    return true;
  }

  static SyncManager* Manager() { return SyncManager::Instance().get(); }
  // Signed in, with the game's services made.
  static bool Booted() { return SDK::GameCenterManager::WasInit() && SyncManager::WasInit(); }
  // The boot is over and the menu has made what it makes on a first start.
  static bool InMenu() {
    auto* s = Engine::SceneManager::GetActiveScene();
    return Booted() && s && s->name() == "MenuNew";
  }

  // Signed in, and the exchange that followed is over.
  static bool Settled() {
    return SDK::GameCenterManager::WasInit() && Manager() && !Manager()->syncIsActive() && !Manager()->gameWasBlocked();
  }
  static bool Synced() { return Settled() && Manager()->profileSynchronization(); }

  // Progress made on this device: a finished level, parts, a balance.
  static void Progress(int levelId, float mileage, CoreDataShop::PartType part, int count, int coins) {
    LevelData level(levelId, true, false);
    level.WasComplete = true;
    level.RecordMileage = mileage;
    level.CountOfTry = 3;
    level.RecordTimePoint = std::make_shared<std::vector<double>>(std::vector<double>{1.5, 3.25, 7.0});
    CoreData::AllLevel().insert_or_assign(levelId, level);
    CoreDataSaver::SaveLevelByID(levelId);
    GamePartData::UserParts()[part] = count;
    CoreDataSaver::SavePart(static_cast<int>(part), count);
    CurrencyManager::SetMoney(coins, CurrencyType::COINS);
    ASSERT_TRUE(Engine::Prefs::Save());
  }

  ServerTest::TempDir tmp_;
  fs::path keyDir_, publicKeyFile_, settingsFile_;
  std::unique_ptr<ServerTest::ServerProcess> server_;
  std::string address_;
};

// A sync server of the test's own that answers each path with a fixed reply: plain HTTP/1.1, one
// request per connection, any body size. Its thread touches nothing of the game.
class FakeSyncServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
  };
  explicit FakeSyncServer(std::map<std::string, Answer> answers) : answers_(std::move(answers)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 16);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeSyncServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  int port() const { return port_; }
  int Hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    return hits_[path];
  }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  void Serve() {
    while (!stop_) {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string in;
      char buf[65536];
      std::size_t need = std::string::npos;
      for (;;) {
        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        in.append(buf, static_cast<std::size_t>(n));
        const std::size_t end = in.find("\r\n\r\n");
        if (end != std::string::npos && need == std::string::npos) {
          std::size_t length = 0;
          const std::size_t cl = in.find("Content-Length:");
          if (cl != std::string::npos && cl < end) length = std::stoul(in.substr(cl + 15));
          need = end + 4 + length;
        }
        if (need != std::string::npos && in.size() >= need) break;
      }
      const std::size_t sp1 = in.find(' '), sp2 = in.find(' ', sp1 + 1);
      const std::string path = sp1 == std::string::npos || sp2 == std::string::npos ? "" : in.substr(sp1 + 1, sp2 - sp1 - 1);
      Answer answer{404, R"({"error":"no such path"})"};
      {
        std::lock_guard lock(mutex_);
        ++hits_[path];
        auto it = answers_.find(path);
        if (it != answers_.end()) answer = it->second;
      }
      const std::string out = "HTTP/1.1 " + std::to_string(answer.status) + " X\r\nContent-Type: application/json\r\n" +
                              "Content-Length: " + std::to_string(answer.body.size()) +
                              "\r\nConnection: close\r\n\r\n" + answer.body;
      ::send(c, out.data(), out.size(), MSG_NOSIGNAL);
      ::close(c);
    }
  }
  std::map<std::string, Answer> answers_;
  std::map<std::string, int> hits_;
  std::mutex mutex_;
  int fd_ = -1, port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

CoreDataShop::PartType SomePart(int index) {
  const auto& all = CoreDataShop::AllPartTypes();
  return all.at(static_cast<std::size_t>(index) % all.size());
}

}  // namespace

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
  Engine::Runtime::Get().RunFrames(30);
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
  Engine::Runtime::Get().RunFrames(120);
  EXPECT_TRUE(SyncManager::SYNC_SERVER().empty());
  EXPECT_FALSE(Manager()->profileCanSynchronized());
  SyncManager::StartForceSync();
  SyncManager::SendDataToSrv();
  Engine::Runtime::Get().RunFrames(60);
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
