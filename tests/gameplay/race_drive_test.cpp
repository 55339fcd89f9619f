// Driving a planet as a player does: a new player's rover with forward held the whole way over
// Earth, and a rover that comes down on its roof, which costs the pilot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "core/config/CoreDataAssetLoader.h"
#include "core/profile/CoreDataLoader.h"
#include "gameplay/checkpoint/CheckPoint.h"
#include "gameplay/levelend/CheckpointLevelEnd.h"
#include "gameplay/levelend/SplashLevelEnded.h"
#include "tests/support/RaceFixture.h"
#include "ui/dialogs/SplashController.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/parts/Part.h"
#include "vehicle/parts/PartSpecialProperties.h"
#include "vehicle/physics/PartPhysics.h"

namespace DH::Testing {
namespace {

class RaceDrive : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    // A new profile wears the plain outfit: the plain cockpit has no roof over the pilot.
    CoreDataAssetLoader::loadEquipmentAsset();
    CoreDataLoader::LoadDefaultEquipment();
    GiveStarterParts();
  }

  static float Tilt() { return Cabin() ? std::remainder(Cabin()->rotation(), 360.f) : 0.f; }

  // Every body of the rover: its parts and the wheels under them.
  static std::vector<Engine::Rigidbody2D*> RoverBodies() {
    std::vector<Engine::Rigidbody2D*> out;
    std::function<void(Engine::Transform&)> walk = [&](Engine::Transform& t) {
      if (!t.gameObject().activeInHierarchy()) return;
      auto* b = t.gameObject().GetComponent<Engine::Rigidbody2D>();
      if (b && std::find(out.begin(), out.end(), b) == out.end()) out.push_back(b);
      for (Engine::Transform* c : t.children()) walk(*c);
    };
    for (Part* p : Engine::Live(CarElement::RoverImpact::AllRoverParts()))
      if (p && p->gameObject().activeInHierarchy()) walk(p->transform());
    return out;
  }

  // Turns the whole rover upside down about its cabin and lets it fall from `lift` metres
  // (2 world units a metre) above where it was.
  static void TurnOverAndDrop(float lift) {
    ASSERT_NE(Cabin(), nullptr);
    const Engine::Vector2 pivot = Cabin()->position();
    for (Engine::Rigidbody2D* b : RoverBodies()) {
      const Engine::Vector2 d = b->position() - pivot;
      b->SetPosition(pivot - d + Engine::Vector2{0, lift * 2});
      b->SetRotation(b->rotation() + 180);
      b->SetVelocity({0, 0});
      b->SetAngularVelocity(0);
    }
  }

  // Drives the tutorial past its first checkpoint and a little on, then lets go of forward.
  void PassTheFirstCheckpoint() {
    OpenRace(19, true);
    ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
    HoldForward(true);
    ASSERT_TRUE(rt().RunUntil([] { return static_cast<bool>(CheckPoint::LastTakenCheckpoint()); }, 3000, kStep));
    Run(40);
    HoldForward(false);
    Run(60);
  }

  CheckpointLevelEnd* OpenContinuePanel(int frames) {
    CheckpointLevelEnd* panel = nullptr;
    rt().RunUntil([&] {
      SplashController* r = SplashController::Instance();
      auto* top = r ? dynamic_cast<SplashLevelEnded*>(r->GetTopSplash()) : nullptr;
      panel = top ? top->checkpointLevelEnd.get() : nullptr;
      return panel && panel->gameObject().activeSelf();
    }, frames, kStep);
    return panel;
  }
};

// The first real planet is drivable by a new player who just holds forward: the rover reaches
// the finish on its wheels, never on its roof, and the pilot stays in his seat the whole way.
TEST_F(RaceDrive, ANewPlayersRoverWithForwardHeldCrossesEarthOnItsWheels) {
  OpenRace(static_cast<int>(Level::LevelName::Earth), true);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300)) << ToString(CoreData::gameState());
  ASSERT_EQ(CarElement::RoverImpact::GetCountOfActivePart(CoreDataShop::PartType::wheel_base), 2) << "the first rover";
  HoldForward(true);
  Run(2);
  EXPECT_FALSE(::RoofJoint::EnableRoofJoint()) << "the plain cockpit is open above";
  float worstTilt = 0;
  int frames = 0;
  // Up to three minutes of game time: the drive takes about 35 s.
  while (frames < 9000 && CoreData::gameState() == GS::gameRuning) {
    Run(1);
    ++frames;
    worstTilt = std::max(worstTilt, std::fabs(Tilt()));
  }
  EXPECT_EQ(CoreData::gameState(), GS::finish) << "at " << Level().mileage() << " m";
  EXPECT_LT(worstTilt, 90) << "the rover went over onto its roof";
  EXPECT_EQ(Count(GS::pilotDown), 0);
  // It stays on its wheels at rest behind the finish too.
  HoldForward(false);
  Run(600);
  EXPECT_LT(std::fabs(Tilt()), 45);
  EXPECT_EQ(Count(GS::pilotDown), 0);
}

// A rover that comes down on its roof costs the pilot; after a checkpoint the continue panel
// offers the way back. With a roof closed over him, the same fall costs nothing.
TEST_F(RaceDrive, ARoverLandingOnItsRoofLosesItsPilotAndOffersTheCheckpoint) {
  PassTheFirstCheckpoint();
  ASSERT_EQ(CoreData::gameState(), GS::gameRuning);
  EXPECT_EQ(Count(GS::pilotDown), 0) << "driving on the wheels never touches his head";
  TurnOverAndDrop(1.5f);
  ASSERT_TRUE(RunUntilState(GS::pilotDown, 200)) << "tilt " << Tilt();
  EXPECT_GT(std::fabs(Tilt()), 120) << "he went down on the roof";
  CheckpointLevelEnd* panel = OpenContinuePanel(600);
  ASSERT_NE(panel, nullptr) << "the continue panel after a taken checkpoint";
  EXPECT_EQ(CoreData::gameState(), GS::pilotDown);
}

TEST_F(RaceDrive, UnderAClosedRoofTheSameFallCostsNothing) {
  PassTheFirstCheckpoint();
  Part* cabin = nullptr;
  for (Part* p : Engine::Live(CarElement::RoverImpact::AllRoverParts()))
    if (p && p->info.IsCabin()) cabin = p;
  ASSERT_NE(cabin, nullptr);
  auto* record = cabin->gameObject().GetComponent<PartSPrCabin>();
  ASSERT_TRUE(record && record->roofJoint());
  record->roofJoint()->SwitchRoof(true);  // as a cockpit with a roof closes it
  TurnOverAndDrop(1.5f);
  Run(200);
  EXPECT_GT(std::fabs(Tilt()), 120) << "it lies on its roof";
  EXPECT_EQ(CoreData::gameState(), GS::gameRuning);
}

}  // namespace
}  // namespace DH::Testing
