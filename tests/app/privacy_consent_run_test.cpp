// The player's consent to the privacy policy through the game executable, started as a player
// starts it (without the operator's acceptance the other tests run with): a first start asks
// before anything of the profile is stored, a start that ends without a confirm leaves nothing
// behind and the next start asks again, a confirm stores "PrivacyPolicy" and the game goes on,
// a withdrawal forgets it and asks again. The privacy text opens in the browser only on a tap and
// only as an https link.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "core/profile/PrefsPresets.h"
#include "platform/image.h"
#include "platform/prefs.h"
#include "tests/support/GameRun.h"
#include "tests/support/StoredProfile.h"

namespace DH::Testing {
namespace {

namespace fs = std::filesystem;

class PrivacyConsentRun : public GameRunTest {
 protected:
  // A start as a player makes it; `env` adds variables (a language, the link opener).
  GameRunResult PlayAsPlayer(const std::string& scriptText, const std::string& env = "",
                             const std::string& extra = "") {
    const std::string script = WriteScript("script.txt", scriptText);
    fs::remove(ReportPath());
    return RunCommand("env -u DUNEHOPPER_PRIVACY_ACCEPTED -u DUNEHOPPER_LINK_OPENER -u DISPLAY -u WAYLAND_DISPLAY " +
                      env + " " + DH_GAME_BINARY + " --headless --data-dir " + (dir / "data").string() + " --input " +
                      script + " --report " + ReportPath() + " " + extra +
                      " --ntp-server 127.0.0.1 --config-server http://127.0.0.1:9/");
  }
  std::string Shot(const std::string& name) const { return (dir / (name + ".png")).string(); }
  fs::path Data() const { return dir / "data"; }
  // The stored value of an int key (`fallback` when missing), read from the run's settings file.
  int StoredInt(const char* key, int fallback) {
    ResetGame();
    EXPECT_TRUE(Engine::Prefs::Open((Data() / "settings.db").string()));
    const int v = Engine::Prefs::HasKey(key) ? Engine::Prefs::GetInt(key, fallback) : fallback;
    Engine::Prefs::OpenInMemory();
    return v;
  }
};

// Where the dialog's parts stand on a 1280 x 720 frame.
struct ConsentPlace {
  int x0, y0, x1, y1;
};
constexpr ConsentPlace kConfirm{750, 475, 830, 505};  // the confirm button's middle
constexpr ConsentPlace kSwitch{600, 337, 680, 367};   // the accept switch's middle
constexpr ConsentPlace kPanel{200, 400, 260, 460};    // the panel's left margin

std::optional<Engine::RgbaImage> ConsentShot(const std::string& path) { return Engine::Png::Read(path); }

TEST_F(PrivacyConsentRun, AFirstStartAsksAndOnlyAConfirmStoresAnything) {
  // 1. A first start shows the consent dialog over the boot screen, the switch off and the
  // confirm locked; a tap on the locked confirm does nothing; ending the run stores nothing.
  GameRunResult r = PlayAsPlayer("wait-object SplashPrivacy timeout 600\nwait 30\nscreenshot " + Shot("consent_en") +
                                 "\ntap BtnOk\nwait 60\nscreenshot " + Shot("consent_locked") + "\n");
  nlohmann::json report;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {Shot("consent_en"), Shot("consent_locked")}, report));
  KeepScreenshots({Shot("consent_en"), Shot("consent_locked")});
  EXPECT_EQ(report["scene"], "MainLoader") << "the boot waits for the consent";
  EXPECT_FALSE(fs::exists(Data() / "settings.db")) << "nothing of the profile is stored before the consent";
  EXPECT_FALSE(fs::exists(Data() / "device_id")) << "nor the device's identifier";
  EXPECT_NE(r.out.find("the privacy policy was not accepted; nothing of this run is stored"), std::string::npos) << r.out;
  for (const char* shot : {"consent_en", "consent_locked"}) {
    std::optional<Engine::RgbaImage> img = ConsentShot(Shot(shot));
    ASSERT_TRUE(img) << shot;
    EXPECT_GT(ColourShare(*img, kPanel.x0, kPanel.y0, kPanel.x1, kPanel.y1, 0x2F, 0x6F, 0xB5), 0.8f) << shot << ": the panel";
    EXPECT_GT(ColourShare(*img, kSwitch.x0, kSwitch.y0, kSwitch.x1, kSwitch.y1, 0x7A, 0x30, 0x30), 0.5f) << shot << ": switch off";
    EXPECT_GT(ColourShare(*img, kConfirm.x0, kConfirm.y0, kConfirm.x1, kConfirm.y1, 0x5E, 0x64, 0x74), 0.5f) << shot << ": locked";
  }
  EXPECT_EQ(report["texts"]["overflow"].size(), 0u) << report["texts"]["overflow"].dump();

