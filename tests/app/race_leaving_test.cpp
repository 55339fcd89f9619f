// A race left or held up by the player, played by scripts through the game executable: the back
// key under the tutorial's first hint does not pause the race and the hints follow one another;
// the level-up that the menu opens after pause and MENU takes its tap.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/image.h"
#include "tests/support/GameRun.h"

namespace DH::Testing {
namespace {

class RaceLeaving : public GameRunTest {
 protected:
  // Where in the output `line` first stands (npos when never).
  static size_t At(const std::string& out, const std::string& line, size_t from = 0) { return out.find(line, from); }
  static std::string Shown(const char* dialog) { return std::string("show_thisIsServiceMethod : splashName : ") + dialog; }
  static std::string Hidden(const char* dialog) { return std::string("hide_thisIsServiceMethod : splashName : ") + dialog; }
  // Pixels of the middle of the frame that differ between two pictures.
  static int Changed(const Engine::RgbaImage& a, const Engine::RgbaImage& b) {
    int n = 0;
    for (int y = 300; y < 520; y += 2)
      for (int x = 300; x < 980; x += 2) {
        const auto p = a.At(x, y), q = b.At(x, y);
        n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
      }
    return n;
  }
};

TEST_F(RaceLeaving, TheBackKeyUnderTheFirstHintDoesNotPauseAndTheHintsFollowOneAnother) {
  const std::string before = (dir / "hint.png").string(), after = (dir / "hint_back.png").string(),
                    second = (dir / "hint_2.png").string();
  GameRunResult r = Play(
      "wait-scene Game timeout 900\n"
      "wait-state gameRuning timeout 900\n"
      "wait-object SplashTutorial_1 timeout 120\n"
      "wait 20\n"
      "screenshot " + before + "\n"
      "press back\n"
      "wait 30\n"
      "screenshot " + after + "\n"
      "# the race was not paused: driving takes the hint away and the next one comes\n"
      "hold right\n"
      "wait-object SplashTutorial_2 timeout 3000\n"
      "wait 10\n"
      "screenshot " + second + "\n");
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {before, after, second}, rep));
  EXPECT_EQ(rep["state"], "gameRuning");
  EXPECT_EQ(At(r.out, Shown("SplashPause")), std::string::npos) << "no pause dialog";
  // The first hint went before the second came.
  const size_t gone = At(r.out, Hidden("SplashTutorial_1")), next = At(r.out, Shown("SplashTutorial_2"));
  ASSERT_NE(gone, std::string::npos);
  ASSERT_NE(next, std::string::npos);
  EXPECT_LT(gone, next);
  EXPECT_EQ(At(r.out, Shown("SplashTutorial_1"), gone), std::string::npos) << "the first hint never comes back";
  // The screen after the key is the screen before it: no dialog over the race.
  auto a = Engine::Png::Read(before), b = Engine::Png::Read(after);
  ASSERT_TRUE(a && b);
  EXPECT_LT(Changed(*a, *b), 3000);
}

// The Earth race of a new player's road, left through the pause dialog's MENU: the level the run
// earned comes up in the menu, once the menu is in, and a tap takes it away and pays its reward.
TEST_F(RaceLeaving, TheLevelUpAfterPauseAndMenuTakesATap) {
  std::ifstream in(std::string(DH_SOURCE_DIR) + "/scripts/menu_road.input");
  std::stringstream s;
  s << in.rdbuf();
  std::string road = s.str();
  // The road up to the race on Earth, its pictures in the test's folder.
  const size_t race = road.find("\nscreenshot road_07_race_earth.png");
  ASSERT_NE(race, std::string::npos) << "the road script is missing";
  road = road.substr(0, race + 1);
  for (size_t at = road.find("\nscreenshot "); at != std::string::npos; at = road.find("\nscreenshot ", at + 1))
    road.insert(at + 12, dir.string() + "/");
  for (int i = 0; i < 7; ++i) road += "hold right\nwait 110\nrelease right\nwait 25\n";
  const std::string up = (dir / "level_up.png").string(), gone = (dir / "level_up_gone.png").string();
  road +=
      "press back\n"
      "wait 40\n"
      "# the pause dialog's MENU\n"
      "tap 640 404\n"
      "wait-scene MenuNew timeout 600\n"
      "wait-object SplashLevelUp timeout 600\n"
      "wait 120\n"
      "screenshot " + up + "\n"
      "tap 640 660\n"
      "wait 60\n"
      "screenshot " + gone + "\n";
  GameRunResult r = Play(road);
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {up, gone}, rep));
  EXPECT_EQ(rep["scene"], "MenuNew");
  const size_t paused = At(r.out, Hidden("SplashPause"));
  const size_t shown = At(r.out, Shown("SplashLevelUp"), paused);
  ASSERT_NE(shown, std::string::npos) << "the level-up comes in the menu";
  EXPECT_NE(At(r.out, Hidden("SplashLevelUp"), shown), std::string::npos) << "the tap took it away";
  // The dialog's blue panel stood in the middle and is gone.
  auto a = Engine::Png::Read(up), b = Engine::Png::Read(gone);
  ASSERT_TRUE(a && b);
  EXPECT_GT(Changed(*a, *b), 4000);
}

}  // namespace
}  // namespace DH::Testing
