// The race screen's minimap as a player meets it in the tutorial race, played through the game's
// own run loop and read from its screenshots: under the pause button at the top right, the
// level's ground in green around a yellow rover point, the checkpoint's blue mark beside the
// rover when it passes one.
#include <gtest/gtest.h>

#include <string>

#include "platform/image.h"
#include "tests/support/GameRun.h"

namespace DH::Testing {
namespace {

// The minimap's box at 1280 x 720 (pixels from the top left).
constexpr int kLeft = 926, kTop = 116, kRight = 1255, kBottom = 280;

struct Counts {
  int ground = 0;      // the ground's green
  int rover = 0;       // the rover's yellow point
  int checkpoint = 0;  // the checkpoint's blue mark
  long sumRoverX = 0, sumCheckpointX = 0;
  double RoverX() const { return rover ? static_cast<double>(sumRoverX) / rover : -1; }
  double CheckpointX() const { return checkpoint ? static_cast<double>(sumCheckpointX) / checkpoint : -1; }
};

Counts Look(const Engine::RgbaImage& img, int x0, int y0, int x1, int y1) {
  Counts c;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Engine::Rgba8 p = img.At(x, y);
      if (p.g > 120 && p.g > p.r + 50 && p.g > p.b + 50) ++c.ground;
      if (p.r > 220 && p.g > 190 && p.b < 130) {
        ++c.rover;
        c.sumRoverX += x;
      }
      if (p.b > 200 && p.g > 160 && p.r < 130) {
        ++c.checkpoint;
        c.sumCheckpointX += x;
      }
    }
  return c;
}

class MinimapRun : public GameRunTest {
 protected:
  std::string Shot(const char* name) const { return (dir / name).string(); }
  Engine::RgbaImage Read(const char* name) const {
    auto img = Engine::Png::Read(Shot(name));
    return img ? *img : Engine::RgbaImage();
  }
};

// At the start and at the first checkpoint the minimap shows the ground near the rover in
// green, the rover as its yellow point in the left part of the window (the window runs ahead
// of it) and, once the rover gets to the checkpoint, the checkpoint's mark where the rover is.
// Nothing of it spills out of its box.
TEST_F(MinimapRun, TheMinimapShowsTheGroundTheRoverAndTheCheckpoint) {
  const std::string script = "wait-scene Game timeout 900\n"
                             "wait-state gameRuning timeout 900\n"
                             "wait 30\n"
                             "screenshot " + Shot("minimap_start.png") + "\n"
                             "hold right\n"
                             "wait-object SplashTutorial_2 timeout 3000\n"
                             "wait 5\n"
                             "screenshot " + Shot("minimap_checkpoint.png") + "\n";
  GameRunResult r = Play(script);
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {Shot("minimap_start.png"), Shot("minimap_checkpoint.png")}, rep));
  EXPECT_EQ(rep["state"], "gameRuning");
  for (const char* name : {"minimap_start.png", "minimap_checkpoint.png"}) {
    SCOPED_TRACE(name);
    const Engine::RgbaImage img = Read(name);
    ASSERT_EQ(img.width(), 1280);
    ASSERT_EQ(img.height(), 720);
    const Counts in = Look(img, kLeft, kTop, kRight, kBottom);
    EXPECT_GT(in.ground, 3000) << "the ground's picture fills a good part of the window";
    EXPECT_GT(in.rover, 40) << "the rover's point";
    EXPECT_GT(in.RoverX(), kLeft + 30);
    EXPECT_LT(in.RoverX(), (kLeft + kRight) / 2) << "the window runs ahead of the rover";
    // Just under the box (left of the battery pointer): none of the minimap's colours.
    const Counts below = Look(img, kLeft, kBottom + 10, 1090, kBottom + 22);
    EXPECT_EQ(below.rover, 0);
    EXPECT_LT(below.ground, 50) << "the ground's picture stays in its box";
  }
  const Counts start = Look(Read("minimap_start.png"), kLeft, kTop, kRight, kBottom);
  const Counts there = Look(Read("minimap_checkpoint.png"), kLeft, kTop, kRight, kBottom);
  EXPECT_EQ(start.checkpoint, 0) << "the tutorial's first checkpoint, 100 m on, lies beyond the window at the start";
  ASSERT_GT(there.checkpoint, 20) << "the checkpoint's mark when the rover gets there";
  EXPECT_NEAR(there.CheckpointX(), there.RoverX(), 25);
}

}  // namespace
}  // namespace DH::Testing
