// The generated level: the seeded generator against values worked out by hand from its
// definition, the reading of region files, the track the race scene lays (the same for a seed
// twice in a row and in a fresh process), the window of regions around the cabin while the
// rover drives, and region pools that do not read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "TestPrograms.h"
#include "content/scenes/LevelScenes.h"
#include "content/scenes/ProceduralLevel.h"
#include "gameplay/loot/BaseLoot.h"
#include "gameplay/level/LevelConstructor.h"
#include "gameplay/level/LevelInitial.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/level/SeededRandom.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "progression/modes/GameModeChallenges.h"
#include "tests/support/GameFixture.h"
#include "tests/support/RaceFixture.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SplashController.h"

namespace DH::Testing {
namespace {

namespace fs = std::filesystem;
using Difficulty = PartOfLevel::LevelDifficult;

// --- the generator ------------------------------------------------------------------------------------
// Worked out step by step from the generator's definition (the set-up of its 55 entries, four
// passes, the two indices at 0 and 21) for the shipped pools of 4 easy, 3 medium and 3 hard
// templates and counts of 3 each: the first three raw draws, the drawn sequence, and the
// templates of the first 12 track regions (region 0 is the start; from region 9 on the
// endless hard regions come from the main generator).
struct GeneratorCase {
  std::int32_t seed;
  std::vector<std::int32_t> raw;
  std::vector<int> sequence, track;
  const char* why;
};

TEST(SeededGenerator, FirstDrawsSequenceAndTrackOfThreeSeeds) {
  const GeneratorCase cases[] = {
      // Entry 2 repeats entry 1 and is redrawn once from the second generator, which gives the
      // same template again (a redraw is not checked); hard entry 1 repeats entry 0 and its
      // redraw, one lower, falls on the last medium template (6).
      {1235, {1978919696, 406557488, 39064723}, {3, 1, 1, 4, 6, 4, 7, 6, 9}, {0, 1, 1, 4, 6, 4, 7, 6, 9, 9, 7, 6},
       "the built-in seed"},
      // A negative seed draws as its absolute value.
      {-7, {822959691, 1871007331, 1419354884}, {2, 3, 2, 4, 5, 6, 7, 9, 6}, {0, 3, 2, 4, 5, 6, 7, 9, 6, 6, 9, 6},
       "a negative seed"},
      // Twice this seed wraps at 32 bits (to -294967296) for the second generator; its medium
      // redraw falls on the last easy template (3).
      {2000000000, {224431583, 2141996799, 1553033465}, {1, 3, 1, 6, 3, 6, 7, 6, 9},
       {0, 3, 1, 6, 3, 6, 7, 6, 9, 6, 7, 9}, "a seed whose double wraps"},
  };
  for (const GeneratorCase& c : cases) {
    SCOPED_TRACE(c.why);
    SeededRandom r(c.seed);
    for (std::int32_t expected : c.raw) EXPECT_EQ(r.NextRaw(), expected);
    LevelConstructor::Sequence s = LevelConstructor::Sequence::Draw(c.seed, 4, 3, 3, 3, 3, 3);
    EXPECT_EQ(s.noiseValues, c.sequence);
    std::vector<int> track{0};
    for (int i = 1; i < 12; ++i) track.push_back(s.TemplateOfNewRegion(i));
    EXPECT_EQ(track, c.track);
  }
  // The smallest 32-bit seed has no absolute value: it draws as the largest.
  SeededRandom low(INT32_MIN), high(INT32_MAX);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(low.NextRaw(), high.NextRaw()) << i;
  EXPECT_EQ(SeededRandom::Twice(2000000000), -294967296);
  EXPECT_EQ(SeededRandom::Twice(-1073741825), 2147483646);
}

TEST(SeededGenerator, ADrawWithoutValuesIsAnErrorAndNoTrackIsDrawn) {
  SeededRandom r(5);
  EXPECT_THROW(r.Range(3, 2), std::invalid_argument);
  EXPECT_EQ(r.Range(4, 4), 4) << "an empty range of width 0 gives its bound";
  for (int i = 0; i < 200; ++i) {
    const int v = r.Range(-3, 7);
    EXPECT_GE(v, -3);
    EXPECT_LT(v, 7);
  }
  EXPECT_THROW(LevelConstructor::Sequence::Draw(1235, 0, 3, 3, 3, 3, 3), std::invalid_argument) << "no easy templates";
  // An empty hard array draws in [7, 7): the bound itself, which names no template (its repeat
  // is redrawn one lower, onto the last medium one). The generated level's pools are refused
  // before any draw for that (BrokenRegions below).
  EXPECT_EQ(LevelConstructor::Sequence::Draw(1235, 4, 3, 0, 3, 3, 3).noiseValuesHard, (std::vector<int>{7, 6, 7}));
}

// The register of templates numbers them as the constructor does: easy, then medium, then hard,
// in array order; a number it does not hold gives none.
using TemplateRegister = GameTest;

TEST_F(TemplateRegister, NumbersEasyThenMediumThenHard) {
  std::vector<PartOfLevel*> made;
  LevelConstructorManager* manager = nullptr;
  Engine::Instantiate(Engine::Template{"Register", [&] {
    Engine::GameObject* root = Engine::CreateGameObject("Register");
    manager = root->AddComponent<LevelConstructorManager>();
    for (int kind = 0; kind < 3; ++kind)
      for (int i = 0; i < (kind == 0 ? 2 : 1 + kind); ++i) {
        auto* part = Engine::CreateGameObject("T", &root->transform())->AddComponent<PartOfLevel>();
        part->Id = 99;
        made.push_back(part);
        (kind == 0 ? manager->easyRegions : kind == 1 ? manager->mediumRegions : manager->hardRegions).push_back(Engine::Ref(part));
      }
    return root;
  }});
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(made.size(), 7u);  // 2 easy, 2 medium, 3 hard
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(made[i]->Id, static_cast<int>(i));
    EXPECT_EQ(manager->GetRegion(static_cast<int>(i)), made[i]);
  }
  EXPECT_EQ(manager->autoIncrementId, 7);
  EXPECT_EQ(manager->GetRegion(7), nullptr);
  EXPECT_EQ(manager->GetRegion(-1), nullptr);
}

// --- region files ------------------------------------------------------------------------------------
struct RegionCase {
  const char* text;
  const char* error;  // after "PATH:"; empty when the region reads
};

TEST(RegionFile, WhatARegionFileMayAndMayNotSay) {
  const RegionCase cases[] = {
      {"from 0 0\nflat 10\ngap 5\nflat 10\ncoin 3\nbattery 20\nhazard rock 12\n", ""},
      {"# a comment only\n", "0: a region needs ground"},
      {"", "0: a region needs ground"},
      {"flat 10\n", "1: a region's ground begins at its left edge at height 0: 'from 0 0'"},
      {"from 0 1\nflat 20\n", "1: a region's ground begins at its left edge at height 0: 'from 0 0'"},
      {"from 0 0\nflat 20\nslope 10 2\n", "3: a region's ground ends at height 0, not 2.00 m"},
      {"from 0 0\nflat 20\nfrom 30 0\nflat 10\n", "3: a region's ground is one line from its left edge; 'gap' makes a hole"},
      {"from 0 0\nflat 20\nfinish 10\n", "3: 'finish' does not belong in a region file (the generated level's scene gives it)"},
      {"from 0 0\nflat 20\ncheckpoint 10\n", "3: 'checkpoint' does not belong in a region file"},
      {"from 0 0\nsky sky_day\nflat 20\n", "2: 'sky' does not belong in a region file"},
      {"from 0 0\nflat 20\nrover-part 2 4 cabin\n", "3: 'rover-part' does not belong in a region file"},
      {"from 0 0\nflat 20\nwobble 3\n", "3: unknown statement 'wobble'"},
      {"from 0 0\nflat banana\n", "2: the length must be a number, not 'banana'"},
      {"from 0 0\nflat 20\ncoin 25\n", "3: the coin lies outside the region"},
      {"from 0 0\nflat 20\nhazard rock -1\n", "3: the hazard lies outside the region"},
      {"from 0 0\nflat 5\n", "2: a region is at least 10 m long"},
      // The level reader names the line where the ground begins.
      {"from 0 0\nflat 20\ngap 5\n", "1: every ground piece needs at least two points"},
  };
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto r = Content::ParseRegionText(c.text, "r.region", Difficulty::Medium, error);
    if (*c.error == '\0') {
      ASSERT_TRUE(r) << error;
      EXPECT_FLOAT_EQ(r->length, 25);
      EXPECT_EQ(r->level.ground.size(), 2u);
      EXPECT_EQ(r->level.loot.size(), 2u);
      EXPECT_EQ(r->level.hazards.size(), 1u);
      EXPECT_EQ(r->difficulty, Difficulty::Medium);
    } else {
      EXPECT_FALSE(r);
      EXPECT_EQ(error.rfind(std::string("r.region:") + c.error, 0), 0u) << error;
    }
  }
}

