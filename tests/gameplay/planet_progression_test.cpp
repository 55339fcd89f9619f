// The planets as a progression, in the order of the menu: each planet's reference rover takes
// the level checker longer than the one before it, and each rover is built for its planet's
// challenge (jets where the pull is low, a track through soft snow, no two late planets alike).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "TestPrograms.h"
#include "content/scenes/LevelFile.h"
#include "core/config/CoreDataAssetLoader.h"
#include "core/state/LevelInfo.h"
#include "economy/CoreDataShop.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GameRun.h"

namespace DH::Testing {
namespace {

using PT = CoreDataShop::PartType;

struct Planet {
  int id = 0;
  std::string name;  // the scene, "Lvl_3"
  int position = 0;  // in the menu
  float pull = 0;
  Content::LevelFile file;
};

class PlanetProgression : public GameTest {
 protected:
  // The planets in the menu's order, each with its level file.
  std::vector<Planet> Planets() {
    CoreDataAssetLoader::loadPlanetConfigAsset();
    std::map<int, Planet> byPosition;
    for (const auto& [name, info] : CoreDataShop::AllLevelsInfo()) {
      // The tournament's card leads to a track laid by its seed, not to a level file.
      if (!info || info->LevelType == Level::LevelType::Tournament) continue;
      Planet p;
      p.id = static_cast<int>(name);
      p.name = Content::LevelFile::SceneName(p.id);
      p.position = info->LevelPositionInMenu;
      p.pull = info->GravityForce;
      std::string error;
      auto file = Content::ReadLevelFile(Content::LevelFilePath(p.name), error);
      EXPECT_TRUE(file) << error;
      if (file) p.file = *file;
      EXPECT_EQ(byPosition.count(p.position), 0u) << "two planets at menu place " << p.position;
      byPosition[p.position] = p;
    }
    std::vector<Planet> out;
    for (auto& [position, p] : byPosition) out.push_back(p);
    return out;
  }
  static int Count(const Content::LevelFile& f, PT type) {
    int n = 0;
    for (const auto& row : f.rover)
      for (const auto& cell : row)
        if (cell && cell->ObjectType == type) ++n;
    return n;
  }
  // A design as the garage stores it: the grid with its turns, and the parts' levels.
  static std::string Design(const Content::LevelFile& f) {
    std::ostringstream s;
    for (const auto& row : f.rover) {
      for (const auto& cell : row)
        s << (cell ? static_cast<int>(cell->ObjectType) : 0) << '/' << (cell ? cell->RotatePosition : 0) << ' ';
      s << '|';
    }
    std::map<int, int> levels;
    for (const auto& l : f.roverLevels) levels[static_cast<int>(l.type)] = l.level;
    for (auto [type, level] : levels) s << type << '@' << level << ' ';
    return s.str();
  }
};

TEST_F(PlanetProgression, EachPlanetTakesTheCheckerLongerThanTheOneBeforeIt) {
  const std::vector<Planet> planets = Planets();
  ASSERT_EQ(planets.size(), 16u);
  std::string args = "--jobs 4";
  for (const Planet& p : planets) args += " " + p.name;
  const GameRunResult r = RunCommand(std::string(DH_LEVELCHECK_BINARY) + " " + args);
  EXPECT_EQ(r.status, 0) << r.out;
  // Lines come in the order the levels were named: the menu's.
  std::istringstream in(r.out);
  const std::regex line(R"(^(Lvl_\d+): finished in (\d+\.\d) s, \d+ m, rover (\d+) coins( and (\d+) crystals)?$)");
  std::vector<float> seconds;
  for (const Planet& p : planets) {
    std::string l;
    ASSERT_TRUE(std::getline(in, l)) << r.out;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(l, m, line)) << l;
    EXPECT_EQ(m[1], p.name) << l;
    seconds.push_back(std::stof(m[2]));
  }
  // The road gets longer and harder planet by planet: no planet is quicker than the one before.
  for (size_t i = 1; i < planets.size(); ++i)
    EXPECT_GT(seconds[i], seconds[i - 1]) << planets[i].name << " after " << planets[i - 1].name << "\n" << r.out;
}

TEST_F(PlanetProgression, EachReferenceRoverIsBuiltForItsPlanet) {
  const std::vector<Planet> planets = Planets();
  ASSERT_EQ(planets.size(), 16u);
  std::map<std::string, std::string> designs;  // design: the first planet driving it
  for (const Planet& p : planets) {
    SCOPED_TRACE(p.name);
    const Content::LevelFile& f = p.file;
    ASSERT_TRUE(f.hasRover);
    const int jets = Count(f, PT::jet);
    // A jet is lit somewhere and dropped later; a rover without one lights none.
    EXPECT_EQ(jets > 0, f.jetFrom >= 0);
    if (f.jetFrom >= 0) {
      EXPECT_LT(f.jetFrom, f.jetTo);
      EXPECT_LT(f.jetTo, f.finish);
    }
    // Where the pull is weak the rover flies a jet over the trenches; the tutorial and the first
    // two planets are the new player's road, driven with the first rover's parts.
    if (p.position >= 3 && p.pull < 4) {
      EXPECT_GT(jets, 0) << "pull " << p.pull;
    }
    // Soft snow is ploughed through on a track.
    if (!f.snowFields.empty()) {
      EXPECT_GT(Count(f, PT::wheel_track_snowmobile), 0);
    }
    // From the tenth planet on, every planet asks for a rover of its own.
    if (p.position >= 10) {
      const auto [at, added] = designs.emplace(Design(f), p.name);
      EXPECT_TRUE(added) << "the same rover as " << at->second;
    }
  }
}

// The checker works the jet button as a player does: the first press lights the jets, which burn
// on by themselves, and the second drops them. On the Moon's pull a trench 40 m wide is crossed
// only with the jets lit, and jets dropped after the trench leave the rest to the wheels.
TEST(LevelCheckerJets, TheJetsAreLitWhereTheLevelSaysAndDroppedLater) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("dh_jets_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "levels");
  fs::create_directory_symlink(fs::path(DH_CONTENT_DIR) / "resources", dir / "resources");
  auto check = [&](const std::string& jet) {
    std::ofstream(dir / "levels" / "Lvl_9.level")
        << "level 9\nfrom -40 0\nflat 90\njump 10 2\ngap 40\nflat 700\ncheckpoint 20\nfinish 700\n"
           "rover-part 2 4 cabin\nrover-part 2 6 box_base\nrover-part 2 3 battery_base\nrover-part 2 2 battery_base\n"
           "rover-part 3 3 box_base\nrover-part 3 2 jet\nrover-part 1 6 wheel_base\nrover-part 1 3 wheel_base\n"
        << jet;
    return RunCommand(std::string(DH_LEVELCHECK_BINARY) + " --content-dir " + dir.string() + " 9");
  };
  auto seconds = [](const GameRunResult& r) {
    std::smatch m;
    return std::regex_search(r.out, m, std::regex(R"(finished in (\d+\.\d) s)")) ? std::stof(m[1]) : -1.f;
  };
  const GameRunResult unlit = check("");
  EXPECT_NE(unlit.out.find("Lvl_9: not finished: left the level's altitude bounds at "), std::string::npos) << unlit.out;
  const GameRunResult dropped = check("rover-jet 20 100\n");
  const GameRunResult burning = check("rover-jet 20 800\n");
  fs::remove_all(dir);
  EXPECT_EQ(dropped.status, 0) << dropped.out;
  EXPECT_EQ(burning.status, 0) << burning.out;
  // The jet sold for crystals is priced beside the coins.
  EXPECT_NE(dropped.out.find(" coins and 20 crystals"), std::string::npos) << dropped.out;
  ASSERT_GT(seconds(dropped), 0);
  EXPECT_GT(seconds(dropped), seconds(burning) + 5) << dropped.out << burning.out;
}

}  // namespace
}  // namespace DH::Testing
