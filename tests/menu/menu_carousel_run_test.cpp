// The main menu's carousel and planets page as a returning player meets them, through the game
// executable: every card the carousel scrolls to (by the arrows or by a drag) is drawn and starts
// its level from GO! and from a tap; a level gained while the menu is open (a trophy task's
// experience) opens its planet on the carousel and on the planets page; the daily badge comes
// back when today's challenge opens again with the menu open; a new start stands on the planet
// the carousel was left on, and a language switch reopens the menu where the player was; GO! on a
// locked planet is grey and says what unlocks it; the planets page names its planets and locks
// the locked ones. The assertions read the run report and the screenshots' pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/profile/CoreDataSaver.h"
#include "core/profile/PrefsPresets.h"
#include "core/state/CoreData.h"
#include "core/state/LevelData.h"
#include "core/time/GlobalTimeCounter.h"
#include "platform/device.h"
#include "platform/image.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "progression/experience/ExperienceManager.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GameRun.h"

namespace DH::Testing {
namespace {

// The carousel's planets in card order (the planet table's menu positions).
const std::vector<int> kCarouselOrder = {19, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16};

// Where the middle card of the carousel is drawn in a 1280 x 720 frame: two points inside its
// planet, clear of the texts on it.
constexpr int kCardX = 640, kCardY = 250, kCardX2 = 595, kCardY2 = 290;

Engine::Rgba8 HexColour(const std::string& hex) {
  auto byte = [&](int i) { return static_cast<uint8_t>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16)); };
  return {byte(0), byte(2), byte(4), 255};
}

// The colours of the menu's sprites by name, as the content draws them.
std::map<std::string, Engine::Rgba8> MenuSpriteColours() {
  std::ifstream in(std::string(DH_SOURCE_DIR) + "/content/resources/Art/menu_sprites.json");
  std::stringstream s;
  s << in.rdbuf();
  const nlohmann::json sheet = nlohmann::json::parse(s.str(), nullptr, false);
  std::map<std::string, Engine::Rgba8> out;
  if (!sheet.is_object()) return out;
  for (const auto& sprite : sheet["sprites"])
    if (sprite.contains("colour")) out[sprite["name"].get<std::string>()] = HexColour(sprite["colour"].get<std::string>());
  return out;
}

bool Near(Engine::Rgba8 a, Engine::Rgba8 b, int tolerance = 14) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Describe(Engine::Rgba8 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Some pixel of the box that is near the colour.
bool BoxHas(const Engine::RgbaImage& image, int x0, int y0, int x1, int y1, Engine::Rgba8 colour, int tolerance = 14) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (Near(image.At(x, y), colour, tolerance)) return true;
  return false;
}