TEST(RegionFile, TheShippedScenesPoolsReadWhole) {
  Engine::Log::Capture log;
  const Content::ProceduralScene scene = Content::ReadProceduralScene(true);
  EXPECT_EQ(scene.refusal, "");
  EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, "left out"));
  EXPECT_GE(scene.easy.size(), 4u);
  EXPECT_GE(scene.medium.size(), 3u);
  EXPECT_GE(scene.hard.size(), 3u);
  EXPECT_EQ(scene.easy.front().name, "00_start");
  EXPECT_EQ(scene.settings.levelId, 8000);
  EXPECT_TRUE(scene.settings.hasRover);
  // Every region carries a battery: the track has no end, and the rover's own energy does not.
  for (const auto* pool : {&scene.easy, &scene.medium, &scene.hard})
    for (const Content::RegionFile& r : *pool) {
      if (&r == &scene.easy.front()) continue;
      bool battery = false;
      for (const auto& s : r.level.loot) battery |= s.kind == "battery";
      EXPECT_TRUE(battery) << r.path;
    }
}

// --- the track in the race scene --------------------------------------------------------------------
class GeneratedLevel : public RaceTest {
 protected:
  // A tournament run on the generated level with the scene file's reference rover, loaded as the
  // race loads any level.
  void OpenGeneratedRace(std::int32_t seed) {
    const Content::ProceduralScene scene = Content::ReadProceduralScene(false);
    for (const auto& row : scene.settings.rover)
      for (const auto& cell : row)
        if (cell && cell->ObjectType != CoreDataShop::PartType::Locked && cell->ObjectType != CoreDataShop::PartType::cabin)
          ++GamePartData::UserParts()[cell->ObjectType];
    CoreData::CarConstructor::ConstructionZone() = scene.settings.rover;
    CoreData::CarConstructor::setPreloadedRoverZoneIsClear(false);
    Engine::Prefs::SetInt("FirstRover", 1);
    LevelConstructor::seed() = seed;
    CoreData::setGameMode(&CoreData::GameModes::Tournament());
    DH2Utill::SetCurrentLevelByMissionId(8000);
    Engine::SceneManager::LoadScene("Game");
  }
  static LevelConstructor* Constructor() { return rt().FindObjectOfType<LevelConstructor>(); }

