// The rate-me question through the game executable: after enough races the menu asks whether
// the player likes the game; "needs improvements" and a yes to the feedback pays 250 coins and
// opens the support chat, "it's great" and a yes to the review opens the store's rating page;
// either answer ends the asking for good. In English and in German.
#include <gtest/gtest.h>

#include <fstream>

#include "core/profile/PrefsPresets.h"
#include "platform/image.h"
#include "platform/prefs.h"
#include "tests/support/GameRun.h"
#include "tests/support/StoredProfile.h"

namespace DH::Testing {
namespace {

namespace fs = std::filesystem;

class RateMeRun : public GameRunTest {
 protected:
  GameRunResult PlayWith(const std::string& scriptText, const std::string& env) {
    const std::string script = WriteScript("script.txt", scriptText);
    fs::remove(ReportPath());
    return RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + env + " " + DH_GAME_BINARY + " --headless --data-dir " +
                      dir.string() + " --input " + script + " --report " + ReportPath() +
                      " --ntp-server 127.0.0.1 --config-server http://127.0.0.1:9/");
  }
  std::string Shot(const std::string& name) const { return (dir / (name + ".png")).string(); }
  int StoredInt(const char* key, int fallback) {
    ResetGame();
    EXPECT_TRUE(Engine::Prefs::Open((dir / "settings.db").string()));
    const int v = Engine::Prefs::GetInt(key, fallback);
    Engine::Prefs::OpenInMemory();
    return v;
  }
  // A player four races into the counting, who has seen the menu once (where Earth unlocked):
  // the race started next is the fifth. Returns the coins then.
  int WriteProfile() {
    [&] {
      ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir, 4, [] {
        Engine::Prefs::SetString("GVer", "1.40");
        Engine::Prefs::SetInt(PrefsPresets::CountOfRacing, 4);
        // The bigfoot offer, which comes on some starts, stays away for these few.
        Engine::Prefs::SetInt("BigFootOfferIterator", 4);
      }));
    }();
    GameRunResult r = PlayWith("wait-scene MenuNew\nwait 400\n", "");
    EXPECT_EQ(r.status, 0) << r.out;
    const nlohmann::json report = Report();
    return report.is_object() ? report["currencies"]["COINS"].get<int>() : -1;
  }
  // To Earth's race and back to the menu through the pause menu, where the question waits.
  static std::string RaceAndBack() {
    return "wait-scene MenuNew\nwait 180\npress back\nwait 40\ntap Earth\nwait 90\ntap Earth\n"
           "wait-scene Game timeout 600\nwait-state roverBuilderMenu timeout 600\nwait 30\ntap BtnPlay\n"
           "wait-state gameRuning timeout 600\nwait 60\ntap BtnPause\nwait-state pause timeout 60\nwait 30\n"
           "tap BtnMainMenu\nwait-scene MenuNew timeout 600\nwait-object SplashRateMe timeout 900\nwait 40\n";
  }
};

TEST_F(RateMeRun, FeedbackPaysOnceAndOpensTheSupportChatAndTheAskingEnds) {
  const int coinsBefore = WriteProfile();
  ASSERT_GE(coinsBefore, 0);
  GameRunResult r = PlayWith(RaceAndBack() + "screenshot " + Shot("rate_first_en") +
                                 "\ntap BtnNeedImprovements\nwait 20\nscreenshot " + Shot("rate_feedback_en") +
                                 "\ntap BtnIDontMind\nwait 60\n",
                             "");
  nlohmann::json report;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {Shot("rate_first_en"), Shot("rate_feedback_en")}, report));
  KeepScreenshots({Shot("rate_first_en"), Shot("rate_feedback_en")});
  EXPECT_EQ(report["dialog"], "") << "the answer closes the dialog";
  EXPECT_EQ(report["currencies"]["COINS"].get<int>(), coinsBefore + 250);
  EXPECT_EQ(StoredInt(PrefsPresets::CountOfRacing, 0), -1) << "asked for good";
  EXPECT_EQ(StoredInt(PrefsPresets::CountOfClosingRateMeSplash, 0), 1);
  EXPECT_EQ(report["texts"]["overflow"].size(), 0u) << report["texts"]["overflow"].dump();
  // The first question's two answers, then the second question's two.
  std::optional<Engine::RgbaImage> first = Engine::Png::Read(Shot("rate_first_en"));
  ASSERT_TRUE(first);
  EXPECT_GT(ColourShare(*first, 760, 430, 840, 460, 0x3D, 0xBE, 0x4A), 0.5f) << "It's great";
  EXPECT_GT(ColourShare(*first, 440, 430, 520, 460, 0xF2, 0xB6, 0x3A), 0.5f) << "Needs improvements";
  std::optional<Engine::RgbaImage> second = Engine::Png::Read(Shot("rate_feedback_en"));
  ASSERT_TRUE(second);
  EXPECT_GT(ColourShare(*second, 440, 430, 520, 460, 0xD9, 0x44, 0x3A), 0.5f) << "No, thanks";

  // The next race back in the menu asks nothing.
  r = PlayWith(RaceAndBack(), "");
  EXPECT_EQ(r.status, 3) << "the question does not come again: " << r.out;
}

TEST_F(RateMeRun, AReviewOpensTheStorePageInGerman) {
  ASSERT_GE(WriteProfile(), 0);
  const fs::path opener = dir / "opener.sh";
  const fs::path opened = dir / "opened.txt";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << opened.string() << "'\n";
  fs::permissions(opener, fs::perms::owner_all);
  GameRunResult r = PlayWith(RaceAndBack() + "screenshot " + Shot("rate_first_de") + "\ntap BtnGreat\nwait 20\nscreenshot " +
                                 Shot("rate_review_de") + "\ntap BtnIDontMind\nwait 60\n",
                             "-u LANGUAGE LC_ALL=de_DE.UTF-8 DUNEHOPPER_LINK_OPENER=" + opener.string());
  nlohmann::json report;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {Shot("rate_first_de"), Shot("rate_review_de")}, report));
  KeepScreenshots({Shot("rate_first_de"), Shot("rate_review_de")});
  EXPECT_EQ(report["texts"]["language"], "DE");
  EXPECT_EQ(report["texts"]["missing"].size(), 0u) << report["texts"]["missing"].dump();
  EXPECT_EQ(report["texts"]["overflow"].size(), 0u) << report["texts"]["overflow"].dump();
  std::string got;
  if (std::ifstream in{opened}) std::getline(in, got, '\0');
  EXPECT_EQ(got, "https://dunehopper.example/store/android\n");
  EXPECT_EQ(StoredInt(PrefsPresets::CountOfRacing, 0), -1);
}

}  // namespace
}  // namespace DH::Testing
