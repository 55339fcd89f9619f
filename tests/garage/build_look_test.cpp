// What the build screen and the garage show a player, read from the screenshots of scripted runs
// of the game executable: the pilot in the worn items everywhere he is drawn, the balances, the
// board behind the grid, the marks that show a turn, and the layout after the window is resized.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "tests/support/GameRun.h"

namespace DH::Testing {
namespace {

struct Box {
  int x0, y0, x1, y1;  // pixels, top-left origin, inclusive-exclusive
};

Engine::Rgba8 Hex(unsigned rgb) {
  return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 255};
}

// Pixels in `box` within `tolerance` of `colour` on every channel.
int CountNear(const Engine::RgbaImage& image, Box box, Engine::Rgba8 colour, int tolerance = 6) {
  int n = 0;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) {
      const Engine::Rgba8 p = image.At(x, y);
      if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
          std::abs(p.b - colour.b) <= tolerance)
        ++n;
    }
  return n;
}

Engine::RgbaImage Shot(const std::string& path) {
  auto image = Engine::Png::Read(path);
  EXPECT_TRUE(image) << path;
  return image ? *image : Engine::RgbaImage{};
}

class BuildLook : public GameRunTest {
 protected:
  // Writes stored settings into the test's profile before the game first opens it.
  template <class F>
  void Seed(F&& write) {
    ASSERT_TRUE(Engine::Prefs::Open((dir / Engine::Prefs::kFileName).string()));
    write();
    Engine::Prefs::Save();
    Engine::Prefs::OpenInMemory();
  }
};

// The tutorial race up to the build screen: the first race ends off the start's edge and a tap
// on the level end goes back to the build screen.
const char* kToBuildScreen =
    "wait-state gameRuning timeout 900\n"
    "hold left\n"
    "wait-state criticalAltitude timeout 3000\n"
    "release left\n"
    "wait-object TapToGoOn timeout 900\n"
    "tap 640 600\n"
    "wait-state roverBuilderMenu timeout 900\n"
    "wait 60\n";

// The hi-tech set worn: the race pilot, the build screen's pilot and a garage miniature all wear
// its helmet and suit, and the build screen's cabin its cockpit (a figure drawn from a sheet
// without the items' pictures would stay in its own suit).
TEST_F(BuildLook, ThePilotWearsTheWornItemsInTheRaceOnTheBuildScreenAndInTheGarage) {
  Seed([] {
    Engine::PrefsArray::SetStringArray("UseEquipment", {"0:121", "1:165", "2:163", "3:181"});
    Engine::Prefs::SetInt("GarageSlotState1", 1);  // bought and empty
  });
  const std::string race = (dir / "race.png").string(), build = (dir / "build.png").string(),
                    garage = (dir / "garage.png").string();
  GameRunResult r = Play(std::string("wait-state gameRuning timeout 900\n"
                                     "wait 30\n"
                                     "screenshot ") +
                         race + "\n" + std::string(kToBuildScreen).substr(std::string(kToBuildScreen).find('\n') + 1) +
                         "screenshot " + build +
                         "\n"
                         "# the design into the first slot, then the garage again shows its miniature\n"
                         "tap BtnGarage\n"
                         "wait 60\n"
                         "tap BtnSave\n"
                         "wait 40\n"
                         "tap BtnYes\n"
                         "wait 60\n"
                         "tap BtnGarage\n"
                         "wait 90\n"
                         "screenshot " +
                         garage + "\n");
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {race, build, garage}, rep));
  const Engine::Rgba8 helmet = Hex(0x4AD2F0), suit = Hex(0x2C7FB8);
  const Engine::RgbaImage raceShot = Shot(race), buildShot = Shot(build), garageShot = Shot(garage);
  const Box whole{0, 0, 1280, 720};
  EXPECT_GT(CountNear(raceShot, whole, helmet), 40) << "the race pilot's hi-tech helmet";
  EXPECT_GT(CountNear(raceShot, whole, suit), 40) << "the race pilot's hi-tech suit";
  // The build screen's cabin stands in the middle of the grid.
  const Box cabin{540, 200, 720, 390};
  EXPECT_GT(CountNear(buildShot, cabin, helmet), 40) << "the build screen's pilot wears the helmet";
  EXPECT_GT(CountNear(buildShot, cabin, suit), 20) << "the build screen's pilot wears the suit";
  EXPECT_EQ(CountNear(buildShot, cabin, Hex(0xF28C28)), 0) << "no orange suit of another sheet";
  EXPECT_GT(CountNear(buildShot, cabin, Hex(0x5AB4E6)), 2000) << "the cabin in the worn hi-tech cockpit";
  // The first slot's miniature, left in the garage dialog.
  const Box slot1{150, 150, 480, 420};
  EXPECT_GT(CountNear(garageShot, slot1, helmet, 12), 2) << "the miniature's pilot wears the helmet";
  EXPECT_GT(CountNear(garageShot, slot1, suit, 12), 2) << "the miniature's pilot wears the suit";
}