class MenuCarouselRun : public GameRunTest {
 protected:
  // DH_KEEP_RUN=1 keeps the run's folder (its screenshots) for a look.
  void TearDown() override {
    if (!std::getenv("DH_KEEP_RUN")) GameRunTest::TearDown();
  }
  // The player's store, written by the game's own savers for the test's data folder.
  template <class Fill>
  void WriteProfile(Fill fill) {
    ResetGame();
    Engine::Device::SetIdentifierFolder(dir.string());
    ASSERT_TRUE(Engine::Prefs::Open((dir / "settings.db").string()));
    fill();
    ASSERT_TRUE(Engine::Prefs::Close());
    Engine::Device::SetIdentifierFolder("");
    Engine::Prefs::OpenInMemory();
  }
  // Past the tutorial, with `experience` in all and these planets opened.
  static void ReturningPlayer(int experience, const std::vector<int>& opened) {
    Engine::Prefs::SetInt(PrefsPresets::SplashTutorial1, 1);
    Engine::Prefs::SetInt(PrefsPresets::SplashTutorial2, 1);
    Engine::Prefs::SetInt("totalCountOfRace", 4);
    // Away from the starts that offer the bigfoot wheel (the 2nd and the 12th).
    Engine::Prefs::SetInt(PrefsPresets::BigFootOfferIterator, 4);
    for (int id : opened) {
      LevelData record(id, true, true);
      if (id == 19) {
        record.WasComplete = true;
        record.RecordMileage = record.MaxLenght = 300;
        record.CountOfTry = record.TotalRaceStarts = 1;
      }
      CoreData::AllLevel()[id] = record;
      CoreDataSaver::SaveLevelByID(id);
    }
    ExperienceManager::setExperience(experience);
    ExperienceManager::setExperienceTotal(experience);
    // The level-up dialog has shown the level the player stands on.
    Engine::Prefs::SetInt(PrefsPresets::SplashLevelUpPrevLevel, ExperienceManager::Level());
  }
  // Today's daily challenge spent, its timer with `left` seconds to run (so the first menu offers
  // no daily challenge either).
  static void DailyChallengeSpent(float left) {
    GlobalTimeCounter::Timer timer(PrefsPresets::DailyChallengeTimer, GlobalTimeCounter::TimerType::ServerTime,
                                   left + 100, 100);
    ASSERT_TRUE(Engine::PrefsArray::SetStringArray(PrefsPresets::AllTimers, {GlobalTimeCounter::TimerEntry(timer)}));
  }
  static std::string Png(const std::string& name) { return name + ".png"; }
  std::string Shot(const std::string& name) const { return (dir / Png(name)).string(); }
  Engine::RgbaImage Read(const std::string& name) const {
    auto image = Engine::Png::Read(Shot(name));
    EXPECT_TRUE(image.has_value()) << Shot(name);
    return image.value_or(Engine::RgbaImage{});
  }
  // The middle card shows the planet open (in its own colour, not the locked tint).
  void ExpectMiddleCardOpen(const std::string& shot, int planet) {
    static const std::map<std::string, Engine::Rgba8> colours = MenuSpriteColours();
    const auto it = colours.find("planet_" + std::to_string(planet) + "_new");
    ASSERT_NE(it, colours.end()) << planet;
    const Engine::RgbaImage image = Read(shot);
    for (auto [x, y] : {std::pair{kCardX, kCardY}, std::pair{kCardX2, kCardY2}})
      EXPECT_TRUE(Near(image.At(x, y), it->second))
          << shot << ": planet " << planet << " at (" << x << ", " << y << ") is " << Describe(image.At(x, y))
          << ", its colour " << Describe(it->second);
  }
};

// ---- the cards scrolled in are drawn and start their level --------------------------------------
TEST_F(MenuCarouselRun, EveryCardScrolledToByTheArrowsOrADragIsDrawnAndStartsItsLevel) {
  WriteProfile([] {
    ReturningPlayer(0, kCarouselOrder);
    DailyChallengeSpent(80000);
  });
  // The arrows through every card, then GO! on the last one.
  std::string script = "wait-scene MenuNew timeout 900\nwait 120\nscreenshot " + Shot("arrow_0") + "\n";
  for (size_t i = 1; i < kCarouselOrder.size(); ++i)
    script += "tap ScrollRightBtn\nwait 40\nscreenshot " + Shot("arrow_" + std::to_string(i)) + "\n";
  script += "tap PlayBtn\nwait-scene Game timeout 600\nwait-state roverBuilderMenu timeout 900\n";
  GameRunResult r = Play(script);
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {Shot("arrow_0"), Shot("arrow_15")}, rep));
  for (size_t i = 0; i < kCarouselOrder.size(); ++i) {
    SCOPED_TRACE("arrow to card " + std::to_string(i));
    ExpectMiddleCardOpen("arrow_" + std::to_string(i), kCarouselOrder[i]);
  }
  EXPECT_EQ(rep["scene"], "Game");
  EXPECT_EQ(rep["level"], kCarouselOrder.back()) << "GO! started the card scrolled in last";
  EXPECT_EQ(rep["mode"], "Normal");

  // A new start stands on that card again; one drag of a card's width at a time walks back to
  // Earth, and a tap on Earth's card starts it.
  script = "wait-scene MenuNew timeout 900\nwait 120\nscreenshot " + Shot("drag_15") + "\n";
  for (size_t i = kCarouselOrder.size() - 1; i-- > 1;)
    script += "drag 460 310 823 310 60\nwait 60\nscreenshot " + Shot("drag_" + std::to_string(i)) + "\n";
  script += "tap 640 300\nwait-scene Game timeout 600\nwait-state roverBuilderMenu timeout 900\n";
  r = Play(script);
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {Shot("drag_15"), Shot("drag_1")}, rep));
  for (size_t i = kCarouselOrder.size(); i-- > 1;) {
    SCOPED_TRACE("drag to card " + std::to_string(i));
    ExpectMiddleCardOpen("drag_" + std::to_string(i), kCarouselOrder[i]);
  }
  EXPECT_EQ(rep["scene"], "Game");
  EXPECT_EQ(rep["level"], 1) << "the tap on Earth's card started Earth";
}

