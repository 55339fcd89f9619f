// The driving controls in the real race scene: the keys press and release the same buttons a
// finger does (right or up forward, left or down back, space the turbo or jet button shown);
// keys in the build screen or after the run ended change nothing; an ended run lets go of
// everything held.
#include <gtest/gtest.h>

#include "vehicle/car/CarController.h"
#include "platform/input.h"
#include "tests/support/RaceFixture.h"

namespace DH::Testing {
namespace {

using Engine::Input;
using Engine::KeyCode;

class DrivingControls : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    forward_ = CarController::ClickBtnForwardEvent().Subscribe([this](bool on) { forward.push_back(on); });
    back_ = CarController::ClickBtnBackEvent().Subscribe([this](bool on) { back.push_back(on); });
  }
  std::vector<bool> forward, back;

 private:
  Engine::Subscription forward_, back_;
};

TEST_F(DrivingControls, KeysPressAndReleaseTheButtonsAndDriveTheRover) {
  GiveStarterParts();
  OpenRace(19, true);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  forward.clear();
  back.clear();
  for (KeyCode key : {KeyCode::Right, KeyCode::Up}) {
    Input::PushKeyDown(key);
    Run(3);
    Input::PushKeyUp(key);
    Run(3);
  }
  EXPECT_EQ(forward, (std::vector<bool>{true, false, true, false}));
  Input::PushKeyDown(KeyCode::Down);
  Run(3);
  Input::PushKeyUp(KeyCode::Down);
  Run(3);
  EXPECT_EQ(back, (std::vector<bool>{true, false}));
  const float at = Level().mileage();
  Input::PushKeyDown(KeyCode::Right);
  Run(150);
  EXPECT_GT(Level().mileage(), at + 5) << "holding the key drives";
  // The run ends while the key is held: the button is let go, and the key does nothing more.
  forward.clear();
  Level().setEnergy(0);
  Run(5);
  ASSERT_FALSE(forward.empty());
  EXPECT_FALSE(forward.back());
  const size_t heard = forward.size();
  Input::PushKeyUp(KeyCode::Right);
  Run(2);
  Input::PushKeyDown(KeyCode::Right);
  Run(5);
  for (size_t i = heard; i < forward.size(); ++i) EXPECT_FALSE(forward[i]) << "no press after the end";
  Input::PushKeyUp(KeyCode::Right);
}

TEST_F(DrivingControls, KeysOnTheBuildScreenChangeNothing) {
  GiveStarterParts();
  OpenRace(19, /*firstRace=*/false);
  ASSERT_TRUE(rt().RunUntil([] { return CoreData::gameState() == GS::carBuild || CoreData::gameState() == GS::roverBuilderMenu; },
                            300, kStep));
  const GS state = CoreData::gameState();
  forward.clear();
  for (KeyCode key : {KeyCode::Right, KeyCode::Left, KeyCode::Space}) {
    Input::PushKeyDown(key);
    Run(3);
    Input::PushKeyUp(key);
    Run(3);
  }
  EXPECT_TRUE(forward.empty());
  EXPECT_TRUE(back.empty());
  EXPECT_EQ(CoreData::gameState(), state);
}

}  // namespace
}  // namespace DH::Testing
