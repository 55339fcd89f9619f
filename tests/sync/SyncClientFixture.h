#pragma once
// What the sync client's tests share: a device of the game (its own data folder, booted through
// the game's own start-up, the player signed in) against the real sync server over a fresh SQLite
// file, and a sync server of the test's own that answers each path with a fixed reply.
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
#include "core/state/LevelData.h"
#include "platform/device.h"
#include "platform/frame_loop.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "platform/protected_prefs.h"
#include "platform/render.h"
#include "platform/scenes.h"
#include "platform/services.h"
#include "platform/web.h"
#include "server/ServerHarness.h"
#include "services/GameCenterSDK.h"
#include "support/GameFixture.h"
#include "support/TransferWait.h"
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
    // The wall clock: the identity proofs are dated by it and the server checks their age (an
    // earlier test may have left a clock of its own).
    Engine::Clocks::Reset();
    keyDir_ = tmp_.path() / "player";
    fs::create_directories(keyDir_);
    // The player's key pair exists before the server starts, so the server can be told to trust it.
    Engine::GamesService::UseLocalPlayer({.name = "Pilot", .keyDir = keyDir_.string(), .keyUrl = ""});
    Engine::GamesService::RequestSignIn(nullptr);
    publicKeyFile_ = keyDir_ / "identity_public.pem";
    Engine::FrameLoop::Reset();
  }

  void TearDown() override {
    Engine::FrameLoop::Reset();
    Engine::Prefs::OpenInMemory();
    Engine::Device::SetIdentifierFolder("");
    Engine::Paths::SetDataDirOverride("");
    Engine::Clocks::Reset();
  }

  // Starts the real server over a fresh SQLite file, trusting the player's key; `more` adds
  // settings of the server's own, `staticDir` the folder of its static files.
  void StartServer(const nlohmann::json& more = nlohmann::json::object(), const std::string& staticDir = "") {
    settingsFile_ = tmp_.path() / "server_settings.json";
    nlohmann::json settings = {
        {"identity",
         {{"trusted_keys",
           {{{"url", "file://" + fs::absolute(publicKeyFile_).string()}, {"file", fs::absolute(publicKeyFile_).string()}}}}}}};
    settings.update(more);
    std::ofstream(settingsFile_) << settings.dump();
    server_ = std::make_unique<ServerTest::ServerProcess>(
        ServerTest::ServerProcess::Options{.db = "sqlite:" + (tmp_.path() / "server.db").string(),
                                           .settingsFile = settingsFile_.string(),
                                           .staticDir = staticDir},
        tmp_.path() / "server.log");
    ASSERT_GT(server_->port(), 0) << server_->Log();
    address_ = "http://127.0.0.1:" + std::to_string(server_->port());
  }

  // The game starts on the device: a new process on that device's stored settings, the games
  // service signing the player in, the sync server at `address` (none: the sync is off).
  void StartDevice(const std::string& name, const std::string& address, bool tutorialDone = true,
                   const fs::path& playerKeys = {}) {
    Engine::FrameLoop::Reset();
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
    if (absentGamesService_)
      Engine::GamesService::UseAbsent();
    else
      Engine::GamesService::UseLocalPlayer({.name = "Pilot", .keyDir = keys.string(), .keyUrl = ""});
    CoreDataConfigLoader::requestStarter() = [] { return false; };  // no configuration server here
    SyncManager::SetServerAddress(address);
    Content::RegisterScenes();
    if (beforeBoot_) beforeBoot_();
    Engine::SceneManager::LoadScene("MainLoader");
  }

  // Runs frames (the transfers are real) until the condition holds.
  static bool RunUntil(const std::function<bool()>& condition, int limitMs = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Engine::FrameLoop::Frame(kFrame);
      if (condition()) break;
      Testing::WaitForATransferInFlight(5);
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

  // A screen and touches for the device: what is drawn can be saved, a tap reaches the items.
  struct Screen {
    Screen() {
      Engine::Input::Reset();
      Engine::UICollider::ResetTouches();
      Engine::Input::InstallFrameHook();
      renderer = Engine::Renderer::CreateSoftware(1280, 720);
      // As in the game's headless run: a frame is rasterized when something reads it.
      renderer->SetDrawScreenOnlyWhenRead(true);
      Engine::Renderer::SetCurrent(renderer.get());
      Engine::SceneRenderer::Install();
    }
    ~Screen() {
      Engine::Renderer::WaitForScreenshots();
      Engine::SceneRenderer::Uninstall();
      Engine::Input::UninstallFrameHook();
      Engine::Input::Reset();
      Engine::Renderer::SetCurrent(nullptr);
      renderer.reset();
    }
    // Taps the centre of an item as a finger would.
    static void Tap(Engine::Component* c) {
      const Engine::Vector3 s = Engine::Camera::main()->WorldToScreenPoint(c->transform().position());
      Engine::Input::Tap({s.x, s.y});
    }
    decltype(Engine::Renderer::CreateSoftware(1, 1)) renderer;
  };

  // What a test sets up in the new process before the boot starts.
  std::function<void()> beforeBoot_;
  // The next start has no games service (nobody can sign in).
  bool absentGamesService_ = false;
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
  // The form bodies the path received, oldest first.
  std::vector<std::string> Bodies(const std::string& path) {
    std::lock_guard lock(mutex_);
    return bodies_[path];
  }
  void SetAnswer(const std::string& path, Answer answer) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
  }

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
        const std::size_t bodyAt = in.find("\r\n\r\n");
        bodies_[path].push_back(bodyAt == std::string::npos ? std::string() : in.substr(bodyAt + 4));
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
  std::map<std::string, std::vector<std::string>> bodies_;
  std::mutex mutex_;
  int fd_ = -1, port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

inline CoreDataShop::PartType SomePart(int index) {
  const auto& all = CoreDataShop::AllPartTypes();
  return all.at(static_cast<std::size_t>(index) % all.size());
}

}  // namespace
