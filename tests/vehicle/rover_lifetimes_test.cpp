// A built rover taken apart under the game's own events: a destroyed part or builder is never
// called again, and everything that kept a handle to it reads it as gone.
#include <gtest/gtest.h>

#include "vehicle/car/CarController.h"
#include "platform/physics2d.h"
#include "platform/ref.h"
#include "tests/support/RoverTrackFixture.h"
#include "vehicle/builder/RoverBuilder.h"
#include "vehicle/physics/PartPhysics.h"
#include "vehicle/physics/PartSPhWheel.h"

namespace DH::Testing {
namespace {

using PT = CoreDataShop::PartType;

class RoverLifetimes : public RoverTrackTest {
 protected:
  void SetUp() override {
    RoverTrackTest::SetUp();
    previous_ = Engine::deadRefMode();
    Engine::SetDeadRefMode(Engine::DeadRefMode::Throw);
    model->PlaceFirstRover();
    Build();
    CoreData::setGameState(CoreData::GameState::gameRuning);
    rt().RunFrames(30, kStep);
  }
  void TearDown() override {
    Engine::SetDeadRefMode(previous_);
    RoverTrackTest::TearDown();
  }
  Engine::DeadRefMode previous_ = Engine::DeadRefMode::Throw;
};

}  // namespace

TEST_F(RoverLifetimes, ADestroyedPartHearsNothingAndItsHandlesReadDead) {
  Part* wheel = At(1, 3);
  ASSERT_NE(wheel, nullptr);
  auto* drive = dynamic_cast<CarElement::PartSPhWheel*>(wheel->properties.SpecialPhysics.get());
  ASSERT_NE(drive, nullptr);
  Engine::Ref<Part> wheelRef(wheel);
  Engine::Ref<CarElement::PartSPhWheel> driveRef(drive);
  Engine::Ref<Engine::Rigidbody2D> body(wheel->properties.PartRigidbody());
  Engine::Ref<Engine::WheelJoint2D> axle(drive->wheelSpring);
  ASSERT_TRUE(axle && body);
  const int forwardBefore = CarController::ClickBtnForwardEvent().Count();
  const int builtBefore = CarElement::RoverBuilder::OnRoverIsBuilded().Count();

  Engine::Destroy(&wheel->gameObject());
  rt().RunFrames(1, kStep);

  // The events it listened to go on for the rest of the rover, and it is no longer among them.
  EXPECT_LT(CarController::ClickBtnForwardEvent().Count(), forwardBefore);
  EXPECT_LT(CarElement::RoverBuilder::OnRoverIsBuilded().Count(), builtBefore);
  CarController::ClickBtnForwardEvent().Raise(true);
  CarController::ClickBtnBackEvent().Raise(true);
  CarElement::RoverBuilder::OnRoverIsBuilded().Raise();
  rt().RunFrames(30, kStep);

  // Every handle to it, its body and its axle reads dead; the rover's own list no longer gives it.
  EXPECT_TRUE(wheelRef.dead());
  EXPECT_TRUE(driveRef.dead());
  EXPECT_TRUE(body.dead());
  EXPECT_TRUE(axle.dead());
  EXPECT_EQ(At(1, 3), nullptr);
  EXPECT_THROW(driveRef->SetPartIsEnable(true), Engine::DeadRefError);
  // The rest of the rover still drives.
  EXPECT_TRUE(At(2, 4) && At(2, 4)->IsAlive());
  CarController::ClickBtnForwardEvent().Raise(false);
}

TEST_F(RoverLifetimes, ADestroyedBuilderBuildsNothingWhenTheNextRaceStarts) {
  auto* builder = rt().FindObjectOfType<CarElement::RoverBuilder>();
  ASSERT_NE(builder, nullptr);
  Engine::Ref<CarElement::RoverBuilder> ref(builder);
  const int parts = static_cast<int>(Engine::Live(CarElement::RoverImpact::AllRoverParts()).size());
  const int listeners = GameController::GameIsRunning().Count();
  Engine::Destroy(builder);
  rt().RunFrames(1, kStep);
  EXPECT_EQ(GameController::GameIsRunning().Count(), listeners - 1);
  Build();  // a builder would make a second rover now
  rt().RunFrames(1, kStep);
  EXPECT_EQ(static_cast<int>(Engine::Live(CarElement::RoverImpact::AllRoverParts()).size()), parts);
  EXPECT_TRUE(ref.dead());
}

}  // namespace DH::Testing