  // Every region of the track in index order: its template, its centre, and its ground's world
  // points, written exactly (hexadecimal floats).
  static std::vector<std::string> TrackRows() {
    std::vector<std::string> rows;
    LevelConstructor* c = Constructor();
    if (!c) return rows;
    char buf[128];
    for (const auto& [index, region] : c->usedRegions) {
      if (!region) {
        rows.push_back("region " + std::to_string(index) + " gone");
        continue;
      }
      std::snprintf(buf, sizeof buf, "region %d template %d at %a length %a", index, region->Id,
                    region->transform().position().x, region->Length);
      rows.push_back(buf);
      for (Engine::EdgeCollider2D* edge : region->gameObject().GetComponentsInChildren<Engine::EdgeCollider2D>(true))
        for (Engine::Vector2 p : edge->points()) {
          const Engine::Vector3 w = edge->transform().TransformPoint({p.x, p.y, 0});
          std::snprintf(buf, sizeof buf, "  %a %a", w.x, w.y);
          rows.push_back(buf);
        }
    }
    return rows;
  }

  std::vector<std::string> LaidTrack(std::int32_t seed) {
    OpenGeneratedRace(seed);
    rt().RunUntil([] { return LevelInitial::WasInit() && Constructor(); }, 60, kStep);
    return TrackRows();
  }
};