// The build screen shows the balances at the top right, an opaque board behind the grid (Earth's
// airship and sun pass behind it), the caption of the centre-of-mass arrows, and a turned part's
// mark on another side after a tap.
TEST_F(BuildLook, TheBuildScreenShowsBalancesTheBoardTheArrowsCaptionAndATurn) {
  const std::string before = (dir / "before.png").string(), after = (dir / "after.png").string();
  GameRunResult r = Play(std::string(kToBuildScreen) + "screenshot " + before +
                         "\n"
                         "# a tap turns the box right of the cabin\n"
                         "tap 747 338\n"
                         "wait 30\n"
                         "screenshot " +
                         after + "\n");
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {before, after}, rep));
  const Engine::RgbaImage b = Shot(before), a = Shot(after);
  // The coin and crystal bars' backs and their icons (the coin yellow, the crystal cyan).
  EXPECT_GT(CountNear(b, {740, 5, 1280, 85}, Hex(0xF7C948), 12), 300) << "the coin balance";
  EXPECT_GT(CountNear(b, {740, 5, 1280, 85}, Hex(0x5FD9F2), 12), 300) << "the crystal balance";
  // The board between the cells, and none of the sky through it.
  const Box gaps{245, 140, 1020, 535};
  EXPECT_GT(CountNear(b, gaps, Hex(0x1B2A44)), 3000) << "the board behind the grid";
  // The caption right of the lower arrow (its red text).
  EXPECT_GT(CountNear(b, {665, 540, 820, 570}, Hex(0xFF6B4C), 60), 30) << "the arrows' caption";
  // The box's mark stands on its top edge, and after the turn on its left edge.
  const Box top{725, 300, 770, 318}, left{709, 316, 727, 360};
  const Engine::Rgba8 mark = Hex(0xFFFFFF);
  EXPECT_GT(CountNear(b, top, mark, 50), 20) << "the mark on top before the turn";
  EXPECT_LT(CountNear(a, top, mark, 50), 5) << "no mark on top after the turn";
  EXPECT_GT(CountNear(a, left, mark, 50), 20) << "the mark on the left after the turn";
}

// Pixels of two pictures of one size that differ by more than a little on some channel.
int Differing(const Engine::RgbaImage& a, const Engine::RgbaImage& b) {
  if (a.width() != b.width() || a.height() != b.height()) return a.width() * a.height();
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const Engine::Rgba8 p = a.At(x, y), q = b.At(x, y);
      if (std::abs(p.r - q.r) > 24 || std::abs(p.g - q.g) > 24 || std::abs(p.b - q.b) > 24) ++n;
    }
  return n;
}

// Button pixels (yellow, green, red) in the outermost columns of a picture: a button cut by the
// window's edge.
int ButtonsAtTheEdges(const Engine::RgbaImage& image) {
  int n = 0;
  for (unsigned colour : {0xF2B63Au, 0x3DBE4Au, 0xD9443Au}) {
    n += CountNear(image, {0, 0, 2, image.height()}, Hex(colour), 10);
    n += CountNear(image, {image.width() - 2, 0, image.width(), image.height()}, Hex(colour), 10);
  }
  return n;
}

