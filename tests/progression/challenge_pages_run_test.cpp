// The challenges through the game executable: the menu's challenges button opens the tier page,
// whose first tier opens for a new player with its level buttons; level 1 starts day 1 in the
// challenge mode with the attempts bar on the build screen; leaving the race from the pause
// dialog costs an attempt, which the bar and the report show with the refill clock. With no
// attempts left play opens the no-attempts window, which offers crystals only (no video is ever
// ready) and whose purchase starts the run at once.
#include <gtest/gtest.h>

#include "platform/image.h"
#include "platform/prefs.h"
#include "tests/support/GameRun.h"
#include "tests/support/StoredProfile.h"
#include "economy/currency/CurrencyManager.h"
#include "progression/modes/ChallengeData.h"

namespace DH::Testing {
namespace {

class ChallengePagesRun : public GameRunTest {
 protected:
  void Profile(int crystals, int attempts) {
    WriteStoredProfile(dir, 1, [&] {
      CurrencyManager::SetMoney(crystals, CurrencyType::CRYSTALS);
      if (attempts >= 0) Engine::Prefs::SetInt("MoonAttempts", attempts);
    });
  }
  void Keep(const std::string& shot, const std::string& name) const {
    if (const char* keep = std::getenv("DH_SCREENSHOT_DIR"))
      std::filesystem::copy_file(shot, std::filesystem::path(keep) / name,
                                 std::filesystem::copy_options::overwrite_existing);
  }
  // The menu after its first offer (the daily challenge) is put away, then the tier page.
  static std::string ToTierPage(const std::string& menuShot = "") {
    return "wait-scene MenuNew timeout 900\n"
           "wait-object DailyChallengeOffer timeout 300\n"
           "wait 30\n"
           "press back\n"
           "wait 60\n" +
           (menuShot.empty() ? std::string() : "screenshot " + menuShot + "\n") +
           "tap DailyChallengesBtn\n"
           "wait 120\n";
  }
};

// The first level button of the first card: the upper left of the two rows of five.
constexpr const char* kLevelOne = "tap 410 332\n";

TEST_F(ChallengePagesRun, TheTierPageStartsDayOneAndLeavingTheRaceCostsAnAttempt) {
  ASSERT_NO_FATAL_FAILURE(Profile(10, -1));
  const std::string tier = (dir / "tier.png").string(), build = (dir / "build.png").string();
  const std::string race = (dir / "race.png").string(), restarted = (dir / "restarted.png").string();
  const std::string menu = (dir / "menu.png").string();
  GameRunResult r = Play(ToTierPage(menu) + "screenshot " + tier + "\n" + kLevelOne +
                         "wait-scene Game timeout 900\n"
                         "wait-state roverBuilderMenu timeout 900\n"
                         "wait 60\n"
                         "screenshot " + build + "\n"
                         "tap BtnPlay\n"
                         "wait-state gameRuning timeout 900\n"
                         "wait 60\n"
                         "screenshot " + race + "\n"
                         "press back\n"
                         "wait-object SplashPause timeout 300\n"
                         "wait 30\n"
                         "tap BtnRestart\n"
                         "wait-state roverBuilderMenu timeout 900\n"
                         "wait 30\n"
                         "tap BtnPlay\n"
                         "wait-state gameRuning timeout 900\n"
                         "wait 90\n"
                         "screenshot " + restarted + "\n"
                         "press back\n"
                         "wait-object SplashPause timeout 300\n"
                         "wait 30\n"
                         "tap BtnMainMenu\n"
                         "wait-scene MenuNew timeout 900\n"
                         "wait 120\n");
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {menu, tier, build, race, restarted}, rep));
  Keep(menu, "menu_daily_button.png");
  Keep(tier, "tier_page.png");
  Keep(build, "challenge_build.png");
  Keep(race, "challenge_race.png");
  Keep(restarted, "challenge_race_restarted.png");
  EXPECT_EQ(rep["challenges"]["challenge"], 1) << rep["challenges"].dump();
  EXPECT_TRUE(rep["texts"]["overflow"].empty()) << rep["texts"]["overflow"].dump();
  // The restart from the pause dialog and the way back to the menu cost one attempt each.
  EXPECT_EQ(rep["challenges"]["attempts"], 1) << rep["challenges"].dump();
  EXPECT_GT(rep["challenges"]["next_attempt_in"].get<int>(), 0);
  ASSERT_GE(rep["challenges"]["levels"].size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(rep["challenges"]["levels"][i], "UNLOCKED") << i;
  EXPECT_EQ(rep["challenges"]["levels"][10], "LOCKED");

  // The race screen's attempts bar: with all three attempts no clock, after the restart's spent
  // attempt the time to the next one beside the count, on the same bar.
  std::optional<Engine::RgbaImage> full = Engine::Png::Read(race), spent = Engine::Png::Read(restarted);
  ASSERT_TRUE(full && spent);
  EXPECT_LT(ChangedShare(*full, *spent, 24, 180, 56, 212), 0.05f) << "the icon stays where it was";
  EXPECT_GT(ChangedShare(*full, *spent, 100, 180, 230, 212), 0.08f) << "the clock and its time appear";
  // The tier page: ten open level buttons of the tier's blue, on the dark card.
  std::optional<Engine::RgbaImage> page = Engine::Png::Read(tier);
  ASSERT_TRUE(page);
  for (int i = 0; i < 10; ++i) {
    const Engine::Rgba8 p = page->At(345 + (i % 5) * 126, 290 + (i / 5) * 126);
    EXPECT_GT(int(p.b), 150) << "button " << i + 1 << " is open";
    EXPECT_LT(int(p.r), 90) << "button " << i + 1;
  }
}

TEST_F(ChallengePagesRun, WithoutAttemptsPlayOffersCrystalsOnlyAndBuyingStartsTheRun) {
  ASSERT_NO_FATAL_FAILURE(Profile(10, 0));
  const std::string window = (dir / "no_attempts.png").string();
  GameRunResult r = Play(ToTierPage() + kLevelOne +
                         "wait-scene Game timeout 900\n"
                         "wait-state roverBuilderMenu timeout 900\n"
                         "wait 60\n"
                         "tap BtnPlay\n"
                         "wait-object SplashNoDailyLives timeout 300\n"
                         "wait 60\n"
                         "screenshot " + window + "\n"
                         "tap BtnPay\n"
                         "wait-state gameRuning timeout 900\n"
                         "wait 30\n");
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {window}, rep));
  Keep(window, "no_attempts_window.png");
  EXPECT_EQ(rep["state"], "gameRuning") << "the purchase starts the run without another press of play";
  EXPECT_EQ(rep["currencies"]["CRYSTALS"], 7) << "the day's first purchase: 3 attempts for 3 crystals";
  EXPECT_EQ(rep["challenges"]["attempts"], 3);
  EXPECT_EQ(rep["challenges"]["bought_today"], 1);
  EXPECT_EQ(rep["dialog"], "");
  EXPECT_TRUE(rep["texts"]["overflow"].empty()) << rep["texts"]["overflow"].dump();
  EXPECT_TRUE(rep["texts"]["shown_missing"].empty()) << rep["texts"]["shown_missing"].dump();
  // Only the pay button, in the middle of the window: nothing of the video button's yellow
  // where it would stand.
  std::optional<Engine::RgbaImage> image = Engine::Png::Read(window);
  ASSERT_TRUE(image);
  auto yellowish = [&](int x, int y) {
    const Engine::Rgba8 p = image->At(x, y);
    return p.r > 200 && p.g > 150 && p.b < 100;
  };
  auto greenish = [&](int x, int y) {
    const Engine::Rgba8 p = image->At(x, y);
    return p.g > 150 && p.r < 120 && p.b < 120;
  };
  EXPECT_TRUE(greenish(640, 505)) << "the pay button stands centred";
  EXPECT_FALSE(yellowish(790, 505)) << "no video button";
  EXPECT_FALSE(greenish(490, 505)) << "the pay button left its place beside the video button";
}

