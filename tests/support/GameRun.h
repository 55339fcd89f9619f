#pragma once
// Runs the game executable as a script or a player would: headless, its servers pointed at closed
// local ports so a run never leaves this machine, in a data folder of the test's own.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image.h"

#include <nlohmann/json.hpp>

#include "TestPrograms.h"

namespace DH::Testing {

struct GameRunResult {
  int status = -1;
  std::string out;  // standard output and standard error together
};

// Runs a command line through the shell and collects what it writes.
inline GameRunResult RunCommand(const std::string& cmd) {
  GameRunResult r;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

inline GameRunResult RunGameBinary(const std::string& args) {
  return RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + DH_GAME_BINARY + " --headless " + args +
                    " --ntp-server 127.0.0.1 --config-server http://127.0.0.1:9/");
}

// A test with its own data folder and helpers for scripts and reports.
class GameRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("dh_run_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string WriteScript(const std::string& name, const std::string& text) {
    const std::filesystem::path p = dir / name;
    std::ofstream(p) << text;
    return p.string();
  }
  // Plays a script on the test's profile and writes the report to report.json.
  GameRunResult Play(const std::string& scriptText, const std::string& extra = "") {
    const std::string script = WriteScript("script.txt", scriptText);
    std::filesystem::remove(ReportPath());
    return RunGameBinary("--data-dir " + dir.string() + " --input " + script + " --report " + ReportPath() + " " +
                         extra);
  }
  std::string ReportPath() const { return (dir / "report.json").string(); }
  // A shipped script with its screenshots sent to the test's folder.
  std::string ShippedScript(const std::string& name) const {
    std::ifstream in(std::string(DH_SOURCE_DIR) + "/scripts/" + name);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    for (size_t at = text.find("\nscreenshot "); at != std::string::npos; at = text.find("\nscreenshot ", at + 1))
      text.insert(at + 12, dir.string() + "/");
    return text;
  }
  // Copies the screenshots to DH_SCREENSHOT_DIR, when it is set, to be looked at.
  static void KeepScreenshots(const std::vector<std::string>& shots) {
    const char* keep = std::getenv("DH_SCREENSHOT_DIR");
    if (!keep) return;
    for (const std::string& shot : shots)
      if (std::filesystem::exists(shot))
        std::filesystem::copy_file(shot, std::filesystem::path(keep) / std::filesystem::path(shot).filename(),
                                   std::filesystem::copy_options::overwrite_existing);
  }
  nlohmann::json Report() const {
    std::ifstream in(ReportPath());
    if (!in) return nlohmann::json();
    std::stringstream s;
    s << in.rdbuf();
    return nlohmann::json::parse(s.str(), nullptr, false);
  }

  // The report of a run that played its script to the end and wrote the screenshots it was asked
  // for; a run that did not fails the test here (call it through ASSERT_NO_FATAL_FAILURE).
  void ReadFinishedRun(const GameRunResult& r, const std::vector<std::string>& shots, nlohmann::json& report) const {
    ASSERT_EQ(r.status, 0) << r.out;
    for (const std::string& shot : shots) EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
    report = Report();
    ASSERT_TRUE(report.is_object()) << r.out;
  }

  std::filesystem::path dir;
};

// Of every 2nd pixel of the region, the share within 24 of the colour on each channel.
inline float ColourShare(const Engine::RgbaImage& img, int x0, int y0, int x1, int y1, int r, int g, int b) {
  int hit = 0, total = 0;
  for (int y = y0; y < y1; y += 2)
    for (int x = x0; x < x1; x += 2) {
      ++total;
      const Engine::Rgba8 p = img.At(x, y);
      if (std::abs(int(p.r) - r) < 24 && std::abs(int(p.g) - g) < 24 && std::abs(int(p.b) - b) < 24) ++hit;
    }
  return total ? static_cast<float>(hit) / static_cast<float>(total) : 0.f;
}

}  // namespace DH::Testing
