// The level files: what a file builds, every refusal with its file and line, and a level that
// cannot be loaded in the game: a message, the way back to the menu, and no record written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cmath>
#include <algorithm>

#include "TestPrograms.h"
#include "content/scenes/LevelCheck.h"
#include "content/scenes/LevelFile.h"
#include "content/scenes/LevelScenes.h"
#include "core/state/LevelData.h"
#include "gameplay/checkpoint/CheckPoint.h"
#include "gameplay/level/LevelConfig.h"
#include "gameplay/level/LevelManager.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/sprites.h"
#include "tests/support/RaceFixture.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SplashController.h"

namespace DH::Testing {
namespace {

namespace fs = std::filesystem;
using Content::LevelFile;

// Lengths and heights add up from the last point: from -20 0, flat 30 reaches x 10 at height 0,
// slope 10 2 reaches 20 at height 2, and gap 5 -1 starts a second piece at 25 with height 1. The
// checkpoint and the finish are positions along the level instead, and so read back as 30 and 70.
// The test below asserts these results, so a changed line here must be worked through there too.
const char* kSmall =
    "# a small level\n"
    "level 2\n"
    "top 40\n"
    "bottom -15\n"
    "friction 0.5\n"
    "sky sky_mars\n"
    "ground-colour D97A4A 8A3C20\n"
    "from -20 0\n"
    "flat 30\n"
    "slope 10 2\n"
    "gap 5 -1\n"
    "flat 10\n"
    "jump 4 1\n"
    "step 0.5\n"
    "hills 20 1 2\n"
    "flat 40\n"
    "checkpoint 30\n"
    "finish 70\n"
    "coin 12 2\n"
    "hazard lava 45\n"
    "rover-part 2 4 cabin\n"
    "rover-part 1 3 wheel_base\n"
    "rover-level wheel_base 3\n"
    "rover-jet 40 55.5\n"
    "snowfall 4 30\n"
    "lightning 2 5.5\n"
    "airship\n";

TEST(LevelFiles, AFileReadsIntoItsGroundPlacesAndRover) {
  std::string error;
  // The error text is streamed on failure, and the ASSERT ends the test before the null result is
  // used. The 2 in the file name has to agree with the level line, or the text is refused.
  auto f = Content::ParseLevelText(kSmall, "Lvl_2.level", error);
  ASSERT_TRUE(f) << error;
  EXPECT_EQ(f->levelId, 2);
  EXPECT_FLOAT_EQ(f->top, 40);
  EXPECT_FLOAT_EQ(f->bottom, -15);
  EXPECT_FLOAT_EQ(f->friction, 0.5f);
  ASSERT_EQ(f->ground.size(), 2u) << "the gap splits the ground";
  EXPECT_FLOAT_EQ(f->ground[0].points.back().x, 20);
  EXPECT_FLOAT_EQ(f->ground[0].points.back().y, 2);
  EXPECT_FLOAT_EQ(f->ground[1].points.front().x, 25);
  EXPECT_FLOAT_EQ(f->ground[1].points.front().y, 1);
  EXPECT_FALSE(f->GroundAt(22)) << "over the gap";
  // The slope climbs from height 0 at x 10 to height 2 at x 20, so halfway along it the ground
  // stands at 1. GroundAt therefore interpolates between points instead of taking the nearest one.
  EXPECT_NEAR(*f->GroundAt(15), 1, 1e-5);
  EXPECT_EQ(f->checkpoints, std::vector<float>{30});
  EXPECT_FLOAT_EQ(f->finish, 70);
  ASSERT_EQ(f->loot.size(), 1u);
  EXPECT_EQ(f->loot[0].kind, "coin");
  ASSERT_EQ(f->hazards.size(), 1u);
  EXPECT_EQ(f->hazards[0].kind, "lava");
  ASSERT_TRUE(f->hasRover);
  // One rover-part line for a cabin fills more than the cell it names. Placed at 2 4, it also
  // shows as a cabin at 2 5, while the cell at 3 4 becomes Locked. The wheel at 1 3 lies outside
  // that block.
  EXPECT_EQ(f->rover[2][4]->ObjectType, CoreDataShop::PartType::cabin);
  EXPECT_EQ(f->rover[2][5]->ObjectType, CoreDataShop::PartType::cabin);
  EXPECT_EQ(f->rover[3][4]->ObjectType, CoreDataShop::PartType::Locked);
  EXPECT_EQ(f->rover[1][3]->ObjectType, CoreDataShop::PartType::wheel_base);
  ASSERT_EQ(f->roverLevels.size(), 1u);
  EXPECT_EQ(f->roverLevels[0].level, 3);
  EXPECT_FLOAT_EQ(f->jetFrom, 40);
  EXPECT_FLOAT_EQ(f->jetTo, 55.5f);
  EXPECT_FLOAT_EQ(f->snowMin, 4);
  EXPECT_FLOAT_EQ(f->snowMax, 30);
  EXPECT_FLOAT_EQ(f->lightningMin, 2);
  EXPECT_FLOAT_EQ(f->lightningMax, 5.5f);
  EXPECT_TRUE(f->airship);
  // Every ground point goes on to the right, far enough for the physics.
  for (const auto& p : f->ground)
    for (size_t i = 1; i < p.points.size(); ++i) EXPECT_GE(p.points[i].x - p.points[i - 1].x, 0.0499f);
}

// Line numbers count from 1. A bad statement is reported at its own line before the checks on the
// whole file run: 'flat -4' is refused for its length although that text has no finish either. Of
// the faults found only at the end, a missing finish is reported at the last line, a start without
// ground at the 'from' line and a finish without ground at the 'finish' line. An empty text has no
// line to name and gives 0.
TEST(LevelFiles, ABadFileIsRefusedWithItsLine) {
  struct Row {
    const char* text;
    const char* expect;
  };
  // Many rows turn on where the ground lies. From -5, flat 10 ends at 5, so a finish at 30 has
  // nothing under it. From 5, flat 10 covers 5 to 15, which misses the start at 0. The values of
  // 'point' count from the last point: 0.01 is a step of one hundredth, too short to be accepted,
  // whereas as a position it would lie well to the right of -5.
  const Row rows[] = {
      {"level 2\nfrom 0 0\nflat 10\n", "x.level:3: no finish"},
      {"level 2\nfrom -5 0\nfinish 3\n", "x.level:2: the ground needs at least two points"},
      {"level 2\nfinish 3\n", "x.level:2: the ground needs at least two points"},
      {"level 2\nfrom -5 0\nflat ten\nfinish 3\n", "x.level:3: the length must be a number, not 'ten'"},
      {"level 2\nfrom -5 0\nflat 10\nfinish 3\nfinish 4\n", "x.level:5: a level has one finish"},
      {"level 2\nfrom -5 0\nflat -4\n", "x.level:3: the length must be above 0"},
      {"level 2\nfrom -5 0\nflat 1e9\n", "x.level:3: the length is out of range"},
      {"level 2\nfrom -5 0\nflat 10\nfinish 30\n", "x.level:4: there is no ground under the finish"},
      {"level 2\nfrom 5 0\nflat 10\nfinish 8\n", "x.level:2: there is no ground under the start"},
      {"level 2\nfrom -5 0\nflat 10\ncheckpoint 9\nfinish 4\n", "x.level:4: a checkpoint must come before the finish"},
      {"level 2\nfrom -5 0\nflat 10\nwobble 3\n", "x.level:4: unknown statement 'wobble'"},
      {"level 14\n", "x.level:1: no level has the id 14"},
      {"from -5 0\nflat 10\nfinish 4\n", "x.level:3: no 'level' line"},
      {"level 2\nfrom -5 0\npoint 0.01 1\n", "x.level:3: the ground must go on to the right"},
      {"level 2\nflat 10\n", "x.level:2: a ground piece needs a 'from' first"},
      {"level 2\nfrom -5 0\nflat 10\nfinish 4\nrover-part 2 9 cabin\n", "x.level:5: the cabin takes 2 x 2 cells"},
      {"level 2\nfrom -5 0\nflat 10\nfinish 4\nrover-part 1 1 spoon\n", "x.level:5: no part is called spoon"},
      {"level 2\nfrom -5 0\nflat 10\nfinish 4\nrover-part 1 1 box_base 45\n", "x.level:5: a rotation is a quarter turn"},
      {"level 2\nfrom -5 0\nflat 10\nfinish 4\ntop -30\n", "x.level:5: the top altitude must lie above the bottom one"},
      {"level 2\nground-colour red blue\n", "x.level:2: ground colours are RRGGBB"},
      {"level 2\nhills 10 1\n", "x.level:2: 'hills' takes 3 values"},
      {"level 2\nsnowfall 40 10\n", "x.level:2: snowfall needs 0 <= least <= most"},
      {"level 2\nlightning 0 0\n", "x.level:2: lightning needs 0 <= least <= most and a most above 0"},
      {"level 2\nsnowfall -1 5\n", "x.level:2: snowfall needs"},
      {"level 2\nairship big\n", "x.level:2: 'airship' takes 0 values"},
      {"", "x.level:0: the level file is empty"},
      // A statement with too few values is refused, never read past its last word.
      {"level 2\nsky\n", "x.level:2: 'sky' takes 1 value"},
      {"level 2\nsky-object\n", "x.level:2: 'sky-object' takes 1 value"},
      {"level 2\nlayer1 dune\n", "x.level:2: 'layer1' takes 2 values"},
      {"level 2\nlayer2\n", "x.level:2: 'layer2' takes 2 values"},
      {"level 2\nground-colour\n", "x.level:2: 'ground-colour' takes 2 values"},
      {"level 2\nground-colour C98B4A\n", "x.level:2: 'ground-colour' takes 2 values"},
      {"level 2\nhazard\n", "x.level:2: 'hazard' takes 2 values"},
      {"level 2\nhazard spikes\n", "x.level:2: 'hazard' takes 2 values"},
      {"level 2\nrover-part 1\n", "x.level:2: 'rover-part' takes 3 to 4 values"},
      {"level 2\nrover-level\n", "x.level:2: 'rover-level' takes 2 values"},
      {"level 2\nrover-jet 40\n", "x.level:2: 'rover-jet' takes 2 values"},
      {"level 2\nrover-jet 40 30\n", "x.level:2: the jets are dropped after they are lit"},
      {"level 2\nrover-jet 0 30\n", "x.level:2: where the jets are lit must be above 0"},
      {"level 2\nrover-jet 10 30\nrover-jet 50 60\n", "x.level:3: the jets are lit once a run"},
      {"level 2\ncoin\n", "x.level:2: 'coin' takes 1 to 3 values"},
      {"level\n", "x.level:1: 'level' takes 1 value"},
      {"level 2\nevent-loot token\n", "x.level:2: 'event-loot' takes 2 to 3 values"},
      {"level 2\nevent-loot present 10\n", "x.level:2: no event loot is called present"},
      {"level 2\nevent-loot token ten\n", "x.level:2: x must be a number"},
      {"level 2\nevent-loot pumpkin 10 high\n", "x.level:2: the height must be a number"},
  };
  for (const Row& r : rows) {
    // A fresh string for each row keeps the message of one refusal from passing for that of the
    // next.
    std::string error;
    EXPECT_FALSE(Content::ParseLevelText(r.text, "x.level", error)) << r.text;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. A row may give just the beginning of a message, as the second snowfall row does, but
    // the file name and line number must match exactly.
    EXPECT_EQ(error.rfind(r.expect, 0), 0u) << r.text << "\n gave: " << error;
  }
  std::string error;
  // The level number is also compared with the one in the file name, with the folder in front
  // ignored. The rows above use x.level, which holds no number, so this check does not stop them.
  EXPECT_FALSE(Content::ParseLevelText("level 3\n", "levels/Lvl_2.level", error));
  EXPECT_NE(error.find("the file of level 2 says level 3"), std::string::npos) << error;
  EXPECT_FALSE(Content::ReadLevelFile("/nonexistent/Lvl_2.level", error));
  EXPECT_EQ(error, "/nonexistent/Lvl_2.level:0: the level file cannot be read");
}

// All three texts must parse, since the layout check judges levels that are already well formed. A
// rule moved from this check into the parser would make the ASSERTs here fail.
TEST(LevelFiles, TheLayoutCheckFindsAStartInsideTheGround) {
  std::string error;
  // Flat 16 from -20 ends at -4, and the slope then rises 3 between -4 and -2. The rover stands
  // around x 0 and reaches back over that rise, so the ground under it runs from 0 to 3, the 3.0 m
  // in the message.
  auto bump = Content::ParseLevelText("level 2\nfrom -20 0\nflat 16\nslope 2 3\nflat 40\nfinish 30\n", "x", error);
  ASSERT_TRUE(bump) << error;
  EXPECT_NE(Content::CheckLevelLayout(*bump).find("the start is uneven: the ground under the rover varies by 3.0 m"), std::string::npos)
      << Content::CheckLevelLayout(*bump);
  // The ground begins at -3, so there is ground at the start itself and the parser accepts it. The
  // layout check asks for ground further back, under the whole rover.
  auto narrow = Content::ParseLevelText("level 2\nfrom -3 0\nflat 40\nfinish 30\n", "x", error);
  ASSERT_TRUE(narrow) << error;
  EXPECT_NE(Content::CheckLevelLayout(*narrow).find("not on solid ground"), std::string::npos);
  // The ground climbs to 6 under a top bound of 10. The remaining 4 m are too few for the layout
  // check, although the top still lies above the bottom, which is what the parser asks for.
  auto high = Content::ParseLevelText("level 2\ntop 10\nfrom -20 0\nflat 30\nslope 10 6\nflat 40\nfinish 45\n", "x", error);
  ASSERT_TRUE(high) << error;
  EXPECT_NE(Content::CheckLevelLayout(*high).find("too close to the top bound"), std::string::npos);
}

TEST(LevelFiles, EveryShippedLevelReadsAndIsLaidOutWell) {
  const auto names = Content::LevelSceneNames();
  // Without a least count, an empty list of names would skip the loop and let the test pass
  // without reading a level.
  EXPECT_GE(names.size(), 16u);
  for (const std::string& name : names) {
    std::string error;
    auto f = Content::ReadLevelFile(Content::LevelFilePath(name), error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(Content::CheckLevelLayout(*f), "") << name;
    // A challenge day is driven by its premade rover from the mission file instead.
    if (name.rfind("Lvl_", 0) == 0) {
      EXPECT_TRUE(f->hasRover) << name << " keeps its reference rover";
    }
    EXPECT_FALSE(f->checkpoints.empty()) << name;
  }
}

// The ground must read against what stands behind it: its fill against the sky and the three
// middle layers (the nearest hills once took the ground's own colour, and the Comet's navy stood
// on a navy sky), its top edge against those and the fill. Contrast as screens measure it: the
// ratio of the relative luminances, each plus 0.05.
double Luminance(Engine::Color c) {
  // Colour channels are stored on a curve and must be made linear before they are weighted: a
  // straight line near black, a power of 2.4 above it. A channel of 0.5 becomes about 0.21, not
  // 0.5. The three weights add up to 1, so white has luminance 1 and black 0.
  auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Contrast(Engine::Color a, Engine::Color b) {
  // The lighter colour goes on top whichever argument it is, so the order of a and b does not
  // matter and the ratio is at least 1. Equal colours give 1, and black against white gives 1.05 /
  // 0.05 = 21.
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(LevelFiles, EveryPlanetsGroundReadsAgainstItsSky) {
  const auto sprites = Content::BackgroundSprites();
  ASSERT_TRUE(sprites);
  for (const std::string& name : Content::LevelSceneNames()) {
    // Scenes without the Lvl_ prefix are passed over, so their colours are not held to these
    // ratios.
    if (name.rfind("Lvl_", 0) != 0) continue;
    std::string error;
    auto f = Content::ReadLevelFile(Content::LevelFilePath(name), error);
    ASSERT_TRUE(f) << error;
    std::vector<std::pair<std::string, Engine::Color>> behind;
    // Only the first entry of each layer is looked up as a sprite. The sprite names are kept
    // beside the colours so that a failure can say which one is too close to the ground.
    for (const std::string& sprite : {f->sky, f->layers[0][0], f->layers[1][0], f->layers[2][0]}) {
      const Engine::SpriteDefinition* def = sprites->GetByName(sprite);
      ASSERT_NE(def, nullptr) << name << ": " << sprite;
      behind.emplace_back(sprite, def->color);
    }
    // The ground may be lighter or darker than what is behind it, as long as it is far enough
    // away. Behind it a luminance of 0.30 counts as 0.35, so the ground needs at least 0.35 x 1.35
    // - 0.05, about 0.42, or at most 0.35 / 1.35 - 0.05, about 0.21. The edge has the stricter
    // 1.8.
    for (const auto& [sprite, colour] : behind) {
      EXPECT_GE(Contrast(f->groundColour, colour), 1.35) << name << ": the ground on " << sprite;
      EXPECT_GE(Contrast(f->edgeColour, colour), 1.8) << name << ": the ground's edge on " << sprite;
    }
    EXPECT_GE(Contrast(f->edgeColour, f->groundColour), 1.8) << name << ": the edge on the ground";
  }
}

// --- a level that does not load, in the game ---------------------------------------------------
class BrokenLevel : public RaceTest {
 protected:
  void SetUp() override {
    // The process id and the test name make the folder unique, so tests running side by side do
    // not delete each other's files. Anything left under the same name is cleared first, because
    // creating the link below fails if it already exists.
    dir = fs::temp_directory_path() / ("dh_levels_" + std::to_string(::getpid()) + "_" +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "levels");
    // The real resources are linked in, so only the levels folder differs from the shipped content
    // and a failed load can be put down to the level file.
    fs::create_directory_symlink(fs::path(DH_CONTENT_DIR) / "resources", dir / "resources");
    // The fourth line is the bad one, and the tests look for that number in the log. Level 19 is
    // written correctly as the counterpart, and no other level gets a file.
    std::ofstream(dir / "levels" / "Lvl_2.level") << "level 2\nfrom -20 0\nflat 30\nflat banana\nfinish 20\n";
    std::ofstream(dir / "levels" / "Lvl_19.level") << "level 19\nfrom -20 0\nflat 60\nfinish 30\n";
    RaceTest::SetUp();
    // The scenes are registered again once the content folder points at the temporary one, so this
    // call has to follow the change of folder.
    Engine::Resources::SetContentDir(dir.string());
    Content::RegisterScenes();
  }
  void TearDown() override {
    // The race is torn down while its content folder still exists, and the folder is deleted last.
    // remove_all deletes the resources link itself and does not follow it, so the real resources
    // stay.
    RaceTest::TearDown();
    Engine::Resources::SetContentDir("");
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(BrokenLevel, ABrokenLevelShowsAMessageGoesBackToTheMenuAndWritesNoRecord) {
  GiveStarterParts();
  // The capture has to begin before the race is opened, as the errors are logged during loading.
  Engine::Log::Capture log;
  OpenRace(2, /*firstRace=*/true);
  Run(10);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Lvl_2.level:4: the length must be a number, not 'banana'"));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "LevelManager.loadLevelContent : Cant load level by ID: 2"));
  EXPECT_TRUE(LevelManager::LoadFailed());
  SplashController* registry = SplashController::Instance();
  ASSERT_NE(registry, nullptr);
  ASSERT_NE(registry->GetTopSplash(), nullptr) << "the player is told";
  EXPECT_EQ(registry->GetTopSplash()->splashName, SplashNames::SplashMessageBox);
  EXPECT_EQ(CoreData::gameState(), GS::none) << "no race starts on a level that did not load";
  // The back key closes the message, and the game goes back to the menu.
  Engine::Input::PressKey(Engine::KeyCode::Back);
  const bool back = rt().RunUntil([] { return ActiveScene() == "MenuNew"; }, 200, kStep);
  ASSERT_TRUE(back) << ToString(CoreData::gameState()) << " top " << (registry->GetTopSplash() != nullptr);
  // These counters are read after the return to the menu, so a record written on the way out would
  // be caught as well as one written at the start.
  const LevelData& d = CoreData::AllLevel().at(2);
  EXPECT_EQ(d.CountOfTry, 0);
  EXPECT_EQ(d.TotalRaceStarts, 0);
  EXPECT_EQ(CoreData::MainData::TotalRaceCount(), 0);
}

// SetUp writes files for levels 2 and 19 only, so level 3 is a known id whose file is absent.
TEST_F(BrokenLevel, ALevelWithoutAFileIsRefusedTheSameWay) {
  Engine::Log::Capture log;
  OpenRace(3, true);
  Run(5);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Cant load level by ID: 3"));
  EXPECT_TRUE(LevelManager::LoadFailed());
}

// This is the control for the two tests above: with the same folder and links, a good file loads,
// so the refusals come from the level file and not from the set-up.
TEST_F(BrokenLevel, AWellFormedLevelOfTheSameFolderStillLoads) {
  OpenRace(19, false);
  ASSERT_TRUE(RunUntilState(GS::roverBuilderMenu, 30));
  EXPECT_FALSE(LevelManager::LoadFailed());
  EXPECT_TRUE(LevelInitial::WasInit());
  // The length of the level is its finish at 30, not the end of the ground, which runs on to 40.
  EXPECT_FLOAT_EQ(Level().maxLevelLenght(), 30);
}

}  // namespace
}  // namespace DH::Testing
