// The statistics dialog in the menu scene: the sections a player's records give, the sums and
// their forms (whole metres, time spans), the play time that runs while it is open, and rows
// reused when it opens again.
#include <gtest/gtest.h>

#include "content/scenes/Scenes.h"
#include "core/config/CoreDataAssetLoader.h"
#include "core/state/CoreData.h"
#include "gameplay/levelend/SplashStatistics.h"
#include <filesystem>

#include "menu/SettingsPage.h"
#include "platform/image.h"
#include "platform/inbox.h"
#include "platform/render.h"
#include "platform/scenes.h"
#include "tests/support/GameFixture.h"
#include "tests/support/HeadlessScreen.h"
#include "ui/dialogs/SplashController.h"
#include "ui/pages/PageController.h"
#include "ui/widgets/Buttons.h"

namespace DH::Testing {
namespace {

// Each test writes its records into CoreData first and opens the dialog after, against the real
// menu scene that SetUp loads. Sections come out in the order Game, raced planets, Rover,
// Challenges, and titles and lines share that order by index.
class Statistics : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Content::RegisterScenes();
    CoreDataAssetLoader::loadPlanetConfigAsset();
    Engine::SceneManager::LoadScene("MenuNew");
    rt().RunFrames(3, 0.02f);
  }
  // Replaces the whole entry of the planet, so every total not set here falls back to its
  // LevelData default. Distances, coins and fly time must therefore be written after this call, as
  // a second Record for the same id would wipe them.
  static void Record(int id, bool purchased, int starts) {
    LevelData d;
    d.LevelId = id;
    d.Purchased = purchased;
    d.TotalRaceStarts = starts;
    CoreData::AllLevel()[id] = d;
  }
  // Gives null when there is no controller or when the splash on top is of another type, so
  // callers assert on the result before they use it.
  SplashStatistics* Open() {
    SplashStatistics::OpenAndSetContent();
    rt().RunFrames(2, 0.02f);
    auto* r = SplashController::Instance();
    return r ? dynamic_cast<SplashStatistics*>(r->GetTopSplash()) : nullptr;
  }
  static std::vector<std::string> TitleKeys(const SplashStatistics& s) {
    std::vector<std::string> keys;
    for (const auto& t : s.titles) keys.push_back(t.key);
    return keys;
  }
  // A row without a text mesh reads as an empty string, which fails the Ends checks because none
  // of them asks for an empty ending.
  static std::string Value(SplashStatistics& s, const std::string& title, const std::string& line) {
    auto& row = s.lineDictionary.at(title).at(line);
    return row.valueTextMesh ? row.valueTextMesh->text() : std::string();
  }
  static bool Ends(const std::string& text, const std::string& end) {
    // The length is compared first because the sizes are unsigned: with a text shorter than the
    // ending, the subtraction would wrap round to a huge start position.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }
};

TEST_F(Statistics, PlanetsBoughtButNeverRacedAddNoSectionAndTheSumsAreZero) {
  // Each of the two planets misses one condition: the first is bought but has no starts, the
  // second has starts but is not bought. A section needs both.
  Record(1, true, 0);
  Record(2, false, 3);  // not bought: not shown
  SplashStatistics* s = Open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(TitleKeys(*s), (std::vector<std::string>{"Statistics_Game", "Statistics_Rover", "Challenges"}));
  EXPECT_TRUE(Ends(Value(*s, "Statistics_Game", "Statistics_Races_started"), "0"));
  EXPECT_TRUE(Ends(Value(*s, "Statistics_Game", "Statistics_Total_distance"), "0 M"));
  EXPECT_EQ(s->lines.back().size(), 2u) << "no challenge completed: no hardest-challenge row";
}

TEST_F(Statistics, EachRacedPlanetHasItsSectionAndTheGameSumsThem) {
  // Planet 2 is recorded before planet 1, yet Earth is expected ahead of Mars, so the order of
  // recording does not decide the order of sections.
  Record(2, true, 3);
  CoreData::AllLevel()[2].TotalDistanceTravelled = 1234.9f;
  CoreData::AllLevel()[2].TotalCoinsCollected = 40;
  Record(1, true, 2);
  CoreData::AllLevel()[1].TotalDistanceTravelled = 100.5f;
  CoreData::AllLevel()[1].TotalFlyTime = 75;
  SplashStatistics* s = Open();
  ASSERT_NE(s, nullptr);
  const auto keys = TitleKeys(*s);
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys[1], "Earth") << "in menu order, by the level's own name";
  EXPECT_EQ(keys[2], "Mars");
  EXPECT_TRUE(Ends(Value(*s, "Statistics_Game", "Statistics_Races_started"), "5"));
  EXPECT_TRUE(Ends(Value(*s, "Mars", "Statistics_Total_distance"), "1234 M")) << "whole metres";
  // Each planet is cut to whole metres before the sum: 1234 + 100 = 1334. Adding the raw values
  // would give 1335.4 and show 1335.
  EXPECT_TRUE(Ends(Value(*s, "Statistics_Game", "Statistics_Total_distance"), "1334 M"));
  EXPECT_NE(Value(*s, "Statistics_Game", "Statistics_Coins_collected").find("40"), std::string::npos);
  EXPECT_EQ(s->lines[1].size(), 9u) << "eight values and the distance";
  ASSERT_TRUE(s->lines[1][0].lighting && s->lines[1][1].lighting);
  EXPECT_TRUE(s->lines[1][0].lighting->gameObject().activeSelf());
  EXPECT_FALSE(s->lines[1][1].lighting->gameObject().activeSelf()) << "rows alternate";
}

