// The level scene's set-up: the planet's gravity (the tournament's on its level), the run's
// critical altitudes, the map announcement, and the cover of the scene change.
#include <gtest/gtest.h>

#include "core/boot/SceneSwitcher.h"
#include "core/state/CoreData.h"
#include "vehicle/car/CarBlackBox.h"
#include "gameplay/level/LevelConfig.h"
#include "core/state/LevelInfo.h"
#include "gameplay/level/LevelInitial.h"
#include "core/state/LevelParam.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "sync/SyncTypes.h"
#include "tests/support/GameFixture.h"

namespace DH::Testing {
namespace {

// Each test stores what the set-up reads, builds the level object and then checks the global state
// it leaves behind: gravity, altitudes, the current instance. No race is run.
class LevelSetUp : public GameTest {
 protected:
  // The record is stored under the planet's name and replaces an earlier one, so it must be in
  // place before SetUpLevel chooses the gravity.
  void Planet(Level::LevelName name, float gravity) {
    auto info = std::make_shared<LevelInfo>();
    info->LevelName = name;
    info->GravityForce = gravity;
    CoreDataShop::AllLevelsInfo()[name] = info;
  }
  // A level scene's set-up object, with or without its configuration.
  LevelInitial* SetUpLevel(int levelId, LevelConfig** configOut = nullptr, float top = 30, float bottom = -20) {
    // The level id decides which planet's record is used, so it is set before the object is built.
    CoreData::CurrentLevel().setLevelID(levelId);
    // AddComponent runs before the altitudes and the config reference are filled in. The build
    // bracket keeps the object together until they are, and callers can check the results as soon
    // as EndBuild returns.
    rt().BeginBuild();
    Engine::GameObject* go = Engine::CreateGameObject("Level");
    auto* config = go->AddComponent<LevelConfig>();
    config->LevelTopPosition = top;
    config->LevelBottomPosition = bottom;
    auto* init = go->AddComponent<LevelInitial>();
    init->config = Engine::Ref(config);
    rt().EndBuild();
    if (configOut) *configOut = config;
    return init;
  }
};

TEST_F(LevelSetUp, ThePlanetsPullOrTheDefault) {
  Planet(Level::LevelName::Mars, 3.7f);
  SetUpLevel(2);
  // A record holds the pull as a positive number, and the physics takes it as a negative y: 3.7
  // becomes -3.7.
  EXPECT_EQ(Engine::Physics2D::gravity(), (Engine::Vector2{0, -3.7f}));
  SetUpLevel(7);  // a planet without a record
  EXPECT_EQ(Engine::Physics2D::gravity(), (Engine::Vector2{0, -LevelInitial::DEFAULT_GRAVITATION}));
}

TEST_F(LevelSetUp, TheTournamentLevelTakesTheTournamentsGravity) {
  // The planet record says 3 so that the result shows which source won: -6.1 can only come from
  // the tournament's data.
  Planet(Level::LevelName::Tournament, 3);
  CoreDataSocial::Tournament::tournamentData() = std::make_shared<TournamentData>();
  CoreDataSocial::Tournament::tournamentData()->Seed = 3;
  SetUpLevel(8000);
  EXPECT_FLOAT_EQ(Engine::Physics2D::gravity().y, -6.1f) << "seed 3 gives 6.1";
  // Changing the seed after the first reading has no effect. Seed 0 gives 12.3 on a new object, as
  // checked below, but here 6.1 stays, so each further seed needs a fresh TournamentData.
  CoreDataSocial::Tournament::tournamentData()->Seed = 0;
  EXPECT_FLOAT_EQ(CoreDataSocial::Tournament::tournamentData()->Gravity(), 6.1f) << "worked out once, then kept";
  auto fresh = std::make_shared<TournamentData>();
  EXPECT_FLOAT_EQ(fresh->Gravity(), 5.6f) << "the default seed -1";
  fresh = std::make_shared<TournamentData>();
  fresh->Seed = 0;
  EXPECT_FLOAT_EQ(fresh->Gravity(), 12.3f);
}

TEST_F(LevelSetUp, APullThatIsNoneOrUpwardFallsBackToTheDefault) {
  Engine::Log::Capture log;
  // Negating this record would give a y of +8.87 and pull the rover upward, so the default is used
  // and a warning logged.
  Planet(Level::LevelName::Venus, -8.87f);
  SetUpLevel(8);
  EXPECT_EQ(Engine::Physics2D::gravity(), (Engine::Vector2{0, -LevelInitial::DEFAULT_GRAVITATION}));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "LevelInitial.Awake : no usable gravity"));
}

TEST_F(LevelSetUp, TheAltitudeBandTheMapAndTheCover) {
  LevelInitial* seen = nullptr;
  // The announcement is made during the set-up, so a subscription made after SetUpLevel would miss
  // it.
  auto sub = LevelInitial::LevelMapWasInit().Subscribe([&](LevelInitial* l) { seen = l; });
  EXPECT_FALSE(LevelInitial::WasInit());
  LevelInitial* init = SetUpLevel(1);
  EXPECT_EQ(seen, init);
  EXPECT_TRUE(LevelInitial::WasInit());
  EXPECT_EQ(LevelInitial::Instance(), init);
  EXPECT_FLOAT_EQ(CarBlackBox::TopCriticalAltitude(), 30);
  EXPECT_FLOAT_EQ(CarBlackBox::BottomCriticalAltitude(), -20);
  ASSERT_TRUE(CoreDataShop::LevelConfig());
  // Switching the object off is enough to clear the instance, without destroying it. The second
  // set-up then has to replace both altitudes, not keep 30 and -20.
  init->gameObject().SetActive(false);
  EXPECT_FALSE(LevelInitial::WasInit());
  EXPECT_EQ(LevelInitial::Instance(), nullptr);
  SetUpLevel(1, nullptr, 55, -8);
  EXPECT_FLOAT_EQ(CarBlackBox::TopCriticalAltitude(), 55);
  EXPECT_FLOAT_EQ(CarBlackBox::BottomCriticalAltitude(), -8);
}

TEST_F(LevelSetUp, ThePlayersFirstRaceShowsNoFadeIn) {
  // The count already includes the race being opened, so the first race is seen as 1, not 0.
  CoreData::MainData::setTotalRaceCount(1);
  SceneSwitcher::CrossFadeActive() = true;
  SetUpLevel(1);
  EXPECT_FALSE(SceneSwitcher::CrossFadeActive()) << "the cover is switched off at once";
}

}  // namespace
}  // namespace DH::Testing
