// The level checker on the shipped levels, and on levels that must not ship: a hole the rover
// cannot cross, a finish out of reach, a start on broken ground.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "TestPrograms.h"
#include "content/scenes/LevelCheck.h"
#include "content/scenes/LevelScenes.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GameRun.h"

namespace DH::Testing {
namespace {

namespace fs = std::filesystem;

GameRunResult Check(const std::string& args) { return RunCommand(std::string(DH_LEVELCHECK_BINARY) + " " + args); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST(LevelChecker, EveryShippedLevelIsFinishedByItsReferenceRover) {
  const GameRunResult r = Check("--jobs 4");
  EXPECT_EQ(r.status, 0) << r.out;
  const auto lines = Lines(r.out);
  const auto names = Content::LevelSceneNames();
  ASSERT_EQ(lines.size(), names.size() + 1) << r.out;
  const std::regex finished(R"(^(Lvl|Day)_\d+: finished in \d+\.\d s, \d+ m$)");
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(lines[i].rfind(names[i] + ": ", 0), 0u) << lines[i];
    EXPECT_TRUE(std::regex_match(lines[i], finished)) << lines[i];
  }
  EXPECT_EQ(lines.back(), std::to_string(names.size()) + " levels, " + std::to_string(names.size()) + " finished");
  // Every planet from Earth to the Comet and the tutorial.
  for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 19})
    EXPECT_NE(std::find(names.begin(), names.end(), "Lvl_" + std::to_string(id)), names.end()) << id;
}

TEST(LevelChecker, TheFirstRoverFinishesTheTutorialAndLaterPlanetsAskForMore) {
  const GameRunResult r = Check("--jobs 4 --starter");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("Lvl_19: finished in "), std::string::npos) << r.out;
  for (int id : {3, 5, 7, 9, 11, 13, 15, 16})
    EXPECT_NE(r.out.find("Lvl_" + std::to_string(id) + ": not finished: "), std::string::npos) << id << "\n" << r.out;
  EXPECT_NE(r.out.find("Lvl_11: not finished: the planet mode refused the design"), std::string::npos)
      << "Neptune forbids the basic wheels";
}

class BadLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dh_badlevels_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "levels");
    fs::create_directory_symlink(fs::path(DH_CONTENT_DIR) / "resources", dir / "resources");
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(int id, const std::string& body) {
    std::ofstream(dir / "levels" / ("Lvl_" + std::to_string(id) + ".level"))
        << "level " << id << "\n" << body
        << "rover-part 2 4 cabin\nrover-part 2 6 box_base\nrover-part 2 3 battery_base\n"
           "rover-part 1 6 wheel_base\nrover-part 1 3 wheel_base\n";
  }
  fs::path dir;
};

TEST_F(BadLevels, HolesWallsAndBrokenStartsAreFound) {
  Write(1, "from -40 0\nflat 80\ngap 60\nflat 80\ncheckpoint 20\nfinish 150\n");        // a hole too wide
  Write(2, "from -40 0\nflat 80\nstep 4\nflat 80\ncheckpoint 20\nfinish 100\n");       // a wall
  Write(3, "from -40 0\nflat 36\nslope 2 3\nflat 80\ncheckpoint 20\nfinish 60\n");     // broken start
  Write(4, "from -40 0\nflat 80\nflat ten\nfinish 30\n");                              // not a level at all
  Write(5, "from -40 0\nflat 120\ncheckpoint 20\nfinish 60\n");                        // a good one
  const GameRunResult r = Check("--content-dir " + dir.string());
  EXPECT_EQ(r.status, 1) << r.out;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 6u) << r.out;
  EXPECT_EQ(lines[0].rfind("Lvl_1: not finished: left the level's altitude bounds at ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("Lvl_2: not finished: stuck at 3", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("Lvl_3: not finished: the start is uneven", 0), 0u) << lines[2];
  EXPECT_NE(lines[3].find("Lvl_4.level:4: the length must be a number, not 'ten'"), std::string::npos) << lines[3];
  EXPECT_EQ(lines[4].rfind("Lvl_5: finished in ", 0), 0u) << lines[4];
  EXPECT_EQ(lines[5], "5 levels, 1 finished");
  // One level by its id, and by its scene name.
  EXPECT_EQ(Check("--content-dir " + dir.string() + " 5").status, 0);
  EXPECT_EQ(Check("--content-dir " + dir.string() + " Lvl_2").status, 1);
}

TEST_F(BadLevels, AStatementWithTooFewValuesIsABadStatementNotACrash) {
  const char* lines[] = {"sky", "sky-object", "layer1 dune", "layer2", "ground-colour", "hazard"};
  int id = 1;
  for (const char* line : lines)
    Write(id++, std::string(line) + "\nfrom -40 0\nflat 120\ncheckpoint 20\nfinish 60\n");
  const GameRunResult r = Check("--content-dir " + dir.string());
  EXPECT_EQ(r.status, 1) << r.out;
  const auto out = Lines(r.out);
  ASSERT_EQ(out.size(), 7u) << r.out;
  for (int i = 0; i < 6; ++i) {
    const std::string file = "Lvl_" + std::to_string(i + 1) + ".level:2: '";
    EXPECT_NE(out[static_cast<size_t>(i)].find(file), std::string::npos) << out[static_cast<size_t>(i)];
    EXPECT_NE(out[static_cast<size_t>(i)].find("' takes "), std::string::npos) << out[static_cast<size_t>(i)];
  }
  EXPECT_EQ(out[6], "6 levels, 0 finished");
}

}  // namespace
}  // namespace DH::Testing