TEST_F(Statistics, ThePlayTimeRunsWhileOpenAndReopeningReusesTheRows) {
  Record(1, true, 1);
  CoreData::MainData::setTotalGameTimeSeconds(10);
  SplashStatistics* s = Open();
  ASSERT_NE(s, nullptr);
  const std::string before = Value(*s, "Statistics_Game", "Statistics_Total_gametime");
  CoreData::MainData::setTotalGameTimeSeconds(3725);
  // One frame with the dialog still open must be enough to refresh the text from 10 to 3725
  // seconds.
  rt().RunFrames(1, 0.02f);
  EXPECT_NE(Value(*s, "Statistics_Game", "Statistics_Total_gametime"), before);
  // One key is wrong at a time, so an unknown row under a known title and an unknown title are
  // each shown to give false.
  EXPECT_FALSE(s->updateValue("Statistics_Game", "No_such_row", 1));
  EXPECT_FALSE(s->updateValue("No_such_title", "Statistics_Total_gametime", 1));

  size_t rows = 0;
  for (const auto& l : s->lines) rows += l.size();
  // Counted while the dialog is open, so that the later count is taken in the same state. Equal
  // rows alone would not show that no new objects were made.
  const int objects = rt().ObjectCount();
  s->CloseSplash();
  rt().RunFrames(30, 0.02f);
  // The pointer is fetched anew, since the one from before CloseSplash is not relied on.
  s = Open();
  ASSERT_NE(s, nullptr);
  size_t again = 0;
  for (const auto& l : s->lines) again += l.size();
  EXPECT_EQ(again, rows);
  EXPECT_EQ(rt().ObjectCount(), objects) << "the pooled rows are used again";
}

// The settings page's statistics button opens the dialog filled with the player's records.
TEST_F(Statistics, TheSettingsButtonOpensTheListWithTheRecords) {
  Record(1, true, 4);
  DH2::PageController::MoveToPageFunc(DH2::Pages::Get(DH2::Pages::Id::Settings));
  // 60 frames of 0.02 s give the page change 1.2 s before the button has to be active in the
  // hierarchy.
  rt().RunFrames(60, 0.02f);
  auto* settings = rt().FindObjectOfType<DH2::Settings>();
  ASSERT_NE(settings, nullptr);
  UI::SimpleBtn* button = settings->statsButton.get();
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->gameObject().activeInHierarchy());
  // The click event is raised directly and Open is not used, so only the button's own handler can
  // have brought up and filled the dialog.
  button->OnButtonClick.Raise(button);
  rt().RunFrames(2, 0.02f);
  auto* r = SplashController::Instance();
  auto* s = r ? dynamic_cast<SplashStatistics*>(r->GetTopSplash()) : nullptr;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(TitleKeys(*s), (std::vector<std::string>{"Statistics_Game", "Earth", "Statistics_Rover", "Challenges"}));
  EXPECT_TRUE(Ends(Value(*s, "Earth", "Statistics_Races_started"), "4"));
}

TEST_F(Statistics, TheListIsDrawnOverTheMenu) {
  auto renderer = Engine::Renderer::CreateSoftware(1280, 720);
  Engine::Renderer::SetCurrent(renderer.get());
  Engine::SceneRenderer::Install();
  Record(1, true, 2);
  ASSERT_NE(Open(), nullptr);
  rt().RunFrames(30, 0.02f);
  const std::string path = (std::filesystem::path(::testing::TempDir()) / "statistics.png").string();
  auto shot = DH::Testing::WriteAndReadScreenshot(*renderer, path);
  ASSERT_TRUE(shot.has_value());
  // The panel's blue fills the middle of the screen, from its top to its bottom.
  for (int y : {20, 360, 700}) {
    const Engine::Rgba8 p = shot->At(640 - 300, y);
    // A margin over red is asked for, not just a high blue value, so white or grey fails as well.
    EXPECT_GT(p.b, p.r + 40) << "blue at y " << y;
  }
  Engine::SceneRenderer::Uninstall();
  // The renderer is owned by this test's local variable, so the global pointer is cleared before
  // it is destroyed.
  Engine::Renderer::SetCurrent(nullptr);
}

}  // namespace
}  // namespace DH::Testing
