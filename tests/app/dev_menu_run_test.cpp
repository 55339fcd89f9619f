// The developer menu through the game executable: in a developer's start (`--developer`) the key
// chord Ctrl+Shift+D opens it over the build screen; its keypad sets the coins and the free
// spins, its steppers move the time scale, the next free spin and the notification test, its
// scrollbar brings the switches into view, none of which stays on, and the frame-rate display
// shows; the chord again closes it. In a player's start the chord does nothing. Played in English
// and in German, with every text of the menu found and inside its box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/image.h"
#include "tests/support/GameRun.h"
#include "tests/support/StoredProfile.h"

namespace DH::Testing {
namespace {

const char* const kChord = "hold ctrl\nhold shift\npress d\nrelease shift\nrelease ctrl\nwait 40\n";

class DevMenuRun : public GameRunTest {
 protected:
  std::string Shot(const std::string& name) const { return (dir / name).string(); }

  // The script: the build screen of the developer's race, the menu opened by the chord, the
  // keypad, the steppers and a switch, a screenshot of each page, and the chord again.
  std::string Script(const std::string& lang) const {
    std::string s = "wait-scene Game timeout 900\nwait-state roverBuilderMenu timeout 900\nwait 60\n";
    s += kChord;
    auto tap = [&s](const std::string& name, int times = 1) {
      for (int i = 0; i < times; ++i) s += "tap " + name + "\nwait 3\n";
    };
    tap("Btn_1");
    tap("Btn_2");
    tap("Btn_5");
    tap("BtnDevSet");          // 125 coins
    tap("BtnDevNext", 4);      // the free spins
    tap("BtnDevDel");          // 12
    tap("BtnDevSet");          // 12 spins
    tap("TimeScaleDown");      // 0.90
    tap("NextSpinUp", 11);     // one hour
    tap("NotificationDown");   // back from the first to 60 s
    s += "wait 60\nscreenshot " + Shot("dev_menu_keypad_" + lang + ".png") + "\n";
    // The scrollbar's thumb, dragged from the left end of its track to the right end.
    s += "drag 269 655 1200 655 30\nwait 40\n";
    // Each of the eight guarded switches, tapped on, goes straight back off.
    for (const char* name : {"LogDebugInfo", "GodMode", "UndestructMode", "UnlimitedFuel", "FlatTitan", "SaveTimeScale",
                             "NtpTimeCheat", "ShortDailyTime"})
      tap(std::string("Toggle") + name);
    s += "wait 20\nscreenshot " + Shot("dev_menu_switches_" + lang + ".png") + "\n";
    s += kChord;
    s += "screenshot " + Shot("dev_menu_closed_" + lang + ".png") + "\n";
    return s;
  }

  void CheckRun(const GameRunResult& r, const std::string& lang, const std::string& language) {
    const std::vector<std::string> shots{Shot("dev_menu_keypad_" + lang + ".png"),
                                         Shot("dev_menu_switches_" + lang + ".png"),
                                         Shot("dev_menu_closed_" + lang + ".png")};
    nlohmann::json rep;
    ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, shots, rep));
    KeepScreenshots(shots);
    EXPECT_EQ(rep["mode"], "Dev");
    EXPECT_EQ(rep["currencies"]["COINS"], 125) << "set through the keypad";
    EXPECT_EQ(rep["spins"], 12);
    const nlohmann::json& dev = rep["dev_menu"];
    EXPECT_EQ(dev["open"], false) << "the chord again closed it";
    EXPECT_EQ(rep["dialog"], "");
    EXPECT_EQ(dev["keypad"], "12\u00BE") << "the number and the spin glyph";
    EXPECT_EQ(dev["time_scale"], "0.90");
    EXPECT_EQ(dev["next_spin"], 11);
    EXPECT_NE(dev["next_spin_text"], "") << dev;
    EXPECT_NE(dev["notification"], "") << dev;
    EXPECT_FLOAT_EQ(dev["scroll"].get<float>(), 1.f) << "the thumb dragged to the end shows the switches";
    EXPECT_EQ(dev["toggles_on"], nlohmann::json::array({"usRegionEnable"}))
        << "the guarded switches went straight back off; the US region is on from the opening " << dev;
    EXPECT_EQ(dev["fps"]["shown"], true);
    EXPECT_EQ(dev["fps"]["text"], "60.00 FPS") << "the headless frame is 1/60 s";
    EXPECT_EQ(dev["fps"]["colour"], nlohmann::json::array({0.0, 1.0, 0.0}));
    const nlohmann::json& texts = rep["texts"];
    EXPECT_EQ(texts["language"], language);
    for (const auto& key : texts["shown_missing"]) EXPECT_NE(key.get<std::string>().rfind("DEV_", 0), 0u) << key;
    for (const auto& o : texts["overflow"])
      EXPECT_EQ(o["object"].get<std::string>().find("SplashDevMenu"), std::string::npos) << o;

