// The whole road a new player takes, played by the shipped script through the game's own run
// loop: the tutorial race, the menu, the Earth card, the build screen, a race and back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/GameRun.h"

namespace DH::Testing {
namespace {

class MenuRoad : public GameRunTest {
 protected:
  std::string RoadScript() const { return ShippedScript("menu_road.input"); }
};

TEST_F(MenuRoad, AFreshPlayerPassesTheTutorialPicksEarthRacesItAndComesBack) {
  const std::string script = RoadScript();
  ASSERT_NE(script.find("tap Earth"), std::string::npos) << "the script is missing";
  GameRunResult r = Play(script);
  std::vector<std::string> shots;
  for (const char* shot : {"road_01_tutorial_hint.png", "road_05_menu_earth.png", "road_06_build.png",
                           "road_08_earth_level_end.png", "road_09_menu_back.png"})
    shots.push_back((dir / shot).string());
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, shots, rep));
  EXPECT_EQ(rep["scene"], "MenuNew");
  EXPECT_EQ(rep["state"], "mainMenu");
  EXPECT_EQ(rep["level"], 1) << "the last run was Earth's";
  EXPECT_EQ(rep["mode"], "Normal");
  const nlohmann::json& tutorial = rep["levels"]["19"];
  const nlohmann::json& earth = rep["levels"]["1"];
  EXPECT_EQ(tutorial["WasComplete"], true);
  EXPECT_EQ(tutorial["CountOfTry"], 1);
  EXPECT_EQ(earth["WasComplete"], true);
  EXPECT_EQ(earth["CountOfTry"], 1);
  EXPECT_EQ(earth["TotalFinishLevelCount"], 1);
  EXPECT_EQ(earth["UnlockedByUserLevel"], true) << "opened by the player's level on the carousel";
  EXPECT_FLOAT_EQ(earth["RecordMileage"].get<float>(), earth["MaxLenght"].get<float>());
  // Both first-finish awards (the tutorial's and Earth's) and the experience of both runs.
  EXPECT_GE(rep["currencies"]["COINS"].get<int>(), 700);
  EXPECT_GT(rep["experience"].get<int>(), 0);
}

}  // namespace
}  // namespace DH::Testing
