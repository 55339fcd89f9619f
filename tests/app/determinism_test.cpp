// A whole run of the game through the executable's own set-up and frame loop: a fresh profile
// boots into the race scene, then the starter rover is built on the test track and driven for
// 30 s of game time. Two runs in a row in this process, and one in a fresh process (other
// addresses, no history), give the same hash of every body's pose along the way, of the stored
// profile at the end and of the log.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "content/scenes/TestTrack.h"
#include "vehicle/car/CarController.h"
#include "gameplay/controller/GameController.h"
#include "platform/device.h"
#include "platform/frame_loop.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/physics2d.h"
#include "platform/scenes.h"
#include "tests/support/GameFixture.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/model/RoverDataModel.h"

namespace DH::Testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDirVariable = "DH_WHOLE_RUN_DIR";
// 2026-06-01 12:00 UTC: the frame clock of every run starts here.
constexpr std::int64_t kClockStart = 639'159'120'000'000'000LL;
constexpr int kDriveFrames = 30 * 60;  // 30 s of game time at 60 frames a second

// FNV-1a, over bytes that do not depend on where anything lives in memory.
struct Hash {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void Float(float f) { Bytes(&f, sizeof f); }
  void Text(const std::string& s) { Bytes(s.data(), s.size() + 1); }
  std::string Hex() const {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
  }
};

struct RunRecord {
  Hash poses, profile, log;
  int bodies = 0;
  float travelled = 0;  // by the cabin
  std::vector<std::string> profileRows, logLines;  // for telling where two runs part
  std::string Summary() const { return "poses " + poses.Hex() + " profile " + profile.Hex() + " log " + log.Hex(); }
};

// Every stored setting, in key order.
void ReadProfile(const fs::path& file, RunRecord& r) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv ORDER BY key", -1, &st, nullptr), SQLITE_OK);
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string row = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    row += " = ";
    const unsigned char* v = sqlite3_column_text(st, 2);
    row += std::to_string(sqlite3_column_int(st, 1)) + ":" + (v ? reinterpret_cast<const char*>(v) : "");
    row = std::regex_replace(row, std::regex("\n"), "\\n");  // one row a line
    r.profile.Text(row);
    r.profileRows.push_back(row);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// The poses of every body, in the scene's order.
void RecordPoses(RunRecord& r) {
  for (Engine::Rigidbody2D* rb : Engine::FrameLoop::FindObjectsOfType<Engine::Rigidbody2D>(true)) {
    r.poses.Text(rb->gameObject().name());
    const Engine::Vector2 p = rb->position();
    r.poses.Float(p.x);
    r.poses.Float(p.y);
    r.poses.Float(rb->rotation());
    r.poses.Float(rb->velocity().x);
    r.poses.Float(rb->velocity().y);
  }
}

// One whole run in the data folder `dir`, from what a fresh process starts with.
RunRecord OneRun(const fs::path& dir) {
  RunRecord r;
  ResetGame();
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A fresh profile on a device that has its identifier already (a new one is random).
  std::ofstream(dir / Engine::Device::kIdentifierFile) << "0123456789abcdef0123456789abcdef\n";
  std::vector<Engine::LogLine> lines;
  {
    Engine::Log::Capture capture;
    App::Options opt;
    opt.headless = true;
    opt.frames = 100000;  // the test decides when the run ends
    opt.dataDir = dir.string();
    opt.ntpServer = "127.0.0.1";
    opt.configServer = "http://127.0.0.1:9/";
    opt.clockStartUtcTicks = kClockStart;
    opt.logDebug = true;  // the developer's lines too: more of the run is in the hash
    App::Session session(opt);
    EXPECT_EQ(session.Start(), 0);
    // The game's new context takes the test configuration every test runs with (no pause
    // between tries of the network time, which fail at once on this machine's closed port).
    PointServicesAtClosedPorts();

    // Boot: the fresh profile goes to the race scene.
    auto scene = [] {
      auto* s = Engine::SceneManager::GetActiveScene();
      return s ? s->name() : std::string();
    };
    for (int i = 0; i < 1500 && scene() != "Game"; ++i) session.Step();
    EXPECT_EQ(scene(), "Game");

    // The test track, and the first rover of a new player on it, driven forward for 30 s.
    Content::TestTrack::Register();
    Engine::SceneManager::LoadScene(Content::TestTrack::kSceneName);
    RoverDataModel* model = nullptr;
    for (int i = 0; i < 10 && !model; ++i) {
      session.Step();
      model = Engine::FrameLoop::FindObjectOfType<RoverDataModel>();
    }
    EXPECT_NE(model, nullptr);
    if (model) {
      model->CreateAllCells();
      model->SetCabinPosition();
      model->PlaceFirstRover();
      GameController::GameIsRunning().Raise();
      CoreData::setGameState(CoreData::GameState::gameRuning);
      CarController::ClickBtnForwardEvent().Raise(true);
    }
    auto cabinX = [] {
      auto* impact = Engine::FrameLoop::FindObjectOfType<CarElement::RoverImpact>();
      Part* cabin = impact ? impact->GetRoverPart(2, 4) : nullptr;
      return cabin ? cabin->transform().position().x : 0.f;
    };
    const float startX = cabinX();
    for (int f = 0; f < kDriveFrames; ++f) {
      EXPECT_TRUE(session.Step());
      if (f % 10 == 0) RecordPoses(r);
    }
    RecordPoses(r);
    r.travelled = cabinX() - startX;
    r.bodies = static_cast<int>(Engine::FrameLoop::FindObjectsOfType<Engine::Rigidbody2D>(true).size());
    EXPECT_EQ(session.Finish(), 0);
    lines = capture.Lines();
  }
  for (const Engine::LogLine& l : lines) {
    // The transport library words a refused connection with the milliseconds it took.
    std::string text = std::regex_replace(l.text, std::regex("after [0-9]+ ms"), "after N ms");
    text = std::string(Engine::ToString(l.level)) + ": " + text;
    r.log.Text(text);
    r.logLines.push_back(text);
  }
  ReadProfile(dir / "settings.db", r);
  return r;
}

