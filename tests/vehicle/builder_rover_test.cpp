// The rover builder and the damage bookkeeping on designs of their own: the joining walk from the
// cabin, unreached parts, rings, and the continue from a checkpoint.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "content/scenes/TestTrack.h"
#include "gameplay/checkpoint/CheckPoint.h"
#include "core/state/LevelParam.h"
#include "tests/support/GameFixture.h"
#include "tests/support/RoverTrackFixture.h"
#include "ui/presets/Presets.h"
#include "vehicle/physics/PartSPhKinds.h"

using namespace DH;
using namespace DH::CarElement;
using PT = CoreDataShop::PartType;
using Content::TestTrack;

namespace {

constexpr float kStep = 0.02f;

class Builder : public Testing::RoverTrackTest {
 protected:
  // Breaks the weld between two parts the way the physics reports it.
  static void BreakWeld(Part* a, Part* b) {
    for (auto& j : a->connector.partJoints) {
      if (!j->Exists()) continue;
      if (j->ConnectedBody() == b->properties.partRigidbody || j->Body() == b->properties.partRigidbody) j->Destroy();
    }
    Connector::JointWasBroken().Raise(a);
    Connector::JointWasBroken().Raise(b);
  }

};

}  // namespace

TEST_F(Builder, ACabinAloneCountsTwiceAndIsListedTwice) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  std::vector<PT> added;
  subs += RoverImpact::AddedRoverPartAction().Subscribe([&](PT t) { added.push_back(t); });
  Build();
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::cabin), 2);
  ASSERT_EQ(RoverImpact::AllRoverParts().size(), 2u);
  EXPECT_EQ(RoverImpact::AllRoverParts()[0], RoverImpact::AllRoverParts()[1]);
  EXPECT_EQ(added, (std::vector<PT>{PT::cabin, PT::cabin}));
  EXPECT_TRUE(On(At(2, 4)));
}

// The cabin stands in the list of parts twice (once per cell); whatever walks the list must not
// count or raise it twice: a buff raises each wheel once, and the cabin, which no buff reaches,
// keeps its values.
TEST_F(Builder, ABuffRaisesEachWheelOnceThoughTheCabinIsListedTwice) {
  Place(1, 4, PT::wheel_base);
  Place(1, 5, PT::wheel_base);
  Place(2, 3, PT::exhaust, 0);  // faces right, into the cabin
  Build();
  ASSERT_TRUE(On(At(1, 4)) && On(At(1, 5)) && On(At(2, 3)));
  auto* wheelA = At(1, 4)->GetComponent<PartSPrWheel>();
  auto* wheelB = At(1, 5)->GetComponent<PartSPrWheel>();
  auto* cabin = At(2, 4)->GetComponent<PartSPrCabin>();
  auto* buff = At(2, 3)->GetComponent<PartSPrBuff>();
  ASSERT_TRUE(wheelA && wheelB && cabin && buff);
  // The buff acts when its part starts, on the first frame of the race.
  WheelSpecialProperties expectedA = wheelA->Properties(), expectedB = wheelB->Properties();
  const CabinSpecialProperties cabinBefore = cabin->Properties();
  expectedA.Buff(buff->Properties().BuffEffect());
  expectedB.Buff(buff->Properties().BuffEffect());
  ASSERT_NE(expectedA, wheelA->Properties()) << "the buff must change a wheel for this test to see it";
  rt().RunFrames(3, kStep);
  EXPECT_EQ(wheelA->Properties(), expectedA) << wheelA->ToString();
  EXPECT_EQ(wheelB->Properties(), expectedB) << wheelB->ToString();
  EXPECT_EQ(cabin->Properties(), cabinBefore);

  std::set<const Part*> distinct;
  for (const Part* p : Engine::Live(RoverImpact::AllRoverParts())) distinct.insert(p);
  EXPECT_EQ(RoverImpact::AllRoverParts().size(), 5u) << "the cabin once per cell";
  EXPECT_EQ(distinct.size(), 4u) << "cabin, two wheels and the exhaust";
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::wheel_base), 2);
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::exhaust), 1);
}

