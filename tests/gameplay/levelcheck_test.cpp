// The level checker on the shipped levels, and on levels that must not ship: a hole the rover
// cannot cross, a finish out of reach, a start on broken ground.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "TestPrograms.h"
#include "content/scenes/LevelCheck.h"
#include "content/scenes/LevelScenes.h"
#include "platform/resources.h"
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
  // A planet's line names the price of its reference rover beside its time (the crystals beside
  // the coins when a part is sold for crystals); a challenge day's premade rover is no purchase.
  const std::regex planet(R"(^Lvl_\d+: finished in (\d+\.\d) s, \d+ m, rover (\d+) coins( and [1-9]\d* crystals)?$)");
  const std::regex day(R"(^Day_\d+: finished in \d+\.\d s, \d+ m$)");
  std::map<int, std::pair<float, long>> planets;  // id: time, cost
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(lines[i].rfind(names[i] + ": ", 0), 0u) << lines[i];
    std::smatch m;
    if (names[i].rfind("Lvl_", 0) == 0) {
      ASSERT_TRUE(std::regex_match(lines[i], m, planet)) << lines[i];
      planets[std::stoi(names[i].substr(4))] = {std::stof(m[1]), std::stol(m[2])};
    } else {
      EXPECT_TRUE(std::regex_match(lines[i], day)) << lines[i];
    }
  }
  // The tutorial's rover is the first rover, free; Earth's asks for one more battery.
  EXPECT_EQ(planets[19].second, 0);
  EXPECT_GT(planets[1].second, 0);
  EXPECT_LT(planets[1].second, 1000);
  // A later planet never asks for a cheaper rover than the one before it in the menu.
  const int order[] = {19, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16};
  for (size_t i = 1; i < std::size(order); ++i)
    EXPECT_LE(planets[order[i - 1]].second, planets[order[i]].second) << "Lvl_" << order[i];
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

// A new player holds forward the whole way, but not always from the first moment: he may look
// around first. Earth is finished whatever the wait; Mars, which asks for a better rover, ends
// its run the way a race ends (the pilot, the energy or the bounds), never left standing.
TEST(LevelChecker, TheFirstRoverWithForwardHeldAfterAWait) {
  const std::regex partEnd(R"(^Lvl_2: (finished in |not finished: (pilot down|out of energy|left the level's altitude bounds) at ))");
  for (const char* wait : {"0", "2", "5", "10"}) {
    const GameRunResult r = Check(std::string("--jobs 2 --starter --hold-forward --wait ") + wait + " 1 2");
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u) << wait << "\n" << r.out;
    EXPECT_EQ(lines[0].rfind("Lvl_1: finished in ", 0), 0u) << "wait " << wait << ": " << lines[0];
    EXPECT_TRUE(std::regex_search(lines[1], partEnd)) << "wait " << wait << ": " << lines[1];
  }
  // Earth at every half second from 0 to 10 s: where the rover meets each kerb and bump depends
  // on how long it stood, and none of them may throw it onto its tail.
  for (int half = 0; half <= 20; ++half) {
    const std::string wait = std::to_string(half / 2) + (half % 2 ? ".5" : ".0");
    const GameRunResult r = Check("--starter --hold-forward --wait " + wait + " 1");
    EXPECT_EQ(r.status, 0) << "wait " << wait << ": " << r.out;
    // The race time counts the wait: standing still is part of the run.
    const std::smatch m = [&] {
      std::smatch x;
      std::regex_search(r.out, x, std::regex(R"(finished in (\d+\.\d) s)"));
      return x;
    }();
    if (m.size() == 2) {
      EXPECT_GT(std::stof(m[1]), std::stof(wait)) << r.out;
    }
  }
  // A wait that is no number of seconds is refused with the usage.
  for (const char* bad : {"1 --wait", "--wait ten 1", "--wait -1 1", "--wait 2s 1"}) {
    const GameRunResult r = Check(bad);
    EXPECT_EQ(r.status, 2) << bad << "\n" << r.out;
    EXPECT_NE(r.out.find("usage: "), std::string::npos) << bad;
  }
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

// A rover that stands still with forward held, its nose against a wall: no rule of the race ends
// a run for standing still, but the held forward spends the wheels' energy whether they turn or
// not, so the energy runs out and the run ends as one out of energy does.
class StandingRover : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    saved = Engine::Resources::ContentDir();
    dir = fs::temp_directory_path() / ("dh_standing_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "levels");
    fs::create_directory_symlink(fs::path(DH_CONTENT_DIR) / "resources", dir / "resources");
    std::ofstream(dir / "levels" / "Lvl_1.level")
        << "level 1\nfrom -40 0\nflat 80\nstep 4\nflat 80\ncheckpoint 20\nfinish 100\n"
           "rover-part 2 4 cabin\nrover-part 2 6 box_base\nrover-part 2 3 battery_base\n"
           "rover-part 1 6 wheel_base\nrover-part 1 3 wheel_base\n";
    Engine::Resources::SetContentDir(dir.string());
  }
  void TearDown() override {
    Engine::Resources::SetContentDir(saved);
    fs::remove_all(dir);
    GameTest::TearDown();
  }
  fs::path dir;
  std::string saved;
};

TEST_F(StandingRover, ForwardHeldAgainstAWallEndsOutOfEnergy) {
  Content::LevelCheckOptions options;
  options.holdForward = true;
  options.stuckSeconds = 1e9f;  // the checker's own patience must not end it first
  const Content::LevelCheckResult r = Content::CheckLevel("Lvl_1", options);
  EXPECT_FALSE(r.finished) << r.line;
  std::smatch m;
  ASSERT_TRUE(std::regex_match(r.reason, m, std::regex(R"(out of energy at 3\d m after (\d+)\.\d s)"))) << r.line;
  // A full battery of the first rover lasts about a minute and a half of held forward.
  EXPECT_GT(std::stoi(m[1]), 60) << r.line;
  EXPECT_LT(std::stoi(m[1]), 200) << r.line;
}

}  // namespace
}  // namespace DH::Testing