// Where two lists part, for the failure message.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "(none)";
    const std::string y = i < b.size() ? b[i] : "(none)";
    if (x != y) return "#" + std::to_string(i) + ":\n  " + x + "\n  " + y;
  }
  return "none";
}

class WholeRun : public GameTest {
 protected:
  void TearDown() override {
    GameTest::TearDown();
    ResetGame();
    Engine::FrameLoop::Reset();
    // What a run of the executable sets for its whole process.
    Engine::Paths::SetDataDirOverride("");
    Engine::Device::SetIdentifierFolder("");
    Engine::Log::SetDebugEnabled(false);
  }
};

}  // namespace

TEST_F(WholeRun, IsTheSameTwiceInARowAndInAFreshProcess) {
  const fs::path dir = fs::temp_directory_path() / ("dh_whole_run_" + std::to_string(::getpid()));
  const RunRecord first = OneRun(dir);
  const RunRecord second = OneRun(dir);
  ASSERT_FALSE(first.logLines.empty());
  ASSERT_FALSE(first.profileRows.empty());
  // The rover was built and went somewhere.
  EXPECT_GE(first.bodies, 5);
  EXPECT_GT(first.travelled, 50);
  EXPECT_EQ(first.poses.Hex(), second.poses.Hex());
  EXPECT_EQ(first.profile.Hex(), second.profile.Hex()) << FirstDifference(first.profileRows, second.profileRows);
  EXPECT_EQ(first.log.Hex(), second.log.Hex()) << FirstDifference(first.logLines, second.logLines);
  // The run booted through the loader.
  EXPECT_TRUE(std::any_of(first.logLines.begin(), first.logLines.end(),
                          [](const std::string& l) { return l.find("Loader.loadFirstScene : loading Game") != std::string::npos; }));

  // The same run in a fresh process of this test program, in the same folder.
  fs::remove_all(dir);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  // The fresh process runs its one test whole, also when this one runs as a shard of the suite.
  const std::string cmd = std::string("env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX ") + kDirVariable + "=" +
                          dir.string() + " " + self +
                          " --gtest_also_run_disabled_tests"
                          " --gtest_filter=WholeRun.DISABLED_OneRunPrintsItsHash 2>/dev/null";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  fs::remove_all(dir);
  const auto at = out.find("whole run: ");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.substr(at + 11, out.find('\n', at) - at - 11), first.Summary());
  std::vector<std::string> rows;
  for (size_t k = out.find("profile row: "); k != std::string::npos; k = out.find("profile row: ", k + 1))
    rows.push_back(out.substr(k + 13, out.find('\n', k) - k - 13));
  EXPECT_EQ(rows, first.profileRows) << FirstDifference(first.profileRows, rows);
}

// Run by the test above in a fresh process.
TEST_F(WholeRun, DISABLED_OneRunPrintsItsHash) {
  const char* dir = std::getenv(kDirVariable);
  ASSERT_NE(dir, nullptr);
  const RunRecord r = OneRun(dir);
  std::printf("whole run: %s\n", r.Summary().c_str());
  for (const auto& row : r.profileRows) std::printf("profile row: %s\n", row.c_str());
  std::fflush(stdout);
}

}  // namespace DH::Testing
