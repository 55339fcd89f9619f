// Faults a race can meet: designs the builder must refuse, a rover dropped from a height, a
// track with a single driven wheel and a dynamo cut off from the rover.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/scenes/TestTrack.h"
#include "gameplay/checkpoint/CheckPoint.h"
#include "core/state/LevelParam.h"
#include "tests/support/GameFixture.h"
#include "tests/support/RoverTrackFixture.h"
#include "ui/presets/Presets.h"
#include "vehicle/builder/RoverBuilder.h"
#include "content/parts/RoverPartTemplates.h"
#include "vehicle/physics/PartSPhKinds.h"

using namespace DH;
using namespace DH::CarElement;
using PT = CoreDataShop::PartType;
using Content::TestTrack;

namespace {

constexpr float kFaultsStep = 0.02f;

class RoverOnTrack : public Testing::RoverTrackTest {
};

// One way to ruin a sound design: spoil edits the model after the common parts are placed, and
// fault is a piece of the error text that must name the reason.
struct FaultyDesign {
  const char* name;
  std::function<void(RoverDataModel&)> spoil;
  const char* fault;
};

}  // namespace

TEST_F(RoverOnTrack, ABadDesignIsRefusedWithAnErrorAndNothingIsBuilt) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  const FaultyDesign cases[] = {
      {"unknown kind",
       [](RoverDataModel& m) { m.GetPartSlot(2, 3)->SetType(static_cast<PT>(9999), {}, 0, false); },
       "unknown part type 9999 at (2, 3)"},
      {"track leaving the grid on the right",
       [](RoverDataModel& m) {
         // Placed at column 7 this track reaches column 9, the last one. Starting at column 8 it
         // would need column 10.
         m.GetPartSlot(0, 8)->SetType(PT::wheel_track_snowmobile, m.GetPartSideConnectors(PT::wheel_track_snowmobile),
                                      0, false);
       },
       "reaches outside the grid"},
      {"big wheel leaving the grid at the top",
       [](RoverDataModel& m) {
         m.GetPartSlot(4, 0)->SetType(PT::wheel_monster, m.GetPartSideConnectors(PT::wheel_monster), 0, false);
       },
       "reaches outside the grid"},
      {"cabin cells emptied",
       [](RoverDataModel& m) {
         // The cabin fills two cells, (2, 4) and (2, 5), so both are cleared. The next case
         // replaces only the right one and must be refused for the same reason.
         m.GetPartSlot(2, 4)->ClearType();
         m.GetPartSlot(2, 5)->ClearType();
       },
       "no cabin"},
      {"cabin half missing",
       [](RoverDataModel& m) { m.GetPartSlot(2, 5)->SetType(PT::box_base, m.GetPartSideConnectors(PT::box_base), 0, false); },
       "no cabin"},
      {"cabin place off the grid",
       [](RoverDataModel& m) {
         // The cabin's cells stay filled; only the stored place moves. A two-cell cabin starting
         // at column 9 would need column 10.
         m.cabinPositionI = 4;
         m.cabinPositionJ = 9;
       },
       "no cabin"},
  };
  for (const FaultyDesign& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh game. SetUp is called again by hand because the reset comes
    // after the fixture's own SetUp, and the parts must go into the new model before spoil changes
    // it.
    Testing::ResetGame();
    SetUp();
    Place(2, 3, PT::battery_base);
    Place(1, 3, PT::wheel_base);
    Place(2, 6, PT::box_base);
    c.spoil(*model);
    int building = 0, built = 0;
    subs += RoverBuilder::OnRoverIsBuilding().Subscribe([&] { ++building; });
    subs += RoverBuilder::OnRoverIsBuilded().Subscribe([&] { ++built; });
    Engine::Log::Capture cap;
    Build();
    EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "RoverBuilder.buildCar : design refused"));
    EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, c.fault));
    // The refusal comes before either event is raised, so listeners never hear of a build that
    // does not happen.
    EXPECT_EQ(building, 0);
    EXPECT_EQ(built, 0);
    // Checks both the rover's own list and the scene, so a part that was created but not listed
    // would show up too.
    EXPECT_TRUE(RoverImpact::AllRoverParts().empty());
    EXPECT_TRUE(rt().FindObjectsOfType<Part>().empty());
    for (int i = 0; i < RoverBuilder::constrZoneHeight; ++i)
      for (int j = 0; j < RoverBuilder::constrZoneWidth; ++j) EXPECT_EQ(At(i, j), nullptr);
    // The race goes on without a rover, and a continue builds nothing either.
    CoreData::setGameState(CoreData::GameState::gameRuning);
    rt().RunFrames(10, kFaultsStep);
    auto* cpObject = Engine::CreateGameObject("checkpoint");
    auto* cp = cpObject->AddComponent<CheckPoint>();
    // Raising the event by hand stands for a continue from a checkpoint. The same capture is still
    // open, and the different function name in the message tells this refusal from the first.
    CheckpointLevelEnd::OnCheckpointStartLoading().Raise(cp);
    EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "RoverBuilder.buildCarFromCheckpoint : design refused"));
    EXPECT_TRUE(rt().FindObjectsOfType<Part>().empty());
    rt().RunFrames(2, kFaultsStep);
  }
}

