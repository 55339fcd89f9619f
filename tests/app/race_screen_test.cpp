// The race screen as a player meets it in the tutorial race, played through the game's own run
// loop and read from its screenshots: the battery pointer at the right edge while the battery is
// ahead out of view, the hints at the bottom clear of the dials, the continue panel under the
// level end's header, the level-complete dialog's button in the middle, and the ground still
// under the rover long after the finish.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/image.h"
#include "tests/support/GameRun.h"

namespace DH::Testing {
namespace {

bool Near(Engine::Rgba8 p, int r, int g, int b, int tolerance = 12) {
  return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

// Pixels of a colour inside a box of the picture.
int Count(const Engine::RgbaImage& img, int x0, int y0, int x1, int y1, int r, int g, int b) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += Near(img.At(x, y), r, g, b) ? 1 : 0;
  return n;
}

class RaceScreenRun : public GameRunTest {
 protected:
  std::string Shot(const char* name) const { return (dir / name).string(); }
  Engine::RgbaImage Read(const char* name) const {
    auto img = Engine::Png::Read(Shot(name));
    return img ? *img : Engine::RgbaImage();
  }
  // The tutorial race up to its first checkpoint.
  std::string ToTheCheckpoint() const {
    return "wait-scene Game timeout 900\n"
           "wait-state gameRuning timeout 900\n"
           "wait-object SplashTutorial_1 timeout 120\n"
           "wait 20\n"
           "screenshot " + Shot("start.png") + "\n"
           "hold right\n"
           "wait-object SplashTutorial_2 timeout 3000\n"
           "wait 10\n"
           "screenshot " + Shot("checkpoint.png") + "\n";
  }
  // The level-up and the trophy task's notification that the tutorial's end brings first.
  static std::string CloseTheNotices() {
    return "wait-object SplashLevelUp timeout 6000\n"
           "wait 40\n"
           "tap 640 660\n"
           "wait-object TophyTskNotification timeout 600\n"
           "wait 40\n"
           "tap 640 660\n";
  }
};

// 50 m before the tutorial's battery the cabin is in its region and the battery is far out of
// view: the pointer (the battery's green sign and arrow) stands at the right edge, at the
// battery's height between the dials and the driving buttons. At the start nothing points.
// The hint then stands at the bottom between the pads: the speedometer's rim stays in view.
TEST_F(RaceScreenRun, TheBatteryPointerAndTheHintsKeepTheirPlaces) {
  GameRunResult r = Play(ToTheCheckpoint());
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {Shot("start.png"), Shot("checkpoint.png")}, rep));
  const Engine::RgbaImage start = Read("start.png"), checkpoint = Read("checkpoint.png");
  ASSERT_EQ(checkpoint.width(), 1280);
  constexpr int kGreen[] = {124, 255, 107};
  EXPECT_EQ(Count(start, 1000, 0, 1280, 720, kGreen[0], kGreen[1], kGreen[2]), 0) << "no battery region at the start";
  const int pointer = Count(checkpoint, 1100, 180, 1280, 540, kGreen[0], kGreen[1], kGreen[2]);
  EXPECT_GT(pointer, 600) << "the pointer's sign and arrow at the right edge";
  EXPECT_EQ(Count(checkpoint, 1100, 0, 1280, 180, kGreen[0], kGreen[1], kGreen[2]), 0) << "not over the pause button";
  // The speedometer's lower rim (light) under the dial's middle, and the hint's dark panel below
  // the rover between the pads.
  for (const Engine::RgbaImage* img : {&start, &checkpoint}) {
    const Engine::Rgba8 rim = img->At(640, 176);
    EXPECT_GT(rim.r, 200);
    EXPECT_GT(rim.b, 200);
    const Engine::Rgba8 hint = img->At(400, 610);
    EXPECT_LT(hint.r + hint.g + hint.b, 200) << "the hint's panel at the bottom";
  }
}

// Driving back off the start after the checkpoint ends the run; the continue panel counts under
// the header "Pilot down!", whose whole band keeps its own colour.
TEST_F(RaceScreenRun, TheContinuePanelStandsUnderTheLevelEndHeader) {
  const std::string script = ToTheCheckpoint() + "release right\nhold left\n" + CloseTheNotices() +
                             "wait-object CheckpointLevelEnd timeout 6000\n"
                             "wait 60\n"
                             "screenshot " + Shot("continue.png") + "\n";
  GameRunResult r = Play(script);
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {Shot("continue.png")}, rep));
  EXPECT_NE(rep["state"], "gameRuning");
  const Engine::RgbaImage img = Read("continue.png");
  constexpr int kHeader[] = {30, 76, 133}, kPanel[] = {5, 32, 94};
  // The header's band, left of its words, top to bottom.
  for (int y = 132; y <= 188; y += 4) EXPECT_TRUE(Near(img.At(300, y), kHeader[0], kHeader[1], kHeader[2])) << "y " << y;
  EXPECT_EQ(Count(img, 230, 100, 1050, 245, kPanel[0], kPanel[1], kPanel[2]), 0) << "nothing of the panel above the hint";
  EXPECT_GT(Count(img, 290, 260, 990, 600, kPanel[0], kPanel[1], kPanel[2]), 100000) << "the panel itself";
}

// The tutorial finished: without a video offer the restart button stands alone in the middle of
// the level-complete dialog. Twenty seconds later the rover still rolls on ground behind it.
TEST_F(RaceScreenRun, TheLevelCompleteDialogCentresItsButtonAndTheGroundGoesOn) {
  const std::string script = "wait-scene Game timeout 900\n"
                             "wait-state gameRuning timeout 900\n"
                             "hold right\n"
                             "wait-state finish timeout 3000\n" +
                             CloseTheNotices() +
                             "wait-object TapToGoOn timeout 900\n"
                             "screenshot " + Shot("complete.png") + "\n"
                             "wait 1200\n"
                             "screenshot " + Shot("later.png") + "\n";
  GameRunResult r = Play(script);
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {Shot("complete.png"), Shot("later.png")}, rep));
  EXPECT_EQ(rep["state"], "finish");
  const Engine::RgbaImage complete = Read("complete.png"), later = Read("later.png");
  constexpr int kRed[] = {217, 68, 58};
  EXPECT_GT(Count(complete, 520, 460, 760, 545, kRed[0], kRed[1], kRed[2]), 12000) << "the restart button in the middle";
  EXPECT_EQ(Count(complete, 230, 440, 500, 560, kRed[0], kRed[1], kRed[2]), 0) << "nothing left on the left";
  // Below the dialog, between the pads: the dimmed ground, warm brown, not the sky or the dark.
  for (int x : {300, 640, 900}) {
    const Engine::Rgba8 p = later.At(x, 690);
    EXPECT_GT(p.r, p.b + 25) << "x " << x;
  }
}

}  // namespace
}  // namespace DH::Testing