    // The menu's panel fills the middle of the screen while it is open, not once it has closed.
    auto panelShare = [](const std::string& path) {
      std::optional<Engine::RgbaImage> img = Engine::Png::Read(path);
      if (!img) return -1.f;
      int panel = 0, total = 0;
      for (int y = 150; y < 600; y += 4)
        for (int x = 80; x < 1200; x += 4) {
          ++total;
          const Engine::Rgba8 p = img->At(x, y);
          if (std::abs(int(p.r) - 0x2F) < 12 && std::abs(int(p.g) - 0x6F) < 12 && std::abs(int(p.b) - 0xB5) < 12) ++panel;
        }
      return static_cast<float>(panel) / static_cast<float>(total);
    };
    EXPECT_GT(panelShare(shots[0]), 0.3f);
    EXPECT_GT(panelShare(shots[1]), 0.3f);
    EXPECT_LT(panelShare(shots[2]), 0.05f);
    // The frame rate stays in view at the top in green after the menu has closed.
    std::optional<Engine::RgbaImage> closed = Engine::Png::Read(shots[2]);
    ASSERT_TRUE(closed);
    int green = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 540; x < 740; ++x) {
        const Engine::Rgba8 p = closed->At(x, y);
        if (p.r < 40 && p.g > 215 && p.b < 40) ++green;
      }
    EXPECT_GT(green, 40) << "the green frame-rate text at the top";
  }
};

TEST_F(DevMenuRun, TheChordOpensTheMenuWhoseKeypadSetsTheBalanceInADevelopersStart) {
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir));
  GameRunResult r = Play(Script("en"), "--developer 3");
  CheckRun(r, "en", "EN");
}

TEST_F(DevMenuRun, TheMenuSpeaksGerman) {
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir));
  const std::string script = WriteScript("script.txt", Script("de"));
  GameRunResult r = RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u LANGUAGE LC_ALL=de_DE.UTF-8 ") +
                               DH_GAME_BINARY + " --headless --data-dir " + dir.string() + " --input " + script +
                               " --report " + ReportPath() +
                               " --developer 3 --ntp-server 127.0.0.1 --config-server http://127.0.0.1:9/");
  CheckRun(r, "de", "DE");
}

TEST_F(DevMenuRun, BackInTheMainMenuTheChordOpensTheMenusOwnDeveloperMenu) {
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir));
  const std::string shot = Shot("dev_menu_main_menu.png");
  std::string script = "wait-scene Game timeout 900\nwait-state roverBuilderMenu timeout 900\nwait 30\n"
                       "tap BtnMainMenu\nwait-scene MenuNew timeout 900\nwait 120\n";
  script += kChord;
  for (const char* name : {"Btn_4", "Btn_0", "BtnDevNext", "BtnDevSet"}) script += std::string("tap ") + name + "\nwait 3\n";
  script += "wait 40\nscreenshot " + shot + "\n";
  GameRunResult r = Play(script, "--developer 3");
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {shot}, rep));
  KeepScreenshots({shot});
  EXPECT_EQ(rep["scene"], "MenuNew") << r.out;
  EXPECT_EQ(rep["dialog"], "SplashDevMenu") << r.out;
  EXPECT_EQ(rep["currencies"]["CRYSTALS"], 40);
  EXPECT_EQ(rep["dev_menu"]["keypad"], "40\u0152") << "the number and the crystal glyph";
  EXPECT_EQ(rep["dev_menu"]["fps"]["shown"], true);
}

TEST_F(DevMenuRun, InAPlayersStartTheChordDoesNothing) {
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir));
  const std::string shot = Shot("no_dev_menu.png");
    // The first menu's offer closed by the back key, then the chord.
  GameRunResult r = Play(std::string("wait-scene MenuNew timeout 900\nwait 120\npress back\nwait 40\n") + kChord + "wait 60\nscreenshot " +
                         shot + "\n");
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {shot}, rep));
  EXPECT_EQ(rep["dialog"], "");
  EXPECT_EQ(rep["dev_menu"]["open"], false);
  EXPECT_EQ(rep["dev_menu"]["fps"]["shown"], false);
  EXPECT_EQ(r.out.find("DevMenuEntry"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace DH::Testing
