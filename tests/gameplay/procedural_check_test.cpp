// The level checker on the generated level: five fixed seeds driven through twelve regions each by
// the scene file's reference rover, the pictures it takes as the cabin enters each region, and
// the arguments it refuses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "TestPrograms.h"
#include "platform/image.h"
#include "tests/support/GameRun.h"

namespace DH::Testing {
namespace {

namespace fs = std::filesystem;

GameRunResult CheckProcedural(const std::string& args) { return RunCommand(std::string(DH_LEVELCHECK_BINARY) + " " + args); }

std::vector<std::string> OutputLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST(ProceduralLevelChecker, FiveFixedSeedsAreDrivenThroughTwelveRegions) {
  const std::vector<std::string> seeds{"1235", "1", "-7", "2000000000", "424242"};
  const GameRunResult r = CheckProcedural("--procedural 1235,1,-7,2000000000,424242 --jobs 4");
  EXPECT_EQ(r.status, 0) << r.out;
  const auto lines = OutputLines(r.out);
  ASSERT_EQ(lines.size(), seeds.size() + 1) << r.out;
  const std::regex line(R"(^Tourney_1 seed (-?\d+): finished in \d+\.\d s, (\d+) m, 12 regions, pull (\d+\.\d)$)");
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, line)) << lines[i];
    EXPECT_EQ(m[1], seeds[i]);
    // Twelve regions of 100 m and more.
    EXPECT_GT(std::stoi(m[2]), 1200) << lines[i];
    // The tournament's pull of the seed: low, normal or high.
    const float pull = std::stof(m[3]);
    EXPECT_TRUE(pull >= 5.5f && pull <= 12.5f) << lines[i];
  }
  EXPECT_EQ(lines.back(), "5 levels, 5 finished");
}

TEST(ProceduralLevelChecker, FewerRegionsAndTheirPictures) {
  const fs::path dir = fs::temp_directory_path() / ("dh_procedural_shots_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const GameRunResult r = CheckProcedural("--procedural 1235 --regions 8 --shots " + dir.string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Tourney_1 seed 1235: finished in "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(", 8 regions, pull "), std::string::npos) << r.out;
  for (int region = 1; region <= 8; ++region) {
    char name[64];
    std::snprintf(name, sizeof name, "Tourney_1_1235_r%02d.png", region);
    SCOPED_TRACE(name);
    const std::optional<Engine::RgbaImage> read = Engine::Png::Read((dir / name).string());
    ASSERT_TRUE(read);
    const Engine::RgbaImage& shot = *read;
    ASSERT_EQ(shot.width(), 1280);
    // The sand of the ground fills the lower part of the picture under the rover; the sky the
    // upper part beside the dials.
    int sand = 0, sky = 0;
    for (int y = 500; y < 700; y += 4)
      for (int x = 250; x < 1030; x += 4) {
        const Engine::Rgba8 c = shot.At(x, y);
        sand += std::abs(c.r - 0xC9) < 24 && std::abs(c.g - 0x8B) < 24 && std::abs(c.b - 0x4A) < 24;
      }
    for (int y = 230; y < 330; y += 4)
      for (int x = 100; x < 1200; x += 4) {
        const Engine::Rgba8 c = shot.At(x, y);
        sky += c.b > c.r + 25 && c.b > 150;
      }
    EXPECT_GT(sand, 1500) << "the ground under the rover";
    EXPECT_GT(sky, 4000) << "the sky above it";
  }
  fs::remove_all(dir);
}

TEST(ProceduralLevelChecker, RefusesSeedsThatAreNoNumbersAndLevelsBesideThem) {
  for (const char* args : {"--procedural 12x", "--procedural 1,,2", "--procedural 99999999999", "--procedural 1 Lvl_1",
                           "--procedural 1 --regions 0", "--procedural 1 --regions many"}) {
    SCOPED_TRACE(args);
    const GameRunResult r = CheckProcedural(args);
    EXPECT_EQ(r.status, 2) << r.out;
  }
}

}  // namespace
}  // namespace DH::Testing
