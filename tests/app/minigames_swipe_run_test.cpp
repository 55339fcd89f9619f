// The swipe between the roulette and the lottery through the game executable: a drag up on the
// roulette page's free space past the middle of its swipe area (or a flick) slides the lottery in
// from below, a drag down on the lottery page takes the player back; a short slow drag turns no
// page, two short drags do not add up, and while the wheel turns no swipe leaves the roulette.
#include <gtest/gtest.h>

#include "core/state/CoreData.h"
#include "platform/image.h"
#include "tests/support/GameRun.h"
#include "tests/support/StoredProfile.h"

namespace DH::Testing {
namespace {

int SwipeCount(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The share of the region's pixels (every 4th) within a small distance of the page's backdrop
// colour: the roulette's green or the lottery's purple.
float BackdropShare(const Engine::RgbaImage& img, std::uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  int hit = 0, total = 0;
  for (int y = 300; y < 520; y += 4)
    for (int x = 20; x < 90; x += 4) {
      ++total;
      const Engine::Rgba8 p = img.At(x, y);
      if (std::abs(int(p.r) - r) + std::abs(int(p.g) - g) + std::abs(int(p.b) - b) < 40) ++hit;
    }
  return total ? static_cast<float>(hit) / static_cast<float>(total) : 0.f;
}
constexpr std::uint32_t kRouletteBackdrop = 0x1E4A2C, kLotteryBackdrop = 0x4A1E3A;

class MinigamesSwipeRun : public GameRunTest {
 protected:
  static std::string ToTheRoulette() { return "wait-scene MenuNew\nwait 180\npress back\nwait 40\ntap MinigamesBtn\nwait 90\n"; }
};

TEST_F(MinigamesSwipeRun, ADragPastTheMiddleOrAFlickTurnsThePageAndAShortDragDoesNot) {
  // Spins held, so the roulette does not send the player to the lottery by itself.
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir, 1, [] { CoreData::setSpinsAvailable(3); }));
  auto shot = [&](const char* name) { return (dir / (std::string("swipe_") + name + ".png")).string(); };
  // Each step: the script lines, then the page the screenshot after them shows.
  struct Step {
    const char* what;
    std::string lines;
    const char* shotName;
    bool onLottery;
  };
  const std::vector<Step> steps{
      {"at rest", "", "roulette", false},
      // 40 pixels in 40 frames, up over the wheel's face: short of the area's middle.
      {"a short slow drag up", "drag 440 560 440 520 40\nwait 60\n", "roulette_short", false},
      // Once more: let go, the area went back to its start, so the two do not add up.
      {"a second short drag up", "drag 440 560 440 520 40\nwait 60\n", "roulette_short_again", false},
      // A long drag: the lottery slides in from below.
      {"a long drag up", "drag 440 600 440 300 12\nwait 70\n", "lottery", true},
      {"a short slow drag down on the lottery", "drag 500 110 500 150 40\nwait 60\n", "lottery_short", true},
      {"a long drag down on the lottery", "drag 500 110 500 420 12\nwait 70\n", "roulette_back", false},
      // 60 pixels in 3 frames: a flick carries the area on past its middle.
      {"a flick up", "drag 440 560 440 500 3\nwait 70\n", "lottery_flick", true},
      {"a flick down", "drag 500 110 500 170 3\nwait 70\n", "roulette_flick_back", false},
      // The lever's pull reaches the bottom after 1 s and the wheel turns for 3 s: a swipe while
      // it turns leaves the player on the roulette.
      {"a long drag up while the wheel turns", "tap RouletteLever\nwait 80\ndrag 440 600 440 300 12\nwait 30\n",
       "roulette_spinning", false},
  };
  std::string script = ToTheRoulette();
  std::vector<std::string> shots;
  for (const Step& s : steps) {
    script += s.lines + "screenshot " + shot(s.shotName) + "\n";
    shots.push_back(shot(s.shotName));
  }
  GameRunResult r = Play(script + "wait 240\n");
  nlohmann::json report;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, shots, report));
  KeepScreenshots(shots);
  for (const Step& s : steps) {
    std::optional<Engine::RgbaImage> img = Engine::Png::Read(shot(s.shotName));
    ASSERT_TRUE(img) << s.what;
    EXPECT_GT(BackdropShare(*img, s.onLottery ? kLotteryBackdrop : kRouletteBackdrop), 0.8f) << s.what;
    EXPECT_LT(BackdropShare(*img, s.onLottery ? kRouletteBackdrop : kLotteryBackdrop), 0.05f) << s.what;
  }
  // Two turns to the lottery, two back, and none while the wheel turned.
  EXPECT_EQ(SwipeCount(r.out, "page.PageId:MiniGamesLottery"), 2) << r.out;
  EXPECT_EQ(SwipeCount(r.out, "PageController.GoBackFunc"), 2) << r.out;
  EXPECT_NE(r.out.find("MiniGames.status : ShowResult"), std::string::npos) << "the spin ran on to its prize";
  EXPECT_EQ(report["spins"], 2);
}

}  // namespace
}  // namespace DH::Testing
