// The build screen played by a script through the game executable, on a fresh profile: the first
// race ends off the track's edge, the build screen comes back, and the player rearranges the
// rover by drags and taps before the next race.
#include <gtest/gtest.h>

#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "tests/support/GameRun.h"

namespace DH::Testing {
namespace {

class BuildScript : public GameRunTest {};

// Pixels of the 1280 x 720 frame (top-left origin) where the first rover's build screen draws its
// cells and strip buttons.
TEST_F(BuildScript, AFreshPlayerRebuildsTheRoverByDragsAndRacesIt) {
  const std::string build = (dir / "build.png").string(), race = (dir / "race.png").string();
  GameRunResult r = Play(
      "wait-state gameRuning timeout 900\n"
      "# backwards off the start: the first race ends, and a tap goes back to the build screen\n"
      "hold left\n"
      "wait-state criticalAltitude timeout 3000\n"
      "release left\n"
      "# the level end's \"tap to continue\" shows once a tap goes on\n"
      "wait-object TapToGoOn timeout 900\n"
      "tap 640 600\n"
      "wait-state roverBuilderMenu timeout 900\n"
      "wait 60\n"
      "# the battery left of the cabin to the strip, then from the strip under the cabin\n"
      "drag 517 338 631 652 20\n"
      "wait 30\n"
      "drag 631 652 593 415 20\n"
      "wait 30\n"
      "# the left wheel off the grid to the strip\n"
      "drag 517 415 748 652 20\n"
      "wait 30\n"
      "# a tap turns the box\n"
      "tap 747 338\n"
      "wait 30\n"
      "# a drop outside the grid: the battery flies back to where it was\n"
      "drag 593 415 1150 120 20\n"
      "wait 30\n"
      "drag 631 652 593 415 20\n"
      "wait 30\n"
      "screenshot " + build + "\n"
      "# the wheel's upgrade pop-up; 100 coins are not enough for 200, so the buy path asks\n"
      "tap 748 652\n"
      "wait 30\n"
      "tap 748 548\n"
      "wait 60\n"
      "press back\n"
      "wait 60\n"
      "tap 1150 100\n"
      "wait 30\n"
      "tap BtnPlay\n"
      "wait-state gameRuning timeout 600\n"
      "wait 120\n"
      "screenshot " + race + "\n");
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {build, race}, rep));
  EXPECT_EQ(rep["state"], "gameRuning");
  // The first race's fall off the start may have paid its air time; the build charged nothing.
  EXPECT_GE(rep["currencies"]["COINS"].get<int>(), 100) << "nothing was charged";
  EXPECT_NE(r.out.find("splashName : SplashMessageBox"), std::string::npos) << "the short balance was asked about";

  // The design stored at the exit (rows from the bottom; 29 battery, 30 wheel, 49 cabin, 25
  // box): the battery under the cabin's left half, the left wheel and
  // the battery's old cell empty, the box turned.
  ASSERT_TRUE(Engine::Prefs::Open((dir / Engine::Prefs::kFileName).string()));
  auto rows = Engine::PrefsArray::TryGetStringArray("ConstructionZone");
  Engine::Prefs::OpenInMemory();
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 5u);
  auto cell = [&](int i, int j) {
    std::string row = (*rows)[static_cast<size_t>(i)];
    for (int k = 0; k < j; ++k) row = row.substr(row.find('|') + 1);
    return row.substr(0, row.find('|'));
  };
  EXPECT_EQ(cell(1, 4), "29:0") << (*rows)[1];
  EXPECT_EQ(cell(1, 3).rfind("0:", 0), 0u) << (*rows)[1];
  EXPECT_EQ(cell(1, 6), "30:0") << (*rows)[1];
  EXPECT_EQ(cell(2, 3).rfind("0:", 0), 0u) << (*rows)[2];
  EXPECT_EQ(cell(2, 4), "49:0") << (*rows)[2];
  EXPECT_EQ(cell(2, 6), "25:90") << (*rows)[2];
}

}  // namespace
}  // namespace DH::Testing
