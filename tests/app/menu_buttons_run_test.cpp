// Every button of the main menu's feature row and of the settings page, tapped in turn by the
// shipped script through the game executable: each leads to a page or dialog that shows content
// (never a page with only its header and back button), the report says which page and dialog
// each picture shows, and the run ends back on the carousel.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/image.h"
#include "tests/support/GameRun.h"
#include "tests/support/PageContent.h"
#include "tests/support/StoredProfile.h"

namespace DH::Testing {
namespace {

class MenuButtonsRun : public GameRunTest {
 protected:
  std::string ButtonsScript() const { return ShippedScript("menu_buttons.input"); }
};

TEST_F(MenuButtonsRun, EveryFeatureAndSettingsButtonShowsAPageOrDialogWithContentAndTheRunEndsOnTheCarousel) {
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir, 3));
  const std::string script = ButtonsScript();
  ASSERT_NE(script.find("tap AchievementsBtn"), std::string::npos) << "the script is missing";
  struct Expected {
    const char* shot;
    const char* page;
    const char* dialog;  // the top dialog, "" for none
  };
  // What each button leads to. The buttons that hand over to an outside service (the channel's
  // privacy view, the community link, the games service's boards) and the redeem button with an
  // empty field leave the page as it was.
  const Expected expected[] = {
      {"buttons_01_carousel.png", "MainMenu", ""},
      {"buttons_02_daily_offer.png", "MainMenu", "DailyChallengeOffer"},
      {"buttons_03_challenge_tiers.png", "TiersOfChallengesMenu", ""},
      {"buttons_04_trophies.png", "TrophyMenu", ""},
      {"buttons_05_planets.png", "PlayMenu", ""},
      {"buttons_06_minigames.png", "MiniGamesRoulette", ""},
      {"buttons_07_privacy.png", "MainMenu", ""},
      {"buttons_08_settings.png", "Settings", ""},
      {"buttons_09_sound_off.png", "Settings", ""},
      {"buttons_10_music_off.png", "Settings", ""},
      {"buttons_11_language.png", "Settings", "SplashSwitchLanguage"},
      {"buttons_12_statistics.png", "Settings", "SplashStatistics"},
      {"buttons_13_stop_ads.png", "Settings", "SplashADSMessage"},
      {"buttons_14_help.png", "Settings", "SplashHelp"},
      {"buttons_15_consent.png", "Settings", "SplashWithdrawConsent"},
      {"buttons_16_community.png", "Settings", ""},
      {"buttons_17_leaderboard.png", "Settings", ""},
      {"buttons_18_achievements.png", "Settings", ""},
      {"buttons_19_coupon.png", "Settings", ""},
      {"buttons_20_carousel_again.png", "MainMenu", ""},
  };
  GameRunResult r = Play(script);
  std::vector<std::string> shots;
  for (const Expected& e : expected) shots.push_back((dir / e.shot).string());
  nlohmann::json rep;
  KeepScreenshots(shots);
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, shots, rep));
  const nlohmann::json& taken = rep["menu"]["shots"];
  ASSERT_EQ(taken.size(), std::size(expected)) << rep["menu"].dump(1);
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Expected& e = expected[i];
    const nlohmann::json& s = taken[i];
    SCOPED_TRACE(e.shot);
    EXPECT_EQ(s["file"], shots[i]);
    EXPECT_EQ(s["scene"], "MenuNew");
    EXPECT_EQ(s["page"], e.page);
    EXPECT_EQ(s["dialog"], e.dialog);
    // The page itself draws more than its frame: cards, buttons, texts.
    EXPECT_GE(s["content"].get<int>(), 6) << "a page with only its header and back button";
    std::optional<Engine::RgbaImage> img = Engine::Png::Read(shots[i]);
    ASSERT_TRUE(img);
    EXPECT_GT(ContentShare(*img), 0.04f) << "the middle of the screen is plain backdrop";
  }
  // The switches were flipped back, and the run ends where it began.
  EXPECT_EQ(rep["menu"]["page"], "MainMenu");
  EXPECT_EQ(rep["dialog"], "");
}

}  // namespace
}  // namespace DH::Testing