TEST_F(RoverOnTrack, TheSameDesignMadeSoundIsBuilt) {
  Place(2, 3, PT::battery_base);
  Place(1, 3, PT::wheel_base);
  Place(0, 7, PT::wheel_track_snowmobile);  // its cells reach column 9, still inside
  Engine::Log::Capture cap;
  Build();
  // The common part of both refusal messages, without a function name or a reason, so any refused
  // design would be noticed.
  EXPECT_FALSE(cap.Contains(Engine::LogLevel::Error, "design refused"));
  EXPECT_TRUE(On(At(2, 4)));
  EXPECT_TRUE(On(At(1, 3)));
  EXPECT_NE(At(0, 7), nullptr);
}

TEST_F(RoverOnTrack, DroppedFromHighItBreaksAndEverythingCutOffIsSwitchedOff) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  model->PlaceFirstRover();
  // Long arms of boxes on both sides: the landing wrenches their welds.
  for (int j : {0, 1, 2, 7, 8, 9}) Place(2, j, PT::box_base);
  // The origin has to move before Build, which places the parts from it.
  RoverBuilder::Instance()->gridOrigin.y += 60;  // 60 units above the ground
  Build();
  // Thrown down as well, so the landing is hard enough to tear welds by their force and to
  // destroy parts by the impact.
  for (auto* rb : rt().FindObjectsOfType<Engine::Rigidbody2D>()) rb->SetVelocity({0, -90});
  // Counting starts after the build and before the first frame of the fall, so the totals cover
  // the landing.
  int jointEnds = 0, partsBroken = 0, brokenActions = 0;
  subs += Connector::JointWasBroken().Subscribe([&](Part*) { ++jointEnds; });
  subs += Connector::PartWasBroken().Subscribe([&](Part*) { ++partsBroken; });
  subs += RoverImpact::BrokenPartAction().Subscribe([&](PT) { ++brokenActions; });
  CoreData::setGameState(CoreData::GameState::gameRuning);
  const int jointsAtStart = static_cast<int>(rt().FindObjectsOfType<Engine::FixedJoint2D>().size());
  // Row 2 is filled from column 0 to 9 with the cabin on two cells, which makes 8 welds along the
  // row. The two wheels below add 2.
  ASSERT_EQ(jointsAtStart, 10);
  for (const Part* p : Engine::Live(RoverImpact::AllRoverParts())) ASSERT_TRUE(On(p));
  // 250 steps of 0.02 are 5 seconds. At 90 units a second the 60 units take about 0.67 seconds,
  // which leaves time for the wreck to settle.
  rt().RunFrames(250, kFaultsStep);

  EXPECT_GE(jointEnds, 2);
  EXPECT_EQ(jointEnds % 2, 0) << "each broken weld reports both its ends";
  EXPECT_GE(partsBroken, 1);
  EXPECT_EQ(brokenActions, partsBroken);
  EXPECT_LT(static_cast<int>(rt().FindObjectsOfType<Engine::FixedJoint2D>().size()), jointsAtStart);
  // A part is on exactly when intact welds and switched-on parts still lead it to the cabin.
  int off = 0;
  for (int i = 0; i < RoverBuilder::constrZoneHeight; ++i)
    for (int j = 0; j < RoverBuilder::constrZoneWidth; ++j) {
      Part* p = At(i, j);
      if (!p || p->info.isCabin) continue;
      // A breadth-first search in which seen is both the queue and the visited list. It grows
      // during the walk, so it is read by index. With intact welds, wheel 13 finds battery 23, and
      // from there the search reaches cabin 24.
      std::vector<Part*> seen{p};
      bool reaches = false;
      for (size_t k = 0; k < seen.size() && !reaches && On(p); ++k) {
        for (Part* q : Engine::Live(RoverImpact::AllRoverParts())) {
          // Switched-off parts cannot carry the path. If the cabin itself is off, no part reaches
          // it, and every other part must be off as well.
          if (!On(q) || std::find(seen.begin(), seen.end(), q) != seen.end()) continue;
          if (!seen[k]->connector.IsNearParts(*seen[k], *q)) continue;
          if (q->info.isCabin) reaches = true;
          seen.push_back(q);
        }
      }
      if (!On(p)) ++off;
      EXPECT_EQ(On(p), reaches) << "part " << p->id;
      if (!On(p)) {
        EXPECT_EQ(p->gameObject().layer(), LayerPresets::BROKEN_PARTS) << "part " << p->id;
      }
    }
  // Without at least one part switched off, the fall would have proved nothing about cut-off
  // parts.
  EXPECT_GE(off, 1);
  EXPECT_TRUE(CoreData::CurrentLevel().anyPartWasBroken);
}