// A window resized from 1280 x 720 to 4:3, back and to 800 x 600 shows the build screen as a
// window opened at that size does: whole, its buttons inside the window, the sky filling it.
TEST_F(BuildLook, TheBuildScreenLaysOutFromTheWindowsSizeAlone) {
  auto path = [&](const char* name) { return (dir / name).string(); };
  GameRunResult r = Play(std::string(kToBuildScreen) + "screenshot " + path("a1280.png") +
                         "\n"
                         "resize 1024 768\n"
                         "wait 20\n"
                         "screenshot " +
                         path("a1024.png") +
                         "\n"
                         "resize 1280 720\n"
                         "wait 20\n"
                         "screenshot " +
                         path("b1280.png") +
                         "\n"
                         "resize 800 600\n"
                         "wait 20\n"
                         "screenshot " +
                         path("a800.png") + "\n");
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {path("a1280.png"), path("a1024.png"), path("b1280.png"), path("a800.png")}, rep));
  EXPECT_EQ(rep["state"], "roverBuilderMenu");
  const Engine::RgbaImage a1280 = Shot(path("a1280.png")), a1024 = Shot(path("a1024.png")),
                          b1280 = Shot(path("b1280.png")), a800 = Shot(path("a800.png"));
  ASSERT_EQ(a1024.width(), 1024);
  ASSERT_EQ(a1024.height(), 768);
  ASSERT_EQ(a800.width(), 800);
  EXPECT_EQ(ButtonsAtTheEdges(a1280), 0);
  EXPECT_EQ(ButtonsAtTheEdges(a1024), 0) << "a button cut by the 4:3 window's edge";
  EXPECT_EQ(ButtonsAtTheEdges(a800), 0);
  EXPECT_LT(Differing(a1280, b1280), 1280 * 720 / 100) << "back at 1280 x 720 as it was";
  // The window's clear colour shows nowhere: the sky and the ground fill 800 x 600.
  EXPECT_EQ(CountNear(a800, {0, 0, 800, 600}, Hex(0x1B2038), 2), 0) << "the sky leaves the window's top bare";

  // A second start in a window of 4:3 from its first frame draws the same build screen.
  std::filesystem::remove_all(dir / Engine::Prefs::kFileName);
  GameRunResult fresh = Play(std::string("resize 1024 768\n") + kToBuildScreen + "screenshot " + path("f1024.png") + "\n");
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(fresh, {path("f1024.png")}, rep));
  EXPECT_LT(Differing(a1024, Shot(path("f1024.png"))), 1024 * 768 / 100) << "4:3 after 1280 x 720 as 4:3 from the start";
}

// The menu's row of buttons at 4:3: seven buttons, none touching the next; and a page without a
// number of its own stays in view through a resize.
TEST_F(BuildLook, TheMenusButtonRowFitsA43Window) {
  std::ifstream in(std::string(DH_SOURCE_DIR) + "/scripts/menu_road.input");
  std::stringstream text;
  text << in.rdbuf();
  std::string road = text.str();
  // The road as far as the menu, with the daily offer put away.
  road = road.substr(0, road.find("press back\n") + std::string("press back\n").size());
  std::string script;
  std::istringstream lines(road);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("screenshot ", 0) != 0) script += line + "\n";
  const std::string shot = (dir / "menu1024.png").string(), planets = (dir / "planets800.png").string();
  script += "wait 400\nresize 1024 768\nwait 30\nscreenshot " + shot +
            "\n"
            "# the planets page (a page of its own without a number) through a resize to 800 x 600\n"
            "tap PlanetsBtn\n"
            "wait 90\n"
            "resize 800 600\n"
            "wait 30\n"
            "screenshot " +
            planets + "\n";
  GameRunResult r = Play(script);
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {shot, planets}, rep));
  // The camera stays on the page in view: its backdrop fills the whole window.
  const Engine::RgbaImage page = Shot(planets);
  ASSERT_EQ(page.width(), 800);
  const Engine::Rgba8 backdrop = page.At(400, 120);
  EXPECT_GT(CountNear(page, {0, 0, 800, 600}, backdrop, 3), 800 * 600 * 7 / 10) << "the planets page fills the window";
  EXPECT_EQ(CountNear(page, {0, 0, 800, 600}, Hex(0x1B2038), 2), 0) << "no bare window below the page";
  EXPECT_EQ(rep["scene"], "MenuNew");
  const Engine::RgbaImage image = Shot(shot);
  // Runs of button colour along the row's middle line, near the window's bottom. The buttons
  // (red, yellow, green, with white labels) stand over the page's blue dunes: a pixel of a button
  // has a strong red or green, which neither the dunes nor the page's blue has.
  int runs = 0;
  bool inRun = false;
  const int y = image.height() - 42;
  for (int x = 0; x < image.width(); ++x) {
    const Engine::Rgba8 p = image.At(x, y);
    const bool lit = p.r > 150 || p.g > 150;
    if (lit && !inRun) ++runs;
    inRun = lit;
  }
  EXPECT_EQ(runs, 7) << "the seven buttons stand apart";
  EXPECT_EQ(ButtonsAtTheEdges(image), 0);
}

}  // namespace
}  // namespace DH::Testing
