// Runs the game executable the way a player or a script would.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestPrograms.h"
#include "platform/prefs.h"

namespace {
namespace fs = std::filesystem;

struct RunResult {
  int status = -1;
  std::string out;  // standard output and standard error together
};

// A shell command line, its standard output and standard error together.
RunResult RunCommand(const std::string& cmd) {
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

RunResult RunGame(const std::string& args) {
  // The game's servers are pointed at closed local ports, so a run never leaves this machine.
  std::string local = (args.find("--headless") != std::string::npos)
                          ? " --ntp-server 127.0.0.1 --config-server http://127.0.0.1:9/"
                          : "";
  return RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + DH_GAME_BINARY + " " + args + local + " 2>&1");
}

std::string LastLine(const std::string& text) {
  std::string t = text;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  auto nl = t.rfind('\n');
  return nl == std::string::npos ? t : t.substr(nl + 1);
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dh_app_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};
}  // namespace

TEST_F(AppTest, FreshProfileBootsIntoTheRaceSceneWithItsLogInOrder) {
  RunResult r = RunGame("--headless --log-debug --frames 800 --data-dir " + dir.string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(LastLine(r.out), "scene: Game");
  const char* order[] = {"GameLoaderController.Awake", "GameLoader.OnEnable : content and profile loaded",
                         "GameLoaderController.turnOnComponents : creating the services",
                         "GameSystemInitializer.OnEnable : services created",
                         "GameLoaderController.turnOnComponents : services ready",
                         "GameLoaderController.AllComponentsWasLoaded", "Loader.startLoadMenu",
                         "Loader.loadFirstScene : loading Game"};
  size_t at = 0;
  for (const char* line : order) {
    size_t found = r.out.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << r.out;
    at = found;
  }
  EXPECT_TRUE(fs::exists(dir / "settings.db"));
}

TEST_F(AppTest, PlayerWhoHasRacedBootsIntoTheMenu) {
  Engine::Prefs::Open((dir / "settings.db").string());
  Engine::Prefs::SetInt("totalCountOfRace", 2);
  ASSERT_TRUE(Engine::Prefs::Close());
  RunResult r = RunGame("--headless --frames 800 --data-dir " + dir.string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(LastLine(r.out), "scene: MenuNew");
  // The start was counted and saved.
  Engine::Prefs::Open((dir / "settings.db").string());
  EXPECT_EQ(Engine::Prefs::GetInt("countOfStartingGame"), 1);
  Engine::Prefs::OpenInMemory();
}

TEST_F(AppTest, ScreenshotOfTheLastFrame) {
  fs::path png = dir / "shot.png";
  RunResult r = RunGame("--headless --frames 30 --data-dir " + dir.string() + " --screenshot " + png.string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(LastLine(r.out), "scene: MainLoader");
  ASSERT_TRUE(fs::exists(png));
  EXPECT_GT(fs::file_size(png), 1000u);
}

// SIGTERM (the system ending the game) and SIGINT (Ctrl+C) end the run as the window's close
// does: the frame ends, the quit report stores the time service's state, the settings are saved.
TEST_F(AppTest, TerminationSignalsQuitLikeClosingTheWindow) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
    fs::remove_all(dir);
    fs::create_directories(dir);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const std::string data = dir.string();
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      dup2(out[1], 2);
      close(out[0]);
      close(out[1]);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      execl(DH_GAME_BINARY, DH_GAME_BINARY, "--headless", "--frames", "100000000", "--data-dir", data.c_str(),
            "--ntp-server", "127.0.0.1", "--config-server", "http://127.0.0.1:9/", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    // Once the configuration request has given up the game is well under way: then end it.
    std::string text;
    bool signalled = false;
    std::array<char, 4096> buf{};
    ssize_t n;
    while ((n = read(out[0], buf.data(), buf.size())) > 0) {
      text.append(buf.data(), static_cast<size_t>(n));
      if (!signalled && text.find("Error when downloading config") != std::string::npos) {
        kill(pid, sig);
        signalled = true;
      }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(signalled) << text;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself\n" << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    EXPECT_EQ(LastLine(text).rfind("scene: ", 0), 0u) << text;
    // The quit report reached the file: the time service stored its state and the uptime.
    Engine::Prefs::Open((dir / "settings.db").string());
    EXPECT_TRUE(Engine::Prefs::HasKey("currentTimeState"));
    EXPECT_TRUE(Engine::Prefs::HasKey("Globaltime.ApplicationUptime"));
    EXPECT_TRUE(Engine::Prefs::HasKey("GameStopwatch"));
    Engine::Prefs::OpenInMemory();
  }
}

// A run whose final save fails (here: no file may grow beyond a few kilobytes) says so and ends
// with a status of its own.
TEST_F(AppTest, AFinalSaveThatFailsEndsWithItsOwnStatus) {
  const std::string cmd = std::string("bash -c \"trap '' XFSZ; ulimit -f 4; exec env -u DISPLAY -u WAYLAND_DISPLAY ") +
                          DH_GAME_BINARY + " --headless --frames 120 --data-dir " + dir.string() +
                          " --ntp-server 127.0.0.1 --config-server http://127.0.0.1:9/\"";
  const RunResult r = RunCommand(cmd + " 2>&1");
  const std::string& text = r.out;
  EXPECT_EQ(r.status, 4) << text;
  EXPECT_NE(text.find("dunehopper: the settings could not be saved to"), std::string::npos) << text;
}

// A script that fails (status 3) and a report that cannot be written (status 1) do not hide a
// final save that failed: the lost progress is what the caller must hear of.
TEST_F(AppTest, AFailedFinalSaveOutweighsAFailedScriptAndReport) {
  std::ofstream(dir / "script.txt") << "wait-state finish timeout 10\n";
  const std::string cmd = std::string("bash -c \"trap '' XFSZ; ulimit -f 4; exec env -u DISPLAY -u WAYLAND_DISPLAY ") +
                          DH_GAME_BINARY + " --headless --data-dir " + (dir / "data").string() + " --input " +
                          (dir / "script.txt").string() + " --report " + (dir / "no" / "such" / "report.json").string() +
                          " --ntp-server 127.0.0.1 --config-server http://127.0.0.1:9/\"";
  const RunResult r = RunCommand(cmd + " 2>&1");
  const std::string& text = r.out;
  EXPECT_EQ(r.status, 4) << text;
  EXPECT_NE(text.find("script line 1 (wait-state finish timeout 10)"), std::string::npos) << text;
  EXPECT_NE(text.find("the report could not be written"), std::string::npos) << text;
  EXPECT_NE(text.find("dunehopper: the settings could not be saved to"), std::string::npos) << text;
}

TEST(AppFlags, UsageErrorsHelpAndVersion) {
  struct Row {
    const char* args;
    int status;
    const char* expect;
  };
  const Row rows[] = {
      {"--bogus", 2, "unknown option '--bogus'"},
      {"--frames", 2, "--frames needs a value"},
      {"--frames ten", 2, "--frames takes a whole number"},
      {"--frames -5", 2, "--frames"},
      {"--data-dir", 2, "--data-dir needs a value"},
      {"--config-server ftp://x", 2, "--config-server takes an http"},
      {"--ntp-server 127.0.0.1:", 2, "--ntp-server takes HOST or HOST:PORT"},
      {"--ntp-server 127.0.0.1:70000", 2, "--ntp-server takes HOST or HOST:PORT"},
      {"--ntp-server :123", 2, "--ntp-server takes HOST or HOST:PORT"},
      {"--ntp-server host:12a", 2, "--ntp-server takes HOST or HOST:PORT"},
      {"--clock 2016-12-17", 2, "--clock takes a UTC time"},
      {"--clock yesterday", 2, "--clock takes a UTC time"},
      {"--developer", 2, "--developer needs a value"},
      {"--developer 0", 2, "--developer takes the number of a challenge level"},
      {"--developer moon", 2, "--developer takes the number of a challenge level"},
      // The one argument that is no flag is the dunehopper:// link the desktop opens it with.
      {"https://dunehopper.example/", 2, "unknown option 'https://dunehopper.example/'"},
      {"dunehopper://coupon/A dunehopper://coupon/B", 2, "unknown option 'dunehopper://coupon/B'"},
      {"--help", 0, "usage: dunehopper"},
      {"--version", 0, "dunehopper 1.40"},
  };
  for (const Row& row : rows) {
    RunResult r = RunGame(row.args);
    EXPECT_EQ(r.status, row.status) << row.args << "\n" << r.out;
    EXPECT_NE(r.out.find(row.expect), std::string::npos) << row.args << "\n" << r.out;
    if (row.status == 2) {
      EXPECT_NE(r.out.find("usage:"), std::string::npos) << row.args;
    }
  }
}

TEST_F(AppTest, ALocalPlayerSignsInWithAKeyOfItsOwnInTheDataFolder) {
  RunResult r = RunGame("--headless --local-player --log-debug --frames 30 --data-dir " + dir.string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("GameCenterManager.checkInitSuccess : signed in as local-"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(dir / "local_player" / "identity_key.pem"));
  EXPECT_TRUE(fs::exists(dir / "local_player" / "identity_public.pem"));
  EXPECT_EQ(r.out.find("PRIVATE KEY"), std::string::npos);
  // Without the flag nobody signs in.
  RunResult plain = RunGame("--headless --log-debug --frames 30 --data-dir " + (dir / "other").string());
  ASSERT_EQ(plain.status, 0) << plain.out;
  EXPECT_EQ(plain.out.find("signed in as"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "other" / "local_player"));
}