constexpr std::int32_t kSeed = 424242;
constexpr const char* kTrackVariable = "DH_PROCEDURAL_TRACK_SEED";

TEST_F(GeneratedLevel, TheSameSeedLaysTheSameTrackTwiceAndInAFreshProcess) {
  const std::vector<std::string> first = LaidTrack(kSeed);
  LevelConstructor* c = Constructor();
  ASSERT_NE(c, nullptr);
  // The start region and the twenty made when the level starts.
  ASSERT_EQ(c->usedRegions.size(), 21u);
  // The scene lays what the laying function lays: the same templates, edge to edge.
  std::string error;
  auto laid = Content::LayProceduralLevel(kSeed, 21, error);
  ASSERT_TRUE(laid) << error;
  for (const Content::LaidRegion& r : laid->regions) {
    SCOPED_TRACE(r.index);
    PartOfLevel* region = c->usedRegions.at(r.index).get();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->Id, r.templateId);
    EXPECT_NEAR(region->transform().position().x, (r.left + r.length / 2) * 2, 1e-2);
  }
  EXPECT_EQ(laid->regions.front().left, Content::kStartRegionLeft);
  // What stands on a region stands inside it, wherever the region was placed, and the ground
  // goes on without a step from region to region.
  int pickups = 0, spots = 0;
  float lastRight = 0;
  for (const auto& [i, region] : c->usedRegions) {
    SCOPED_TRACE(i);
    const float centre = region->transform().position().x, half = region->Length / 2;
    for (BaseLoot* loot : region->gameObject().GetComponentsInChildren<BaseLoot>(true)) {
      EXPECT_GE(loot->transform().position().x, centre - half - 1e-3f);
      EXPECT_LE(loot->transform().position().x, centre + half + 1e-3f);
      ++pickups;
    }
    for (Content::LevelSpot* spot : region->gameObject().GetComponentsInChildren<Content::LevelSpot>(true)) {
      EXPECT_GE(spot->transform().position().x, centre - half);
      EXPECT_LE(spot->transform().position().x, centre + half);
      ++spots;
    }
    std::vector<Engine::EdgeCollider2D*> edges = region->gameObject().GetComponentsInChildren<Engine::EdgeCollider2D>(true);
    ASSERT_FALSE(edges.empty());
    const Engine::Vector3 first = edges.front()->transform().TransformPoint({edges.front()->points().front().x, edges.front()->points().front().y, 0});
    const Engine::Vector3 last = edges.back()->transform().TransformPoint({edges.back()->points().back().x, edges.back()->points().back().y, 0});
    EXPECT_NEAR(first.x, centre - half, 1e-2);
    EXPECT_NEAR(last.x, centre + half, 1e-2);
    EXPECT_NEAR(first.y, 0, 1e-4);
    EXPECT_NEAR(last.y, 0, 1e-4);
    if (i > 0) {
      EXPECT_NEAR(first.x, lastRight, 1e-2);
    }
    lastRight = last.x;
  }
  EXPECT_GT(pickups, 21);
  EXPECT_GT(spots, 0) << "the crater's boulder";

  // Again in this process, after the game has started over.
  ResetGame();
  StartRaceServices();
  const std::vector<std::string> second = LaidTrack(kSeed);
  EXPECT_EQ(first, second);
  // Another seed lays another track.
  ResetGame();
  StartRaceServices();
  EXPECT_NE(LaidTrack(kSeed + 1), first);

  // And in a fresh process of this test program.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string cmd = std::string("env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX ") + kTrackVariable + "=" +
                          std::to_string(kSeed) + " " + self +
                          " --gtest_also_run_disabled_tests"
                          " --gtest_filter=GeneratedLevel.DISABLED_PrintsTheTrackOfASeed 2>/dev/null";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  std::vector<std::string> fresh;
  const std::string mark = "track row: ";
  for (size_t k = out.find(mark); k != std::string::npos; k = out.find(mark, k + 1))
    fresh.push_back(out.substr(k + mark.size(), out.find('\n', k) - k - mark.size()));
  ASSERT_FALSE(fresh.empty()) << out;
  EXPECT_EQ(fresh, first);
}