// ---- a level gained in the menu -------------------------------------------------------------------
TEST_F(MenuCarouselRun, ALevelGainedInTheMenuOpensItsPlanetOnTheCarouselAndOnThePlanetsPage) {
  // A first start settles the profile (the game hands out its starting pack, with its XP); then
  // the player stands at level 3 with 240 of the 250 XP to level 4 (which opens PSO-318), and a
  // completed trophy task's notification (40 XP) waits unseen: it opens in the menu.
  WriteProfile([] {
    ReturningPlayer(0, {19, 1, 2});
    DailyChallengeSpent(80000);
  });
  ASSERT_EQ(Play("wait-scene MenuNew timeout 900\nwait 30\n").status, 0);
  WriteProfile([] {
    ExperienceManager::setExperience(100 + 150 + 240);
    ASSERT_EQ(ExperienceManager::Level(), 3);
    ASSERT_EQ(ExperienceManager::Experience(), 240);
    Engine::Prefs::SetInt(PrefsPresets::SplashLevelUpPrevLevel, 3);
    CoreDataSaver::SetNotShowedTrophyTasks({TrophyTask::SET_SPEED_50_SOMEPLANET});
  });
  const GameRunResult r = Play("wait-scene MenuNew timeout 900\n"
                               "wait-object TophyTskNotification timeout 600\n"
                               "wait 40\n"
                               "tap 640 660\n"
                               "wait-object SplashLevelUp timeout 600\n"
                               "wait 40\n"
                               "tap 640 660\n"
                               "# the unlock waits for the dialogs, scrolls to its card and plays\n"
                               "wait 420\n"
                               "screenshot " + Shot("carousel") + "\n"
                               "tap PlanetsBtn\n"
                               "wait 150\n"
                               "screenshot " + Shot("planets") + "\n");
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {Shot("carousel"), Shot("planets")}, rep));
  EXPECT_EQ(rep["player_level"], 4) << "the notification's experience";
  ASSERT_TRUE(rep["levels"].contains("3")) << "PSO-318 opened while the menu stayed open: " << rep["levels"].dump();
  EXPECT_EQ(rep["levels"]["3"]["UnlockedByUserLevel"], true);
  EXPECT_FALSE(rep["levels"].contains("4")) << "Charon waits for level 6";
  ExpectMiddleCardOpen("carousel", 3);

  // The planets page: PSO-318's card (the fourth) shows its planet without the lock, Charon's
  // (the fifth) the drawn padlock over its dimmed planet; every card is headed by its name.
  static const std::map<std::string, Engine::Rgba8> colours = MenuSpriteColours();
  const Engine::RgbaImage page = Read("planets");
  const Engine::Rgba8 lock = colours.at("lock_icon");
  EXPECT_TRUE(BoxHas(page, 873, 330, 893, 370, colours.at("planet_3"))) << "PSO-318's planet, open";
  EXPECT_FALSE(BoxHas(page, 853, 310, 913, 390, lock, 8)) << "no lock on PSO-318";
  EXPECT_TRUE(BoxHas(page, 1100, 335, 1160, 385, lock, 8)) << "the lock's body on Charon";
  EXPECT_TRUE(BoxHas(page, 1110, 295, 1150, 320, lock, 8)) << "its shackle above the body";
  for (int x : {140, 388, 635, 883, 1130}) {
    int light = 0;
    for (int y = 248; y <= 274; ++y)
      for (int dx = -80; dx <= 80; ++dx) {
        const Engine::Rgba8 p = page.At(x + dx, y);
        if (p.r > 225 && p.g > 225 && p.b > 225) ++light;
      }
    EXPECT_GT(light, 40) << "a name heads the card at x " << x;
  }
}