// Stored values out of their bounds: a negative attempts count reads as 0 (play opens the
// no-attempts window), and a level list shorter than the days is read as far as it goes, the
// rest locked; the open start of tier 1 opens the whole tier, and no later tier.
TEST_F(ChallengePagesRun, AStoredNegativeCountAndAShortLevelListReadAsFarAsTheyGo) {
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir, 1, [] {
    Engine::Prefs::SetInt("MoonAttempts", -4);
    ChallengeData stored("Moon");
    stored.setLevelsStatus({ChallengeStatus::COMPLETED, ChallengeStatus::UNLOCKED});
  }));
  const std::string tier = (dir / "tier.png").string();
  GameRunResult r = Play(ToTierPage() + "wait 60\nscreenshot " + tier + "\n" + kLevelOne +
                         "wait-scene Game timeout 900\n"
                         "wait-state roverBuilderMenu timeout 900\n"
                         "wait 30\n"
                         "tap BtnPlay\n"
                         "wait-object SplashNoDailyLives timeout 300\n"
                         "wait 30\n");
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {tier}, rep));
  Keep(tier, "tier_page_short_list.png");
  EXPECT_EQ(rep["challenges"]["attempts"], 0);
  EXPECT_EQ(rep["dialog"], "SplashNoDailyLives");
  const auto& levels = rep["challenges"]["levels"];
  ASSERT_GE(levels.size(), 60u) << "one state per day";
  EXPECT_EQ(levels[0], "COMPLETED");
  for (std::size_t i = 1; i < 10; ++i) EXPECT_EQ(levels[i], "UNLOCKED") << i;
  for (std::size_t i = 10; i < levels.size(); ++i) EXPECT_EQ(levels[i], "LOCKED") << i;
  // Level 1 carries its completed mark (green), level 2 is plain open blue.
  std::optional<Engine::RgbaImage> page = Engine::Png::Read(tier);
  ASSERT_TRUE(page);
  const Engine::Rgba8 mark = page->At(421, 295), open = page->At(471, 295);
  EXPECT_GT(int(mark.g), 150) << "level 1's completed mark";
  EXPECT_LT(int(mark.b), 120);
  EXPECT_GT(int(open.b), 150) << "level 2 is open";
}

}  // namespace
}  // namespace DH::Testing
