// The floating community button on the pages of the challenges, the mini-games, the planet
// leaderboard and the Christmas event, through the game executable: the challenge tier page and
// the roulette put it away, the lottery board, its collection, the leaderboard and both Christmas
// pages carry it to their own lower right corner.
#include <gtest/gtest.h>

#include "core/profile/PrefsPresets.h"
#include "core/state/CoreData.h"
#include "economy/currency/CurrencyManager.h"
#include "platform/image.h"
#include "tests/support/GameRun.h"
#include "tests/support/StoredProfile.h"
#include "tests/time/TimeServer.h"

namespace DH::Testing {
namespace {

// Of every 2nd pixel in the region, the share of the button's green.
float ButtonGreenShare(const Engine::RgbaImage& img, int x0, int y0, int x1, int y1) {
  int green = 0, total = 0;
  for (int y = y0; y < y1; y += 2)
    for (int x = x0; x < x1; x += 2) {
      ++total;
      const Engine::Rgba8 p = img.At(x, y);
      if (std::abs(int(p.r) - 0x3D) < 24 && std::abs(int(p.g) - 0xBE) < 24 && std::abs(int(p.b) - 0x4A) < 24) ++green;
    }
  return total ? static_cast<float>(green) / static_cast<float>(total) : 0.f;
}

struct PageShot {
  const char* page;
  std::string lines;  // from the page before to this one
  bool shown;
};

class CommunityButtonPagesRun : public GameRunTest {
 protected:
  // The button's place at 1280 x 720: the right edge, above the lower margin.
  void ExpectButton(const std::vector<PageShot>& pages) {
    for (const PageShot& p : pages) {
      std::optional<Engine::RgbaImage> img = Engine::Png::Read(Shot(p.page));
      ASSERT_TRUE(img) << p.page;
      if (p.shown)
        EXPECT_GT(ButtonGreenShare(*img, 1120, 590, 1240, 630), 0.6f) << p.page << " shows the button";
      else
        EXPECT_LT(ButtonGreenShare(*img, 1100, 572, 1250, 606), 0.05f) << p.page << " has put the button away";
    }
  }
  std::string Script(const std::string& start, const std::vector<PageShot>& pages, std::vector<std::string>& shots) {
    std::string s = start;
    for (const PageShot& p : pages) {
      s += p.lines + "screenshot " + Shot(p.page) + "\n";
      shots.push_back(Shot(p.page));
    }
    return s;
  }
  std::string Shot(const char* page) const { return (dir / (std::string("community_") + page + ".png")).string(); }
};

TEST_F(CommunityButtonPagesRun, TheChallengeMiniGamesAndLeaderboardPages) {
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir, 1, [] { CoreData::setSpinsAvailable(3); }));
  const std::vector<PageShot> pages{
      {"main", "", true},
      {"challenge_tiers", "tap DailyChallengesBtn\nwait 90\n", false},
      {"main_again", "press back\nwait 90\n", true},
      {"roulette", "tap MinigamesBtn\nwait 90\n", false},
      {"lottery", "tap BtnGoToLottery\nwait 90\n", true},
      {"lottery_collection", "tap BtnLotteryCollection\nwait 90\n", true},
      {"planet_leaderboard", "press back\nwait 60\npress back\nwait 60\npress back\nwait 90\ntap PlanetsBtn\nwait 90\ntap 388 497\nwait 150\n", true},
  };
  std::vector<std::string> shots;
  GameRunResult r = Play(Script("wait-scene MenuNew\nwait 180\npress back\nwait 40\n", pages, shots));
  nlohmann::json report;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, shots, report));
  KeepScreenshots(shots);
  ExpectButton(pages);
}

TEST_F(CommunityButtonPagesRun, TheChristmasEventAndItsCollection) {
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir, 1, [] { CurrencyManager::SetMoney(45, CurrencyType::TOKENS); }));
  // 20 December 2016, in the season, on the device's clock and the network's.
  const Engine::DateTime christmas(2016, 12, 20, 12, 0, 0, 0, Engine::DateTimeKind::Utc);
  TimeServer server([christmas](const std::vector<std::uint8_t>&) { return TimeServer::Reply(christmas); });
  const std::vector<PageShot> pages{
      {"xmas_event", "wait-object XmasEventOffer timeout 900\nwait 40\ntap BtnOpen\nwait 90\n", true},
      // The day's free tokens come first, then the first box's gift.
      {"xmas_collection",
       "tap BtnXmasCollection\nwait-object SplashGift timeout 300\nwait 40\ntap BtnOk\nwait-object SplashGift timeout 300\n"
       "wait 60\ntap BtnOk\nwait 90\n",
       true},
  };
  std::vector<std::string> shots;
  const std::string script = WriteScript("xmas.txt", Script("wait-scene MenuNew timeout 900\n", pages, shots));
  GameRunResult r = RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + DH_GAME_BINARY +
                               " --headless --clock " + christmas.ToRoundTripString() + " --data-dir " + dir.string() +
                               " --input " + script + " --report " + ReportPath() + " --ntp-server 127.0.0.1:" +
                               std::to_string(server.port()) + " --config-server http://127.0.0.1:9/");
  nlohmann::json report;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, shots, report));
  KeepScreenshots(shots);
  ExpectButton(pages);
}

}  // namespace
}  // namespace DH::Testing
