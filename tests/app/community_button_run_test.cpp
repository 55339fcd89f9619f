// The floating community button through the game executable: it stands on the main page, travels
// with the player to the planets, trophies and settings pages, and a tap opens the game's social
// page.
#include <gtest/gtest.h>

#include "platform/image.h"
#include "tests/support/GameRun.h"
#include "tests/support/StoredProfile.h"

namespace DH::Testing {
namespace {

class CommunityButtonRun : public GameRunTest {};

// Of every 2nd pixel in the region, the share of the button's green.
float GreenShare(const Engine::RgbaImage& img, int x0, int y0, int x1, int y1) {
  int green = 0, total = 0;
  for (int y = y0; y < y1; y += 2)
    for (int x = x0; x < x1; x += 2) {
      ++total;
      const Engine::Rgba8 p = img.At(x, y);
      if (std::abs(int(p.r) - 0x3D) < 24 && std::abs(int(p.g) - 0xBE) < 24 && std::abs(int(p.b) - 0x4A) < 24) ++green;
    }
  return total ? static_cast<float>(green) / static_cast<float>(total) : 0.f;
}

TEST_F(CommunityButtonRun, TheButtonTravelsFromPageToPageAndATapOpensTheSocialPage) {
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir));
  const std::vector<std::string> pages{"main", "planets", "trophies", "settings"};
  auto shot = [&](const std::string& page) { return (dir / ("community_" + page + ".png")).string(); };
  const std::string script = "wait-scene MenuNew\nwait 180\npress back\nwait 40\nscreenshot " + shot("main") +
                             "\ntap PlanetsBtn\nwait 90\nscreenshot " + shot("planets") +
                             "\npress back\nwait 90\ntap TrophiesBtn\nwait 90\nscreenshot " + shot("trophies") +
                             "\npress back\nwait 90\ntap SettingsBtn\nwait 90\nscreenshot " + shot("settings") +
                             "\ntap KTplayBtn\nwait 10\n";
  GameRunResult r = Play(script, "--log-debug");
  nlohmann::json report;
  std::vector<std::string> shots;
  for (const std::string& p : pages) shots.push_back(shot(p));
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, shots, report));
  KeepScreenshots(shots);
  // On every page the button's green fills its place at the right edge above the feature row,
  // inside the frame.
  for (const std::string& p : pages) {
    std::optional<Engine::RgbaImage> img = Engine::Png::Read(shot(p));
    ASSERT_TRUE(img) << p;
    EXPECT_GT(GreenShare(*img, 1100, 575, 1260, 625), 0.6f) << p;
  }
  EXPECT_NE(r.out.find("KTplayButtonController.OnClick : opens https://dunehopper.example/social"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace DH::Testing