// ---- the daily badge ----------------------------------------------------------------------------
TEST_F(MenuCarouselRun, TheDailyBadgeComesBackWhenTodaysChallengeOpensWhileTheMenuStaysOpen) {
  WriteProfile([] {
    ReturningPlayer(0, {19, 1});
    DailyChallengeSpent(20);  // seconds of the run's clock (a headless run's follows its frames)
  });
  const GameRunResult r = Play("wait-scene MenuNew timeout 900\n"
                               "wait 60\n"
                               "screenshot " + Shot("spent") + "\n"
                               "wait-object ChallengesBtnBadge timeout 3000\n"
                               "wait 30\n"
                               "screenshot " + Shot("open") + "\n");
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {Shot("spent"), Shot("open")}, rep));
  EXPECT_EQ(rep["scene"], "MenuNew");
  // The badge's red on the top right corner of the Daily button, not the button's own red.
  static const std::map<std::string, Engine::Rgba8> colours = MenuSpriteColours();
  const Engine::Rgba8 badge = colours.at("badge");
  EXPECT_FALSE(BoxHas(Read("spent"), 150, 630, 200, 670, badge, 8)) << "no badge while today's is spent";
  EXPECT_TRUE(BoxHas(Read("open"), 150, 630, 200, 670, badge, 8)) << "the badge is back";
}

// ---- where the menu opens -----------------------------------------------------------------------
TEST_F(MenuCarouselRun, ANewStartStandsOnThePlanetLeftOnAndALanguageSwitchReopensWhereThePlayerWas) {
  WriteProfile([] {
    ReturningPlayer(100 + 150, {19, 1, 2});  // level 3
    DailyChallengeSpent(80000);
  });
  GameRunResult r = Play("wait-scene MenuNew timeout 900\n"
                         "wait 120\n"
                         "tap ScrollRightBtn\n"
                         "wait 40\n"
                         "tap ScrollRightBtn\n"
                         "wait 40\n"
                         "screenshot " + Shot("mars") + "\n"
                         "tap SettingsBtn\n"
                         "wait 60\n"
                         "tap LanguageBtn\n"
                         "wait 60\n"
                         "tap BtnLang_DE\n"
                         "wait-scene MainLoader timeout 300\n"
                         "wait-scene MenuNew timeout 900\n"
                         "wait 120\n"
                         "screenshot " + Shot("after_switch") + "\n"
                         "press back\n"
                         "wait 90\n"
                         "screenshot " + Shot("back_on_main") + "\n");
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {Shot("mars"), Shot("after_switch"), Shot("back_on_main")}, rep));
  ExpectMiddleCardOpen("mars", 2);
  // The switch restarted the game and the menu came back on the settings page, where the player
  // chose the language: its own background, no carousel card in the middle.
  const Engine::RgbaImage settings = Read("after_switch");
  EXPECT_TRUE(Near(settings.At(1200, 400), {0x23, 0x30, 0x3A, 255}, 6)) << Describe(settings.At(1200, 400));
  EXPECT_FALSE(Near(settings.At(kCardX, kCardY), {0xD9, 0x60, 0x3B, 255}));
  ExpectMiddleCardOpen("back_on_main", 2);

  // A new start of the game stands on Mars again.
  r = Play("wait-scene MenuNew timeout 900\nwait 120\nscreenshot " + Shot("new_start") + "\n");
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {Shot("new_start")}, rep));
  ExpectMiddleCardOpen("new_start", 2);
}

