// The race in the real race scene: a new player's first race on the tutorial level, from the
// builder through the start to the finish, with the level's record stored and read back after a
// restart; the three ways a run fails, each counted once.
#include <gtest/gtest.h>

#include "content/scenes/LevelFile.h"
#include "core/profile/CoreDataLoader.h"
#include "core/state/LevelData.h"
#include "vehicle/car/CarBlackBox.h"
#include "gameplay/controller/GameController.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/levelend/SplashLevelEnded.h"
#include "gameplay/modes/GameModeManager.h"
#include "gameplay/ui/MessageBooble.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "progression/experience/SplashLevelUp.h"
#include "tests/support/RaceFixture.h"
#include "ui/dialogs/SplashController.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/model/RoverDataModel.h"

namespace DH::Testing {
namespace {

using PT = CoreDataShop::PartType;

PT At(const RoverDataModel& m, int i, int j) {
  const PartSlot* s = m.GetPartSlot(i, j);
  return s ? s->CurrentPartType() : PT::None;
}

SplashLevelEnded* OpenLevelEnd() {
  SplashController* r = SplashController::Instance();
  SplashBase* top = r ? r->GetTopSplash() : nullptr;
  return top && top->splashName == SplashNames::SplashLevelEnded ? dynamic_cast<SplashLevelEnded*>(top) : nullptr;
}

class RaceFlow : public RaceTest {
 protected:
  // Opens the level-end dialog after the run ended and waits until it takes a tap.
  SplashLevelEnded* WaitForLevelEnd(int frames = 600) {
    SplashLevelEnded* d = nullptr;
    rt().RunUntil([&] { return (d = OpenLevelEnd()) && d->buttonIsActive; }, frames, kStep);
    return d;
  }
};

TEST_F(RaceFlow, ANewPlayersFirstRaceRunsFromTheBuilderToTheFinishAndTheRecordSurvivesARestart) {
  GiveStarterParts();
  OpenRace(19, /*firstRace=*/true);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300)) << ToString(CoreData::gameState());
  EXPECT_TRUE(Saw({GS::roverBuilderMenu, GS::carBuild, GS::startGame, GS::gameRuning}));

  // The race scene's own rover model laid the first rover and counted it.
  GameModeManager* modes = GameMode::Instance();
  ASSERT_NE(modes, nullptr);
  RoverDataModel* model = modes->RoverDataModel.get();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(At(*model, 2, 4), PT::cabin);
  EXPECT_EQ(At(*model, 2, 6), PT::box_base);
  EXPECT_EQ(At(*model, 2, 3), PT::battery_base);
  EXPECT_EQ(At(*model, 1, 3), PT::wheel_base);
  EXPECT_EQ(At(*model, 1, 6), PT::wheel_base);
  EXPECT_EQ(model->GetCountOfUsedPart(PT::wheel_base), 2);
  EXPECT_EQ(Engine::Prefs::GetInt("FirstRover", 0), 1);
  EXPECT_EQ(CoreData::MainData::TotalRaceCount(), 1);
  // The rover was built, and its telemetry rides on the cabin.
  ASSERT_NE(Cabin(), nullptr);
  EXPECT_NE(Cabin()->GetComponent<CarBlackBox>(), nullptr);
  EXPECT_EQ(CarElement::RoverImpact::GetCountOfActivePart(PT::wheel_base), 2);
  std::string error;
  auto file = Content::ReadLevelFile(Content::LevelFilePath("Lvl_19"), error);
  ASSERT_TRUE(file) << error;
  const float length = file->finish;
  EXPECT_FLOAT_EQ(Level().maxLevelLenght(), length) << "the finish flag gives the level its length";
  EXPECT_FLOAT_EQ(Level().energy(), 150);
  EXPECT_EQ(Level().countOfTry(), 1);

  HoldForward(true);
  ASSERT_TRUE(RunUntilState(GS::finish, 3000)) << "at " << Level().mileage() << " m";
  EXPECT_GT(Level().mileage(), length - 10) << "the front reaches the flag a little ahead of the cabin";
  // The tutorial's distance takes a new player to level 2: that dialog comes before the level end.
  SplashLevelUp* levelUp = SplashController::Instance()->splashLevelUp.get();
  ASSERT_NE(levelUp, nullptr);
  ASSERT_TRUE(rt().RunUntil([&] { return levelUp->gameObject().activeSelf() && !levelUp->tweenManager()->IsOpening(); },
                            600, kStep));
  EXPECT_EQ(OpenLevelEnd(), nullptr);
  levelUp->menuUIItemClick();
  SplashLevelEnded* end = WaitForLevelEnd();
  ASSERT_NE(end, nullptr);
  const LevelData& d = CoreData::AllLevel().at(19);
  EXPECT_TRUE(d.WasComplete);
  EXPECT_EQ(d.CountOfTry, 1);
  EXPECT_EQ(d.TotalFinishLevelCount, 1);
  EXPECT_FLOAT_EQ(d.RecordMileage, length);
  EXPECT_FLOAT_EQ(d.MaxLenght, length);
  ASSERT_GE(d.RecordTimePoint->size(), 2u);
  EXPECT_DOUBLE_EQ(d.RecordTimePoint->front(), 0) << "the start's point";
  EXPECT_GT(d.RecordTimePoint->back(), 5) << "the finish time";
  const std::vector<double> times = *d.RecordTimePoint;
  EXPECT_TRUE(Engine::Prefs::HasKey("Level_19"));

