// The main menu's background as a new player first sees it, played through the game executable:
// the rows of dunes behind the planet carousel, and their sliding, at their own rates, as the
// carousel is dragged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/image.h"
#include "tests/support/GameRun.h"

namespace DH::Testing {
namespace {

class MenuBackground : public GameRunTest {
 protected:
  // Pixels of a dune's colour in the band above the feature buttons; each row of dunes keeps
  // its own colour, a shade over the page's.
  static int DunePixels(const Engine::RgbaImage& img, uint32_t rgb, int y0, int y1) {
    const int r = static_cast<int>(rgb >> 16) & 0xFF, g = static_cast<int>(rgb >> 8) & 0xFF, b = static_cast<int>(rgb) & 0xFF;
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < 1280; ++x) {
        const auto p = img.At(x, y);
        n += std::abs(p.r - r) < 6 && std::abs(p.g - g) < 6 && std::abs(p.b - b) < 6;
      }
    return n;
  }
  // Where along a row of pixels the colour first changes from the dune's to another, seen from
  // the left: the edge of a hump.
  static int Edge(const Engine::RgbaImage& img, int y, uint32_t rgb) {
    const int r = static_cast<int>(rgb >> 16) & 0xFF, g = static_cast<int>(rgb >> 8) & 0xFF, b = static_cast<int>(rgb) & 0xFF;
    bool inside = false;
    for (int x = 0; x < 1280; ++x) {
      const auto p = img.At(x, y);
      const bool dune = std::abs(p.r - r) < 6 && std::abs(p.g - g) < 6 && std::abs(p.b - b) < 6;
      if (inside && !dune) return x;
      inside = inside || dune;
    }
    return -1;
  }
};

TEST_F(MenuBackground, TheDunesBehindTheCarouselSlideAsItIsDragged) {
  std::ifstream in(std::string(DH_SOURCE_DIR) + "/scripts/menu_road.input");
  std::stringstream s;
  s << in.rdbuf();
  std::string road = s.str();
  const size_t menu = road.find("\npress back\n", road.find("DailyChallengeOffer"));
  ASSERT_NE(menu, std::string::npos) << "the road script is missing";
  road = road.substr(0, menu + 12);
  for (size_t at = road.find("\nscreenshot "); at != std::string::npos; at = road.find("\nscreenshot ", at + 1))
    road.insert(at + 12, dir.string() + "/");
  const std::string before = (dir / "dunes.png").string(), after = (dir / "dunes_dragged.png").string();
  road += "wait 360\nscreenshot " + before + "\ndrag 900 310 400 310 30\nwait 90\nscreenshot " + after + "\n";
  GameRunResult r = Play(road);
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {before, after}, rep));
  EXPECT_EQ(rep["scene"], "MenuNew");
  auto a = Engine::Png::Read(before), b = Engine::Png::Read(after);
  ASSERT_TRUE(a && b);
  constexpr uint32_t kFar = 0x26366A;
  EXPECT_GT(DunePixels(*a, kFar, 560, 640), 20000) << "the far dunes are drawn behind the carousel";
  const int edgeBefore = Edge(*a, 625, kFar), edgeAfter = Edge(*b, 625, kFar);
  ASSERT_GT(edgeBefore, 0);
  ASSERT_GT(edgeAfter, 0);
  EXPECT_NE(edgeBefore, edgeAfter) << "the dunes moved with the carousel";
  EXPECT_LT(std::abs(edgeBefore - edgeAfter), 300) << "far dunes move much less than the cards";
}

}  // namespace
}  // namespace DH::Testing
