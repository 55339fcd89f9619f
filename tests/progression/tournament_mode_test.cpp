// The tournament mode's own rules: the track's seed follows the tournament held at every level
// load (not the one held when the mode object was made), and within one tournament only the
// distance a run adds to the player's best earns experience, a new tournament starting from 0.
#include <gtest/gtest.h>

#include <memory>

#include "core/state/CoreData.h"
#include "core/state/LevelInfo.h"
#include "core/state/LevelParam.h"
#include "economy/CoreDataShop.h"
#include "gameplay/level/LevelConstructor.h"
#include "platform/prefs.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/modes/GameModeChallenges.h"
#include "sync/SyncTypes.h"
#include "tests/support/GameFixture.h"
#include "ui/util/DH2Utill.h"

namespace DH::Testing {
namespace {

class TournamentMode : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto info = std::make_shared<LevelInfo>();
    info->LevelName = Level::LevelName::Tournament;
    info->ExpCoeff = 0.5f;
    CoreDataShop::AllLevelsInfo()[Level::LevelName::Tournament] = info;
    CoreData::setGameMode(&Mode());
    DH2Utill::SetCurrentLevelByMissionId(8000);
  }
  static GameModeTournament& Mode() { return CoreData::GameModes::Tournament(); }
  static void Hold(int seed) {
    auto t = std::make_shared<TournamentData>();
    t->Seed = seed;
    CoreDataSocial::Tournament::tournamentData() = t;
  }
  // The level load as the race starts it; the level scene itself is no matter here.
  static void LoadTheLevel() {
    try {
      Mode().LoadLevel();
    } catch (const std::exception&) {
    }
  }
};

TEST_F(TournamentMode, EachLevelLoadLaysTheTrackOfTheTournamentHeldThen) {
  LevelConstructor::seed() = 1235;
  // Before any reply the record has no seed: the track stays as it was.
  LoadTheLevel();
  EXPECT_EQ(LevelConstructor::seed(), 1235);
  Hold(77);
  LoadTheLevel();
  EXPECT_EQ(LevelConstructor::seed(), 77);
  // The next day's reply: the mode object is the same, the next run's track is not.
  Hold(78);
  LoadTheLevel();
  EXPECT_EQ(LevelConstructor::seed(), 78);
  EXPECT_FALSE(Mode().TutorialEnable()) << "the planet mode shows its hints; the tournament does not";
  EXPECT_FALSE(Mode().NeedMinimap());
}

TEST_F(TournamentMode, OnlyTheImprovementOverTheBestInOneTournamentEarnsExperience) {
  Engine::Prefs::SetInt("OldTournamentSeed", 5);
  struct Step {
    int seed;
    float metres;
    int shown, earned;  // the level end's figure and what is added
    int record;         // the stored best afterwards
  };
  const Step steps[] = {
      {77, 500.7f, 250, 250, 500},  // a new tournament: all 500 m count, its seed is stored
      {77, 400, 0, 0, 500},         // shorter: nothing, the best stays
      {77, 650, 75, 75, 650},       // 150 m more than the best
      {78, 100, 50, 50, 100},       // the next tournament starts again from 0
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.metres);
    Hold(s.seed);
    Mode().ChallengeMissionOnEnable();
    LevelParam& run = CoreData::CurrentLevel();
    run.setMileage(s.metres);
    EXPECT_EQ(Mode().GetExperienceValueByLevel(), s.shown);
    const int before = ExperienceManager::ExperienceTotal();
    Mode().AddExperienceByLevel();
    EXPECT_EQ(ExperienceManager::ExperienceTotal() - before, s.earned);
    EXPECT_EQ(CoreDataSocial::Tournament::OldRecord(), s.record);
    EXPECT_EQ(CoreDataSocial::Tournament::OldSeed(), s.seed);
    Mode().ChallengeMissionOnDisable();
    EXPECT_EQ(Mode().oldRecord, GameModeTournament::kNoRecord);
    run.setMileage(0);
  }
  // A level missing from the planet table shows and earns nothing.
  CoreDataShop::AllLevelsInfo().erase(Level::LevelName::Tournament);
  CoreData::CurrentLevel().setMileage(900);
  EXPECT_EQ(Mode().GetExperienceValueByLevel(), 0);
  const int before = ExperienceManager::ExperienceTotal();
  Mode().AddExperienceByLevel();
  EXPECT_EQ(ExperienceManager::ExperienceTotal(), before);
}

}  // namespace
}  // namespace DH::Testing