// Run by the test above in a fresh process.
TEST_F(GeneratedLevel, DISABLED_PrintsTheTrackOfASeed) {
  const char* seed = std::getenv(kTrackVariable);
  ASSERT_NE(seed, nullptr);
  for (const std::string& row : LaidTrack(static_cast<std::int32_t>(std::atol(seed)))) std::printf("track row: %s\n", row.c_str());
  std::fflush(stdout);
}

TEST_F(GeneratedLevel, OnlyTheRegionsAroundTheCabinAreOnWhileTheRoverDrives) {
  OpenGeneratedRace(1235);
  ASSERT_TRUE(rt().RunUntil([] { return Constructor() != nullptr; }, 60, kStep));
  LevelConstructor* c = Constructor();
  auto activeSet = [c] {
    std::set<int> on;
    for (const auto& [i, r] : c->usedRegions)
      if (r && r->gameObject().activeSelf()) on.insert(i);
    return on;
  };
  // While the rover is built the window stays at the track's start.
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  EXPECT_EQ(c->currentRegionIndex(), 0);
  EXPECT_EQ(activeSet(), (std::set<int>{0, 1}));
  std::vector<int> steps;
  int last = 0;
  Engine::Subscription changed = c->CurrentRegionIndexChanged.Subscribe([&] {
    steps.push_back(c->currentRegionIndex() - last);
    last = c->currentRegionIndex();
  });
  std::vector<PartOfLevel*> made;
  for (const auto& [i, r] : c->usedRegions) made.push_back(r.get());
  HoldForward(true);
  for (int frame = 0; frame < 45 * 50 && CoreData::gameState() == GS::gameRuning; ++frame) {
    Run(1);
    const int at = c->currentRegionIndex();
    const std::set<int> expected = at == 0 ? std::set<int>{0, 1} : std::set<int>{at - 1, at, at + 1};
    ASSERT_EQ(activeSet(), expected) << "at region " << at << ", frame " << frame;
    // The cabin is in the current region, or has just left it.
    PartOfLevel* here = c->currentRegion.get();
    ASSERT_NE(here, nullptr);
    EXPECT_EQ(here, c->usedRegions.at(at).get());
    const float x = CarBlackBox::cabinTransformPosition().x, centre = here->transform().position().x;
    EXPECT_LE(std::fabs(x - centre), here->Length / 2 + 2) << frame;
  }
  HoldForward(false);
  EXPECT_GE(last, 4) << "the rover got through several regions";
  for (int s : steps) EXPECT_EQ(s, 1) << "one region at a time, forwards";
  // No region was destroyed or made again: switching off keeps them.
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(c->usedRegions.at(static_cast<int>(i)).get(), made[i]) << i;
}