  // Closing the dialog after a finish goes to the menu and stores the garage design.
  end->menuUIItemClick();
  ASSERT_TRUE(rt().RunUntil([] { return ActiveScene() == "MenuNew"; }, 120, kStep));
  const auto rows = Engine::PrefsArray::GetStringArray("ConstructionZone");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_NE(rows[1].find("30:0"), std::string::npos) << "the first rover's wheels: " << rows[1];
  EXPECT_NE(rows[2].find("49:0"), std::string::npos) << "its cabin: " << rows[2];
  Engine::Prefs::Save();

  // A new process on the same profile reads the record back.
  RestartGame();
  CoreDataLoader::loadAllLevelsFromPrefs();
  ASSERT_TRUE(CoreData::AllLevel().count(19));
  const LevelData& again = CoreData::AllLevel().at(19);
  EXPECT_TRUE(again.WasComplete);
  EXPECT_EQ(again.CountOfTry, 1);
  EXPECT_FLOAT_EQ(again.RecordMileage, length);
  EXPECT_EQ(*again.RecordTimePoint, times);
}

TEST_F(RaceFlow, EmptyEnergyEndsTheRunWithFuelEmptyCountedOnce) {
  GiveStarterParts();
  OpenRace(19, true);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  HoldForward(true);
  Run(150);
  const float reached = Level().mileage();
  ASSERT_GT(reached, 5);
  Level().setEnergy(0);
  EXPECT_EQ(CoreData::gameState(), GS::fuelEmpty);
  Run(2 * 50);
  EXPECT_EQ(OpenLevelEnd(), nullptr) << "the level end waits 3 s";
  ASSERT_NE(WaitForLevelEnd(), nullptr);
  EXPECT_EQ(Count(GS::fuelEmpty), 1);
  const LevelData& d = CoreData::AllLevel().at(19);
  EXPECT_EQ(d.TotalDeathsByGazoline, 1);
  EXPECT_EQ(d.TotalDeathsByPilotDown, 0);
  EXPECT_FALSE(d.WasComplete);
  EXPECT_FLOAT_EQ(d.RecordMileage, std::trunc(Level().mileage())) << "the failure keeps the whole metres as the record";
  EXPECT_GE(Level().mileage(), reached);
  // A failed run's dialog leads to a new try of the level.
  OpenLevelEnd()->menuUIItemClick();
  Run(1);
  EXPECT_EQ(CoreData::gameState(), GS::restart);
}

TEST_F(RaceFlow, TheCabinOutsideTheAltitudeBandEndsTheRunAfterTwoSeconds) {
  GiveStarterParts();
  OpenRace(19, true);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  Run(30);
  // The floor moves above the rover: it is outside from the next physics step on.
  CarBlackBox::BottomCriticalAltitude() = 50;
  int steps = 0;
  while (CoreData::gameState() == GS::gameRuning && steps < 400) {
    Run(1);
    ++steps;
  }
  EXPECT_EQ(CoreData::gameState(), GS::criticalAltitude);
  EXPECT_GE(steps, 100) << "not before 2 s";
  EXPECT_LE(steps, 103);
  ASSERT_NE(WaitForLevelEnd(), nullptr);
  EXPECT_EQ(Count(GS::criticalAltitude), 1);
  const LevelData& d = CoreData::AllLevel().at(19);
  EXPECT_EQ(d.TotalDeathsByGazoline + d.TotalDeathsByPilotDown, 0);
}

TEST_F(RaceFlow, EndsThatMeetInOneFrameAreCountedOnce) {
  GiveStarterParts();
  OpenRace(19, true);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  Run(20);
  // Energy out and the pilot down in the same frame: the later state is the one the race ends in.
  Level().setEnergy(0);
  CoreData::setGameState(GS::pilotDown);
  // Energy out again cannot replace it.
  CoreData::setGameState(GS::fuelEmpty);
  EXPECT_EQ(CoreData::gameState(), GS::pilotDown);
  ASSERT_NE(WaitForLevelEnd(), nullptr);
  Run(300);
  const LevelData& d = CoreData::AllLevel().at(19);
  EXPECT_EQ(d.TotalDeathsByPilotDown, 1);
  EXPECT_EQ(d.TotalDeathsByGazoline, 0);
}

TEST_F(RaceFlow, APlayRefusedByTheModeStillCountsTheRace) {
  // A design without an energy part: the planet mode shows its message and the race waits.
  GiveStarterParts();
  Engine::Prefs::SetInt("FirstRover", 1);  // an empty garage with only the cabin
  OpenRace(19, /*firstRace=*/true);
  Run(30);
  EXPECT_EQ(CoreData::gameState(), GS::carBuild);
  EXPECT_EQ(CoreData::MainData::TotalRaceCount(), 1);
  EXPECT_EQ(CoreData::MainData::CountOfRacing(), 1);
  GameModeManager* modes = GameMode::Instance();
  ASSERT_NE(modes, nullptr);
  MessageBooble* b = modes->ContructorMessageBooble.get();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->isShown());
  EXPECT_FALSE(CoreData::AllLevel().at(19).CountOfTry) << "a refused start is no try";
  EXPECT_EQ(CarBlackBox::roverRigidbody2D().get(), nullptr) << "no rover was built";
}

}  // namespace
}  // namespace DH::Testing