  // 2. The next start (a second process) asks again, in German on a German system, with no
  // English on the dialog.
  r = PlayAsPlayer("wait-object SplashPrivacy timeout 600\nwait 30\nscreenshot " + Shot("consent_de") + "\n",
                   "-u LANGUAGE LC_ALL=de_DE.UTF-8");
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {Shot("consent_de")}, report));
  KeepScreenshots({Shot("consent_de")});
  EXPECT_EQ(report["scene"], "MainLoader");
  EXPECT_EQ(report["texts"]["language"], "DE");
  EXPECT_EQ(report["texts"]["missing"].size(), 0u) << report["texts"]["missing"].dump();
  EXPECT_EQ(report["texts"]["overflow"].size(), 0u) << report["texts"]["overflow"].dump();
  EXPECT_FALSE(fs::exists(Data() / "settings.db"));

  // 3. Switching on unlocks the confirm; the confirm stores the acceptance and the boot goes on
  // to the new player's first race.
  r = PlayAsPlayer("wait-object SplashPrivacy timeout 600\nwait 30\ntap AcceptSwitch\nwait 10\nscreenshot " +
                   Shot("consent_accepted") + "\ntap BtnOk\nwait-scene Game timeout 1200\n");
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {Shot("consent_accepted")}, report));
  KeepScreenshots({Shot("consent_accepted")});
  {
    std::optional<Engine::RgbaImage> img = ConsentShot(Shot("consent_accepted"));
    ASSERT_TRUE(img);
    EXPECT_GT(ColourShare(*img, kSwitch.x0, kSwitch.y0, kSwitch.x1, kSwitch.y1, 0x3D, 0xBE, 0x4A), 0.5f) << "switch on";
    EXPECT_GT(ColourShare(*img, kConfirm.x0, kConfirm.y0, kConfirm.x1, kConfirm.y1, 0x3D, 0xBE, 0x4A), 0.5f) << "unlocked";
  }
  EXPECT_EQ(report["scene"], "Game");
  ASSERT_TRUE(fs::exists(Data() / "settings.db"));
  EXPECT_TRUE(fs::exists(Data() / "device_id"));
  EXPECT_EQ(StoredInt(PrefsPresets::PrivacyPolicy, 0), 1);
  EXPECT_EQ(StoredInt("countOfStartingGame", 0), 1) << "what the boot stored while asking reaches the file too";

  // 4. Accepted once, later starts ask nothing.
  r = PlayAsPlayer("wait-scene Game timeout 1200\n", "", "--log-debug");
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {}, report));
  EXPECT_EQ(r.out.find("asking for the consent"), std::string::npos) << r.out;
  EXPECT_EQ(StoredInt("countOfStartingGame", 0), 2);
}