TEST_F(Builder, APartWhoseConnectorFacesAwayIsLeftOffWithWhatHangsOnIt) {
  Place(2, 6, PT::turbine);  // its only connector faces right, away from the cabin
  Place(2, 7, PT::box_base);
  Place(2, 3, PT::turbine, 0);  // faces right, into the cabin
  Build();
  EXPECT_TRUE(On(At(2, 3)));
  EXPECT_FALSE(On(At(2, 6)));
  EXPECT_FALSE(On(At(2, 7)));
  EXPECT_EQ(At(2, 6)->gameObject().layer(), LayerPresets::BROKEN_PARTS);
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::turbine), 1);
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::box_base), 0);
  EXPECT_EQ(At(2, 6)->partIndex, 0);
  EXPECT_TRUE(At(2, 6)->connector.partJoints.empty());
}

TEST_F(Builder, BreakingOneWeldOfARingThroughTheCabinSwitchesNothingOff) {
  Place(2, 3, PT::box_base);
  Place(1, 3, PT::box_base);
  Place(1, 4, PT::box_base);
  Build();
  for (Part* p : {At(2, 3), At(1, 3), At(1, 4)}) ASSERT_TRUE(On(p));
  BreakWeld(At(2, 3), At(1, 3));
  for (Part* p : {At(2, 3), At(1, 3), At(1, 4)}) EXPECT_TRUE(On(p));
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::box_base), 3);
  // The second cut of the ring leaves the corner hanging on nothing.
  BreakWeld(At(1, 3), At(1, 4));
  EXPECT_FALSE(On(At(1, 3)));
  EXPECT_TRUE(On(At(2, 3)));
  EXPECT_TRUE(On(At(1, 4)));
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::box_base), 2);
}

TEST_F(Builder, CuttingAChainSwitchesOffTheFarSideOnly) {
  Place(2, 3, PT::box_base);
  Place(2, 2, PT::box_base);
  Place(2, 1, PT::battery_base);
  Place(1, 1, PT::wheel_base);
  Build();
  const float energy = CoreData::CurrentLevel().energy();
  ASSERT_GT(energy, 0);
  At(2, 2)->OnPartDestroy.Raise(Part::DestroyReason::Collision);
  EXPECT_TRUE(On(At(2, 3)));
  EXPECT_FALSE(On(At(2, 1)));
  EXPECT_FALSE(On(At(1, 1)));
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::box_base), 1);
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::battery_base), 0);
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::wheel_base), 0);
  EXPECT_FLOAT_EQ(CoreData::CurrentLevel().energy(), 0);  // its only battery is cut off
}

TEST_F(Builder, AContinueRebuildsWhatWasOnAtTheCheckpointWhereItStands) {
  model->PlaceFirstRover();
  Build();
  CoreData::setGameState(CoreData::GameState::gameRuning);
  rt().RunFrames(20, kStep);
  // The box is lost before the checkpoint, the battery after it.
  At(2, 6)->OnPartDestroy.Raise(Part::DestroyReason::Collision);
  auto* cpObject = Engine::CreateGameObject("checkpoint");
  cpObject->transform().SetPosition({40, 0, 0});
  auto* cp = cpObject->AddComponent<CheckPoint>();
  auto* restart = Engine::CreateGameObject("restart", &cpObject->transform());
  restart->transform().SetLocalPosition({0, 3, 0});
  cp->checkpointSettings.gizmoCenter = Engine::Ref(restart);
  CheckPoint::OnCheckpointCompleted().Raise(cp);
  EXPECT_EQ(CheckPoint::LastTakenCheckpoint().get(), cp);
  EXPECT_TRUE(RoverImpact::CheckPointsSavedcarPartsArray()[2][3]);
  EXPECT_FALSE(RoverImpact::CheckPointsSavedcarPartsArray()[2][6]);
  EXPECT_FALSE(RoverImpact::CheckPointsSavedcarPartsArray()[1][6]);  // cut off with the box
  EXPECT_FLOAT_EQ(cp->checkpointSettings.energy, CoreData::CurrentLevel().energy());
  EXPECT_TRUE(cp->checkpointSettings.anyPartWasBroken);
  Engine::Ref<Part> oldBattery(At(2, 3));
  oldBattery->OnPartDestroy.Raise(Part::DestroyReason::Collision);
  ASSERT_FALSE(On(At(1, 3)));

  CheckpointLevelEnd::OnCheckpointStartLoading().Raise(cp);
  EXPECT_EQ(cp->countOfTry, 2) << "a checkpoint starts at 1 and counts every rebuild";
  EXPECT_EQ(CoreData::gameState(), CoreData::GameState::returnToGame);
  EXPECT_NE(At(2, 3), oldBattery.get());
  for (Part* p : {At(2, 4), At(2, 3), At(1, 3)}) EXPECT_TRUE(On(p));
  EXPECT_EQ(At(2, 6), nullptr);
  EXPECT_EQ(At(1, 6), nullptr);
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::cabin), 2);
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::wheel_base), 1);
  // Moved by the checkpoint's start position.
  const Engine::Vector3 cabin = At(2, 4)->transform().position();
  EXPECT_GT(cabin.x, 40);
  rt().RunFrames(2, kStep);
  EXPECT_TRUE(oldBattery.dead());
}