// ---- GO! on a locked planet ---------------------------------------------------------------------
TEST_F(MenuCarouselRun, GoOnALockedPlanetIsGreyAndStartsNothing) {
  WriteProfile([] {
    ReturningPlayer(0, {19, 1});  // level 1: Mars opens at level 2
    DailyChallengeSpent(80000);
  });
  const GameRunResult r = Play("wait-scene MenuNew timeout 900\n"
                               "wait 120\n"
                               "tap ScrollRightBtn\n"
                               "wait 40\n"
                               "screenshot " + Shot("earth") + "\n"
                               "tap ScrollRightBtn\n"
                               "wait 40\n"
                               "screenshot " + Shot("mars_locked") + "\n"
                               "tap PlayBtn\n"
                               "wait 120\n"
                               "screenshot " + Shot("after_go") + "\n");
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {Shot("earth"), Shot("mars_locked"), Shot("after_go")}, rep));
  EXPECT_EQ(rep["scene"], "MenuNew") << "GO! on a locked planet starts nothing";
  EXPECT_FALSE(rep["levels"].contains("2"));
  const Engine::Rgba8 lit{0x3D, 0xBE, 0x4A, 255}, off{0x5E, 0x64, 0x74, 255};
  const Engine::RgbaImage earth = Read("earth"), mars = Read("mars_locked");
  // The button's face beside its label.
  EXPECT_TRUE(BoxHas(earth, 540, 540, 560, 600, lit)) << "GO! is lit on an open planet";
  EXPECT_FALSE(BoxHas(mars, 540, 540, 560, 600, lit)) << "GO! is not lit on a locked one";
  EXPECT_TRUE(BoxHas(mars, 540, 540, 560, 600, off)) << "it is grey";
  // Its label says "Locked" and "Unlocked at level 2", wider than GO!: text left of where GO!'s
  // three letters end.
  auto lightLeftOfGo = [](const Engine::RgbaImage& image) {
    int light = 0;
    for (int y = 535; y <= 605; ++y)
      for (int x = 560; x <= 605; ++x) {
        const Engine::Rgba8 p = image.At(x, y);
        light += p.r > 180 && p.g > 180 && p.b > 180;
      }
    return light;
  };
  EXPECT_LT(lightLeftOfGo(earth), 3) << "GO! alone";
  EXPECT_GT(lightLeftOfGo(mars), 20) << "the lock's words on the grey GO!";
}

// ---- the statistics dialog from the settings page ----------------------------------------------
TEST_F(MenuCarouselRun, TheStatisticsFromTheSettingsPageFillTheScreenAndScrollByADrag) {
  WriteProfile([] {
    ReturningPlayer(100, {19, 1});
    DailyChallengeSpent(80000);
    LevelData& earth = CoreData::AllLevel()[1];
    earth.TotalRaceStarts = earth.CountOfTry = 4;
    earth.TotalDistanceTravelled = 1234.9f;
    CoreDataSaver::SaveLevelByID(1);
  });
  const GameRunResult r = Play("wait-scene MenuNew timeout 900\n"
                               "wait 120\n"
                               "tap SettingsBtn\n"
                               "wait 60\n"
                               "tap StatisticsBtn\n"
                               "wait 60\n"
                               "screenshot " + Shot("statistics") + "\n"
                               "drag 640 560 640 200 40\n"
                               "wait 90\n"
                               "screenshot " + Shot("scrolled") + "\n");
  nlohmann::json rep;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {Shot("statistics"), Shot("scrolled")}, rep));
  const Engine::RgbaImage top = Read("statistics"), scrolled = Read("scrolled");
  // The panel's blue runs from the top of the screen to its bottom, over the settings page.
  for (int y : {8, 360, 712}) {
    const Engine::Rgba8 p = top.At(340, y);
    EXPECT_GT(p.b, p.r + 40) << "the panel at y " << y << ": " << Describe(p);
  }
  // The first title (the yellow "Game") stands on screen at the panel's top, under no button.
  const Engine::Rgba8 title{0xFF, 0xE6, 0x33, 255};
  EXPECT_TRUE(BoxHas(top, 560, 25, 720, 85, title, 40)) << "the list begins on screen";
  // A drag up moved the list: the rows that hold a title are others now.
  auto titleRows = [&](const Engine::RgbaImage& image) {
    std::vector<bool> rows(720, false);
    for (int y = 0; y < 720; ++y) rows[static_cast<size_t>(y)] = BoxHas(image, 560, y, 720, y, title, 40);
    return rows;
  };
  const std::vector<bool> before = titleRows(top), after = titleRows(scrolled);
  int moved = 0;
  for (size_t y = 0; y < before.size(); ++y) moved += before[y] != after[y];
  EXPECT_GT(moved, 30) << "the drag scrolled the list";
  int changed = 0;
  for (int y = 100; y < 700; y += 10)
    if (!Near(top.At(300, y), scrolled.At(300, y), 2)) ++changed;
  EXPECT_GT(changed, 5) << "rows moved under the drag";
}

}  // namespace
}  // namespace DH::Testing