// The settings page's withdrawal forgets the consent and starts the game again at its boot
// screen, which asks again; the profile itself stays, and a start after that asks again too.
TEST_F(PrivacyConsentRun, AWithdrawalForgetsTheConsentKeepsTheProfileAndAsksAgain) {
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(Data(), 3, [] { Engine::Prefs::SetInt(PrefsPresets::PrivacyPolicy, 1); }));
  GameRunResult r = PlayAsPlayer("wait-scene MenuNew\nwait 180\npress back\nwait 40\ntap SettingsBtn\nwait 90\n"
                                 "tap PrivacyBtn\nwait 40\nscreenshot " + Shot("withdraw") +
                                 "\ntap BtnYes\nwait-object SplashPrivacy timeout 900\nwait 30\nscreenshot " +
                                 Shot("consent_again") + "\n");
  nlohmann::json report;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {Shot("withdraw"), Shot("consent_again")}, report));
  KeepScreenshots({Shot("withdraw"), Shot("consent_again")});
  EXPECT_EQ(report["scene"], "MainLoader");
  std::optional<Engine::RgbaImage> img = ConsentShot(Shot("consent_again"));
  ASSERT_TRUE(img);
  EXPECT_GT(ColourShare(*img, kSwitch.x0, kSwitch.y0, kSwitch.x1, kSwitch.y1, 0x7A, 0x30, 0x30), 0.5f)
      << "asked again, the switch off";
  EXPECT_EQ(StoredInt(PrefsPresets::PrivacyPolicy, 0), 0) << "forgotten";
  EXPECT_EQ(StoredInt("totalCountOfRace", 0), 3) << "the profile stays";

  r = PlayAsPlayer("wait-object SplashPrivacy timeout 600\n");
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {}, report));
  EXPECT_EQ(report["scene"], "MainLoader") << "the next start asks again";
  EXPECT_EQ(StoredInt("totalCountOfRace", 0), 3);
}

// The privacy text opens only on the player's tap, handed to the opener as one argument; a
// configured link that is not https (nor http to this machine, allowed for a test's opener) is
// never handed over, and the game says so.
TEST_F(PrivacyConsentRun, ThePolicyLinkReachesTheOpenerOnlyWhenTappedAndOnlyAsAWebLink) {
  const fs::path opener = dir / "opener.sh";
  const fs::path opened = dir / "opened.txt";
  std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << opened.string() << "'; done\n";
  fs::permissions(opener, fs::perms::owner_all);
  struct Case {
    const char* link;
    bool opens;
  };
  const std::vector<Case> cases{
      {"https://dunehopper.example/privacy", true},
      {"http://127.0.0.1:9/privacy", true},
      {"http://dunehopper.example/privacy", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://dunehopper.example/a b", false},
      {"https://user@dunehopper.example/", false},
      {"-x https://dunehopper.example/", false},
  };
  const fs::path content = dir / "content";
  fs::copy(DH_SOURCE_DIR "/content", content, fs::copy_options::recursive);
  const fs::path table = content / "resources" / "Config" / "URLPresets.json";
  nlohmann::ordered_json links = nlohmann::ordered_json::parse(std::ifstream(table));
  // Waiting on the dialog opens nothing.
  GameRunResult r = PlayAsPlayer("wait-object SplashPrivacy timeout 600\nwait 120\n", "DUNEHOPPER_LINK_OPENER=" + opener.string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(fs::exists(opened)) << "nothing opens without a tap";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    links["PrivacyFullText"] = c.link;
    std::ofstream(table) << links.dump(1);
    fs::remove(opened);
    r = PlayAsPlayer("wait-object SplashPrivacy timeout 600\nwait 20\ntap BtnPolicy\nwait 60\n",
                     "DUNEHOPPER_LINK_OPENER=" + opener.string(), "--content-dir " + content.string());
    ASSERT_EQ(r.status, 0) << r.out;
    std::string got;
    if (std::ifstream in{opened}) std::getline(in, got, '\0');
    if (c.opens) {
      EXPECT_EQ(got, std::string(c.link) + "\n") << "one argument, as it stands";
    } else {
      EXPECT_EQ(got, "");
      EXPECT_NE(r.out.find("is not opened"), std::string::npos) << r.out;
    }
    EXPECT_FALSE(fs::exists(Data() / "settings.db")) << "the link does not count as a consent";
  }
}

}  // namespace
}  // namespace DH::Testing