// --- region pools that do not read ------------------------------------------------------------------
class BrokenRegions : public RaceTest {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dh_regions_" + std::to_string(::getpid()) + "_" +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "levels");
    fs::create_directory_symlink(fs::path(DH_CONTENT_DIR) / "resources", dir / "resources");
    fs::copy(fs::path(DH_CONTENT_DIR) / "levels" / "Tourney_1.procedural", dir / "levels");
    fs::copy(fs::path(DH_CONTENT_DIR) / "levels" / "regions", dir / "levels" / "regions", fs::copy_options::recursive);
    RaceTest::SetUp();
    Engine::Resources::SetContentDir(dir.string());
    Content::RegisterScenes();
  }
  void TearDown() override {
    RaceTest::TearDown();
    Engine::Resources::SetContentDir("");
    fs::remove_all(dir);
  }
  void OpenGeneratedRace() {
    CoreData::setGameMode(&CoreData::GameModes::Tournament());
    DH2Utill::SetCurrentLevelByMissionId(8000);
    Engine::SceneManager::LoadScene("Game");
  }
  fs::path dir;
};

TEST_F(BrokenRegions, ARegionThatDoesNotReadIsLeftOutWithItsLineInTheLog) {
  const fs::path bad = dir / "levels" / "regions" / "medium" / "02b_broken.region";
  std::ofstream(bad) << "# a finish has no place in a region\nfrom 0 0\nflat 40\nfinish 20\n";
  std::ofstream(dir / "levels" / "regions" / "hard" / "04_banana.region") << "from 0 0\nflat banana\n";
  GiveStarterParts();
  Engine::Log::Capture log;
  OpenGeneratedRace();
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, bad.string() +
                                                        ":4: 'finish' does not belong in a region file (the generated "
                                                        "level's scene gives it) (the region is left out)"));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                           (dir / "levels" / "regions" / "hard" / "04_banana.region").string() +
                               ":2: the length must be a number, not 'banana'"));
  EXPECT_FALSE(LevelManager::LoadFailed());
  LevelConstructor* c = rt().FindObjectOfType<LevelConstructor>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->mediumRegions.size(), 3u);
  EXPECT_EQ(c->hardRegions.size(), 3u);
  for (const auto& [i, r] : c->usedRegions) {
    ASSERT_TRUE(r);
    EXPECT_EQ(r->gameObject().name().find("broken"), std::string::npos) << i;
  }
}

TEST_F(BrokenRegions, AnEmptyPoolRefusesTheLevelWithAMessageAndTheMenu) {
  for (const auto& e : fs::directory_iterator(dir / "levels" / "regions" / "hard")) fs::remove(e.path());
  std::ofstream(dir / "levels" / "regions" / "hard" / "01_up.region") << "from 0 0\nslope 30 3\n";
  GiveStarterParts();
  Engine::Log::Capture log;
  OpenGeneratedRace();
  Run(10);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "01_up.region:2: a region's ground ends at height 0, not 3.00 m"));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "the generated level needs at least 1 hard region; 0 read"));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "LevelManager.loadLevelContent : Cant load level by ID: 8000"));
  EXPECT_TRUE(LevelManager::LoadFailed());
  EXPECT_EQ(rt().FindObjectOfType<LevelConstructor>(true), nullptr) << "no track is laid";
  SplashController* registry = SplashController::Instance();
  ASSERT_NE(registry, nullptr);
  ASSERT_NE(registry->GetTopSplash(), nullptr) << "the player is told";
  EXPECT_EQ(registry->GetTopSplash()->splashName, SplashNames::SplashMessageBox);
  EXPECT_EQ(CoreData::gameState(), GS::none) << "no race starts";
  Engine::Input::PressKey(Engine::KeyCode::Back);
  EXPECT_TRUE(rt().RunUntil([] { return ActiveScene() == "MenuNew"; }, 200, kStep));
}

}  // namespace
}  // namespace DH::Testing
