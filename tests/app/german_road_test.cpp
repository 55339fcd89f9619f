// A German player's whole road with nothing English to fall back on: the game reads a copy of
// its content folder without the English sheet (`--content-dir`), starts in German from the
// system's language, and plays the shipped scripts: the new player's road and then every page
// and dialog the menu leads to, the build screen's upgrade pop-ups (the wheel and the sport
// wheel a trophy gives) and the garage with its purchase and save question. Its report
// names every key drawn without its German text and every text drawn wider than its box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/image.h"
#include "tests/support/GameRun.h"

namespace DH::Testing {
namespace {

namespace fs = std::filesystem;

class GermanRoad : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    content = dir / "content";
    fs::copy(fs::path(DH_CONTENT_DIR), content, fs::copy_options::recursive);
    fs::remove(content / "resources" / "Text" / "EN.json");
  }

  // The shipped script with its screenshots sent to the test's folder.
  std::string Script(const std::string& name) {
    std::ifstream in(std::string(DH_SOURCE_DIR) + "/scripts/" + name);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = "\n" + s.str();
    for (size_t at = text.find("\nscreenshot "); at != std::string::npos; at = text.find("\nscreenshot ", at + 1))
      text.insert(at + 12, dir.string() + "/");
    return text;
  }

  // The game in German (the system's language) on the copied content.
  GameRunResult PlayGerman(const std::string& scriptText) {
    const std::string script = WriteScript("walk.input", scriptText);
    fs::remove(ReportPath());
    return RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u LANGUAGE LC_ALL=de_DE.UTF-8 ") + DH_GAME_BINARY +
                      " --headless --data-dir " + (dir / "data").string() + " --content-dir " + content.string() +
                      " --input " + script + " --report " + ReportPath() +
                      " --ntp-server 127.0.0.1 --config-server http://127.0.0.1:9/");
  }

  // Changes one German text of the copied sheet (an empty text takes the key out).
  void SetGerman(const std::string& key, const std::string& text) {
    const fs::path sheet = content / "resources" / "Text" / "DE.json";
    std::ifstream in(sheet);
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(in);
    if (text.empty())
      doc["texts"].erase(key);
    else
      doc["texts"][key] = text;
    std::ofstream(sheet) << doc.dump(1);
  }

  fs::path content;
};

// The settings page and its dialogs, from a fresh start: the tutorial's road is not needed for
// them, the menu is reached by the back key on the first race's level end.
constexpr const char* kToSettings = R"(
wait-scene Game timeout 900
wait-state gameRuning timeout 900
hold right
wait-state finish timeout 6000
release right
wait-object SplashLevelUp timeout 600
wait 40
tap 640 660
wait-object TophyTskNotification timeout 600
wait 40
tap 640 660
wait-object TapToGoOn timeout 900
tap 640 600
wait-scene MenuNew timeout 600
wait-object DailyChallengeOffer timeout 300
wait 40
press back
wait 400
tap SettingsBtn
wait 90
screenshot settings.png
)";

TEST_F(GermanRoad, EveryScreenOfTheRoadAndOfEveryPageShowsGermanThatFitsItsBox) {
  const std::string road = Script("menu_road.input"), pages = Script("menu_pages.input");
  ASSERT_NE(road.find("tap Earth"), std::string::npos) << "the road's script is missing";
  ASSERT_NE(pages.find("tap SettingsBtn"), std::string::npos) << "the pages' script is missing";
  GameRunResult r = PlayGerman(road + pages);
  std::vector<std::string> shots;
  for (const char* shot : {"road_05_menu_earth.png", "road_06_build.png", "pages_01_trophies.png",
                           "pages_06_settings.png", "pages_09_stop_ads.png", "pages_13_upgrade_wheel.png",
                           "pages_15_garage.png", "pages_16_garage_buy.png", "pages_18_garage_save.png"})
    shots.push_back((dir / shot).string());
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, shots, rep));
  EXPECT_EQ(rep["scene"], "Game") << "the walk ends on the build screen";
  const nlohmann::json& texts = rep["texts"];
  EXPECT_EQ(texts["language"], "DE") << "the system's language without an English sheet to fall back on";
  EXPECT_EQ(texts["missing"], nlohmann::json::array()) << "keys asked for without a German text";
  EXPECT_EQ(texts["shown_missing"], nlohmann::json::array()) << "keys drawn without a German text";
  EXPECT_EQ(texts["overflow"], nlohmann::json::array()) << "texts drawn wider than their boxes";
  // The settings page as a player sees it: the stop-ads label keeps inside its red button (the
  // button's ends are red, no white letter reaches them) and its letters are drawn in between.
  const auto shot = Engine::Png::Read((dir / "pages_06_settings.png").string());
  ASSERT_TRUE(shot.has_value());
  auto white = [](Engine::Rgba8 c) { return c.r > 200 && c.g > 200 && c.b > 200; };
  auto red = [](Engine::Rgba8 c) { return c.r > 180 && c.g < 110 && c.b < 110; };
  int redAtEnds = 0, whiteAtEnds = 0, whiteInside = 0;
  for (int y = 180; y <= 210; ++y) {
    for (int x : {514, 518, 522, 758, 762, 766}) {
      redAtEnds += red(shot->At(x, y));
      whiteAtEnds += white(shot->At(x, y));
    }
    for (int x = 540; x <= 740; ++x) whiteInside += white(shot->At(x, y));
  }
  EXPECT_GT(redAtEnds, 150) << "the stop-ads button stands at x 508-772, y 149-241";
  EXPECT_EQ(whiteAtEnds, 0) << "the label reaches the button's ends";
  EXPECT_GT(whiteInside, 300) << "the label is drawn";
}

// The report sees what a player would: a key the sheet lacks shows as its placeholder and is
// named, and a text too long for a box it cannot shrink into is named with its width.
TEST_F(GermanRoad, TheReportNamesAKeyShownWithoutItsTextAndATextPastItsBox) {
  SetGerman("STOP_ADS_BUTTON", "");
  SetGerman("Page_Settings", "Einstellungen, Schalter und Regler des ganzen Spiels");
  std::string script = kToSettings;
  script.insert(script.find("settings.png"), dir.string() + "/");
  GameRunResult r = PlayGerman(script);
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {(dir / "settings.png").string()}, rep));
  const nlohmann::json& texts = rep["texts"];
  EXPECT_EQ(texts["missing"], nlohmann::json::array({"STOP_ADS_BUTTON"}));
  EXPECT_EQ(texts["shown_missing"], nlohmann::json::array({"STOP_ADS_BUTTON"}));
  bool header = false;
  for (const auto& o : texts["overflow"]) {
    if (o["object"].get<std::string>().find("Settings/HeaderBack/Header") == std::string::npos) continue;
    header = true;
    EXPECT_EQ(o["text"], "Einstellungen, Schalter und Regler des ganzen Spiels");
    EXPECT_GT(o["width"].get<double>(), o["box"].get<double>());
  }
  EXPECT_TRUE(header) << texts.dump(1);
  // The button's label shrinks into its box: the placeholder is long, yet it is no overflow.
  for (const auto& o : texts["overflow"]) EXPECT_EQ(o["object"].get<std::string>().find("StopAdsBtn"), std::string::npos) << o;
}

}  // namespace
}  // namespace DH::Testing
