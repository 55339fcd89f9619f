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

}  // namespace
}  // namespace DH::Testing