TEST_F(Builder, TheCheckpointSnapshotHoldsTheRunSoFar) {
  model->PlaceFirstRover();
  Build();
  LevelParam& run = CoreData::CurrentLevel();
  run.setEnergy(7.5f);
  run.setMileage(120.5f);
  run.turboIsActivated = true;
  run.setRealTimePoint(std::make_shared<std::vector<double>>(std::vector<double>{0.0, 9.5, 17.25}));
  run.setRecordMileage(300);
  run.setProgress(40);
  run.setTotalDistanceTravelled(131);
  auto* cp = Engine::CreateGameObject("checkpoint")->AddComponent<CheckPoint>();
  CheckPoint::OnCheckpointCompleted().Raise(cp);
  const CheckpointSettings& s = cp->checkpointSettings;
  EXPECT_EQ(s.levelParam, &run);
  EXPECT_FLOAT_EQ(s.energy, 7.5f);
  EXPECT_FLOAT_EQ(s.energyLimit, run.energyLimit());
  EXPECT_FLOAT_EQ(s.energyRealLimit, run.energyRealLimit());
  EXPECT_FLOAT_EQ(s.mileage, 120.5f) << "a continue would restart the run's distance";
  EXPECT_TRUE(s.turboIsActivated);
  EXPECT_FALSE(s.anyPartWasBroken);
  EXPECT_TRUE(s.cabinRoofIsAlive);
  EXPECT_EQ(s.lastTimePointIndex, 2);
  EXPECT_FLOAT_EQ(s.recordMileage, 300);
  EXPECT_FLOAT_EQ(s.progress, 40);
  EXPECT_FLOAT_EQ(s.totalDistanceTravelled, 131);
  // A run without time points yet keeps the index before the first.
  run.setRealTimePoint(nullptr);
  CheckPoint::OnCheckpointCompleted().Raise(cp);
  EXPECT_EQ(cp->checkpointSettings.lastTimePointIndex, -1);
}

TEST_F(Builder, AContinueDuringAnAdvertisementLeavesTheLockedTimeScaleAlone) {
  model->PlaceFirstRover();
  Build();
  auto* cp = Engine::CreateGameObject("checkpoint")->AddComponent<CheckPoint>();
  CheckPoint::OnCheckpointCompleted().Raise(cp);
  // An advertisement stops the game and locks the time scale while it shows.
  CoreDataOptions::setGameTimeScale(0);
  CoreDataOptions::setLockTimeScaleByAD(true);
  CheckpointLevelEnd::OnCheckpointStartLoading().Raise(cp);
  EXPECT_FLOAT_EQ(CoreDataOptions::GameTimeScale(), 0) << "the game ran on under the advertisement";
  EXPECT_TRUE(On(At(2, 4))) << "the rover is rebuilt all the same";
  CoreDataOptions::setLockTimeScaleByAD(false);
  CheckpointLevelEnd::OnCheckpointStartLoading().Raise(cp);
  EXPECT_FLOAT_EQ(CoreDataOptions::GameTimeScale(), 1);
}