namespace {

// Single parts without a rover or a track around them. Gravity is zero, so they do not fall, and
// energy starts at 10 under limits of 1000, which leaves room for a charge to show.
class LooseParts : public Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Engine::Physics2D::SetGravity({0, 0});
    Level().setEnergyLimit(1000);
    Level().setEnergyRealLimit(1000);
    Level().setEnergy(10);
  }
  static LevelParam& Level() { return CoreData::CurrentLevel(); }
  static Part* Make(PT type) {
    Engine::Template t = RoverPartTemplates::Make(type);
    // EXPECT and not ASSERT, because an ASSERT can only return from a void function and this one
    // returns the part.
    EXPECT_TRUE(static_cast<bool>(t));
    return Engine::Instantiate(t)->GetComponent<Part>();
  }
};

}  // namespace

TEST_F(LooseParts, ATrackWithOneDrivenWheelLetsItsIdlersFollowThatWheel) {
  Part* t = Make(PT::wheel_track_snowmobile);
  auto* track = dynamic_cast<PartSPhTrack*>(t->properties.SpecialPhysics.get());
  ASSERT_NE(track, nullptr);
  // At least two are needed so that the resize below really drops driven wheels from the list.
  ASSERT_GE(track->allWheelJoints.size(), 2u);
  ASSERT_FALSE(track->nonDrivenWheels.empty());
  track->allWheelJoints.resize(1);
  track->SetPartIsEnable(true);
  rt().RunFrames(1, kFaultsStep);
  // Set right before the average is read, with no frame between. One wheel at -300 averages to
  // -300 / 1.
  track->allWheelJoints[0]->connectedBody()->SetAngularVelocity(-300);
  EXPECT_FLOAT_EQ(track->avgWheelAngularVelocity(), -300);
  CarController::ClickBtnForwardEvent().Raise(true);
  rt().RunFrames(5, kFaultsStep);
  for (auto* idler : Engine::Live(track->nonDrivenWheels)) {
    // A division by a wrong wheel count would spread as infinity or NaN into the spin and then the
    // position, so both are checked.
    EXPECT_TRUE(std::isfinite(idler->angularVelocity()));
    EXPECT_TRUE(std::isfinite(idler->position().x));
  }
  // Without any driven wheel the idlers stand still.
  track->allWheelJoints.clear();
  // An empty list must give 0 and not 0 / 0, which would be NaN.
  EXPECT_FLOAT_EQ(track->avgWheelAngularVelocity(), 0);
  rt().RunFrames(1, kFaultsStep);
  for (auto* idler : Engine::Live(track->nonDrivenWheels)) EXPECT_TRUE(std::isfinite(idler->angularVelocity()));
}

TEST_F(LooseParts, ADynamoCutOffFromTheRoverChargesNothing) {
  // Returns the energy left after the spin. The -1 for a missing generator or body fails both
  // expectations below, since it is neither above 10 nor equal to it.
  auto spinFor = [&](bool switchedOn) {
    // Puts the energy back to 10, so the second run does not inherit what the first one charged.
    Testing::ResetGame();
    SetUp();
    Part* g = Make(PT::wheel_carbon_generator);
    auto* gen = dynamic_cast<PartSPhGenerator*>(g->properties.SpecialPhysics.get());
    EXPECT_NE(gen, nullptr);
    if (!gen || !gen->thisRigidbody) return -1.f;
    gen->partSProperties->properties.capacity = 1;
    gen->SetPartIsEnable(true);
    // Switched on first and then off, so the test covers a dynamo that has worked and is stopped,
    // not one that was never started.
    if (!switchedOn) gen->SetPartIsEnable(false);  // as a cut from the cabin does
    for (int k = 0; k < 300; ++k) {
      // The spin is set again before every step, so the dynamo keeps turning for all 300 steps, 6
      // seconds, whatever slows it in between.
      gen->thisRigidbody->SetAngularVelocity(720);
      rt().RunFrames(1, kFaultsStep);
    }
    return Level().energy();
  };
  EXPECT_GT(spinFor(true), 10) << "a switched-on dynamo pays its tank to the rover";
  EXPECT_FLOAT_EQ(spinFor(false), 10);
}
