// The starter rover on the test track: built from the cabin outwards, driven, spending its
// battery, breaking apart under impacts, and the same every run.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/scenes/TestTrack.h"
#include "vehicle/car/CarBlackBox.h"
#include "gameplay/controller/GameController.h"
#include "core/state/LevelParam.h"
#include "platform/frame_loop.h"
#include "platform/scenes.h"
#include "tests/support/GameFixture.h"
#include "ui/presets/Presets.h"
#include "vehicle/builder/RoverBuilder.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/physics/PartSPhKinds.h"

using namespace DH;
using namespace DH::CarElement;
using PT = CoreDataShop::PartType;
using Content::TestTrack;

namespace {

constexpr float kRoverStep = 0.02f;  // one fixed step per frame

class StarterRover : public Testing::GameTest {
 protected:
  Engine::SubscriptionSet subs;  // the fixture's handlers, ended with the test
  void SetUp() override {
    GameTest::SetUp();
    TestTrack::Register();
    Engine::SceneManager::LoadScene(TestTrack::kSceneName);
    Run(1);
    model = rt().FindObjectOfType<RoverDataModel>();
    ASSERT_NE(model, nullptr);
    // The first rover of a new player around the default cabin.
    model->CreateAllCells();
    model->SetCabinPosition();
    model->PlaceFirstRover();
    // The race controller ends the run when the energy is gone.
    subs += CoreData::CurrentLevel().energyIsEmpty.Subscribe([] { CoreData::setGameState(CoreData::GameState::fuelEmpty); });
  }
  void Run(int frames) { rt().RunFrames(frames, kRoverStep); }
  void Build() {
    GameController::GameIsRunning().Raise();
    CoreData::setGameState(CoreData::GameState::gameRuning);
  }
  static Part* At(int i, int j) { return rt().FindObjectOfType<RoverImpact>()->GetRoverPart(i, j); }
  static bool On(const Part* p) { return p->properties.SpecialPhysics->PartIsEnable(); }
  static Engine::Vector3 CabinPos() { return At(2, 4)->transform().position(); }
  static int JointCount() { return static_cast<int>(rt().FindObjectsOfType<Engine::FixedJoint2D>().size()); }
  static LevelParam& Level() { return CoreData::CurrentLevel(); }

  RoverDataModel* model = nullptr;
};

}  // namespace

TEST_F(StarterRover, IsBuiltFromTheCabinOutwardsIntoJointedBodies) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  std::vector<PT> added;
  subs += RoverImpact::AddedRoverPartAction().Subscribe([&](PT t) { added.push_back(t); });
  int jointsWhileBuilding = -1, jointsWhenBuilt = -1;
  subs += RoverBuilder::OnRoverIsBuilding().Subscribe([&] { jointsWhileBuilding = JointCount(); });
  subs += RoverBuilder::OnRoverIsBuilded().Subscribe([&] { jointsWhenBuilt = JointCount(); });
  Build();

  EXPECT_EQ(added, (std::vector<PT>{PT::cabin, PT::cabin, PT::wheel_base, PT::wheel_base, PT::battery_base, PT::box_base}));
  EXPECT_EQ(jointsWhileBuilding, 0);
  EXPECT_EQ(jointsWhenBuilt, 4);  // cabin-battery, cabin-box, battery-wheel, box-wheel
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::cabin), 2);
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::wheel_base), 2);
  EXPECT_EQ(At(2, 4), At(2, 5));
  // The walk marks how far each part is from the cabin.
  EXPECT_EQ(At(2, 4)->partIndex, 1);
  EXPECT_EQ(At(2, 3)->partIndex, 2);
  EXPECT_EQ(At(2, 6)->partIndex, 2);
  EXPECT_EQ(At(1, 3)->partIndex, 3);
  EXPECT_EQ(At(1, 6)->partIndex, 3);
  EXPECT_EQ(At(1, 3)->id, 13);
  EXPECT_EQ(At(2, 4)->id, 24);
  for (auto* j : rt().FindObjectsOfType<Engine::FixedJoint2D>()) {
    const float a = j->attachedRigidbody()->GetComponent<Part>()->properties.breakForce;
    const float b = j->connectedBody()->GetComponent<Part>()->properties.breakForce;
    EXPECT_FLOAT_EQ(j->breakForce(), (a + b) * 100);
    EXPECT_FLOAT_EQ(j->frequency(), 0);  // rigid: a spring at the fixed step shakes the rover apart
    EXPECT_FLOAT_EQ(j->dampingRatio(), 1);
  }
  for (const Part* p : Engine::Live(RoverImpact::AllRoverParts())) EXPECT_TRUE(On(p));
  const float capacity = static_cast<float>(At(2, 3)->GetComponent<PartSPrTank>()->properties.capacity);
  EXPECT_GT(capacity, 0);
  EXPECT_FLOAT_EQ(Level().energy(), capacity);
  EXPECT_FLOAT_EQ(Level().energyLimit(), capacity);
  EXPECT_FLOAT_EQ(Level().energyRealLimit(), capacity);
  EXPECT_EQ(CarBlackBox::roverRigidbody2D().get(), At(2, 4)->properties.partRigidbody);
  // Each part remembered its joint ends.
  EXPECT_EQ(At(2, 3)->gameObject().GetComponent<PartPhysics>()->Rigidbody2DCache.size(), 2u);

  // The cells stand one part size apart; the cabin sits (0.64, 0.65) off its left cell.
  Run(1);
  const Engine::Vector3 wheel = At(1, 3)->transform().position();
  const Engine::Vector3 box = At(2, 6)->transform().position();
  EXPECT_NEAR(box.x - wheel.x, 3 * Part::PartSize, 0.05f);
  EXPECT_NEAR(CabinPos().x - wheel.x, Part::PartSize + 0.64f, 0.05f);
}

TEST_F(StarterRover, DrivesOverFlatGroundAndUpTheHillSpendingItsBatteryThenStops) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  Build();
  Level().setEnergy(20);  // a battery charged for the length of this track
  Run(50);  // settles on its wheels
  const float startX = CabinPos().x;
  int spends = 0;
  float lastEnergy = Level().energy();
  bool rising = false;
  subs += Level().energyWasChanged.Subscribe([&] {
    if (Level().energy() > lastEnergy) rising = true;
    lastEnergy = Level().energy();
    ++spends;
  });
  CarController::ClickBtnForwardEvent().Raise(true);

  float xOnHill = 0, speedOnHill = 0;
  float maxY = 0;
  int frames = 0;
  while (Level().energy() > 0 && frames < 3000) {
    Run(1);
    ++frames;
    const Engine::Vector3 c = CabinPos();
    if (c.x > (TestTrack::kHillStartX + TestTrack::kHillEndX) / 2 && xOnHill == 0) {
      xOnHill = c.x;
      speedOnHill = CarBlackBox::exactSpeed();
    }
    maxY = std::max(maxY, c.y);
  }
  ASSERT_LT(frames, 3000) << "the battery never ran out";
  EXPECT_FALSE(rising);
  EXPECT_GT(spends, 50);
  EXPECT_GT(speedOnHill, 10) << "km/h halfway up the hill";
  const Engine::Vector3 atEmpty = CabinPos();
  EXPECT_GT(atEmpty.x, TestTrack::kHillEndX + 20) << "reached the plateau on one battery";
  EXPECT_GT(atEmpty.y, TestTrack::kHillTopY + 2);
  EXPECT_GT(atEmpty.x - startX, 150);
  EXPECT_LT(maxY, TestTrack::kHillTopY + 7) << "stayed on the ground";
  for (const Part* p : Engine::Live(RoverImpact::AllRoverParts())) EXPECT_TRUE(On(p));

  // Out of energy: the run ends, the buttons are released, the wheels go free.
  EXPECT_EQ(CoreData::gameState(), CoreData::GameState::fuelEmpty);
  const float speedAtEmpty = CarBlackBox::exactSpeed();
  Run(60);
  auto* rear = dynamic_cast<PartSPhWheel*>(At(1, 3)->properties.SpecialPhysics.get());
  ASSERT_NE(rear, nullptr);
  EXPECT_FALSE(rear->ActiveForward);
  EXPECT_FALSE(rear->wheelSpring->useMotor());
  EXPECT_FLOAT_EQ(Level().energy(), 0);
  EXPECT_LT(CarBlackBox::exactSpeed(), speedAtEmpty);
}

TEST_F(StarterRover, AHeavyImpactBreaksAJointAndWhatIsCutOffIsSwitchedOff) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  Build();
  Run(60);
  std::vector<int> jointEnds;
  subs += Connector::JointWasBroken().Subscribe([&](Part* p) { jointEnds.push_back(p->id); });
  // A heavy block comes down on the battery.
  const Engine::Vector3 battery = At(2, 3)->transform().position();
  auto* block = Engine::CreateGameObject("block");
  block->transform().SetPosition({battery.x - 0.3f, battery.y + 3.f, 0});
  auto* rb = block->AddComponent<Engine::Rigidbody2D>();
  rb->SetMass(200);
  block->AddComponent<Engine::BoxCollider2D>()->SetSize({2, 2});
  Run(1);
  rb->SetVelocity({0, -40});
  Run(30);

  ASSERT_EQ(jointEnds.size(), 2u);  // both ends of the battery-wheel weld
  EXPECT_EQ(jointEnds[0], 23);
  EXPECT_EQ(jointEnds[1], 13);
  EXPECT_EQ(JointCount(), 3);
  Part* wheel = At(1, 3);
  EXPECT_FALSE(On(wheel));
  EXPECT_EQ(wheel->gameObject().layer(), LayerPresets::BROKEN_PARTS);
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::wheel_base), 1);
  for (Part* p : {At(2, 4), At(2, 3), At(2, 6), At(1, 6)}) EXPECT_TRUE(On(p));
  // The loose wheel no longer hears the controls.
  CarController::ClickBtnForwardEvent().Raise(true);
  Run(1);
  EXPECT_FALSE(wheel->properties.SpecialPhysics->ActiveForward);
  EXPECT_TRUE(At(1, 6)->properties.SpecialPhysics->ActiveForward);
}

TEST_F(StarterRover, AWeldToTheCabinThatGivesWayCutsOffTheBatteryAndItsWheel) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  Build();
  // The cabin-battery weld, made on the cabin's object, is made weak.
  Engine::FixedJoint2D* weld = nullptr;
  for (auto* j : At(2, 4)->gameObject().GetComponents<Engine::FixedJoint2D>()) {
    if (j->connectedBody() == At(2, 3)->properties.partRigidbody) weld = j;
  }
  ASSERT_NE(weld, nullptr);
  weld->SetBreakForce(0.5f);
  int empties = 0;
  subs += Level().energyIsEmpty.Subscribe([&] { ++empties; });
  Run(60);  // lands on its wheels, and the weld gives way

  EXPECT_FALSE(On(At(2, 3)));
  EXPECT_FALSE(On(At(1, 3)));  // joined to the cabin only through the battery
  EXPECT_TRUE(On(At(2, 6)));
  EXPECT_TRUE(On(At(1, 6)));
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::battery_base), 0);
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::wheel_base), 1);
  // The only battery is gone: the energy goes with it.
  EXPECT_FLOAT_EQ(Level().energy(), 0);
  EXPECT_FLOAT_EQ(Level().energyRealLimit(), 0);
  EXPECT_GE(empties, 1);
  EXPECT_FALSE(Level().anyPartWasBroken);  // a joint broke, no part did
}

TEST_F(StarterRover, ADestroyedBatteryTakesItsWheelAlongAndCountsOnce) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  Build();
  Run(5);
  std::vector<PT> broken;
  subs += RoverImpact::BrokenPartAction().Subscribe([&](PT t) { broken.push_back(t); });
  At(2, 3)->OnPartDestroy.Raise(Part::DestroyReason::Collision);
  EXPECT_FALSE(At(2, 3)->gameObject().activeSelf());
  EXPECT_FALSE(On(At(1, 3)));
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::battery_base), 0);
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::wheel_base), 1);
  EXPECT_EQ(broken, std::vector<PT>{PT::battery_base});
  EXPECT_TRUE(Level().anyPartWasBroken);
  EXPECT_EQ(Level().totalPartsWereBrake(), 1);
  // A second broken part in the same run counts no further run.
  At(2, 6)->OnPartDestroy.Raise(Part::DestroyReason::Collision);
  EXPECT_EQ(Level().totalPartsWereBrake(), 1);
  EXPECT_EQ(broken.size(), 2u);
  EXPECT_FALSE(On(At(1, 6)));
  EXPECT_EQ(RoverImpact::GetCountOfActivePart(PT::wheel_base), 0);
  // Destroying the cabin switches off what is left of the rover.
  At(2, 4)->OnPartDestroy.Raise(Part::DestroyReason::Collision);
  for (const Part* p : Engine::Live(RoverImpact::AllRoverParts())) EXPECT_FALSE(On(p));
  // The fallen pilot ends the run.
  EXPECT_EQ(CoreData::gameState(), CoreData::GameState::pilotDown);
}

namespace {
std::vector<float> DriveAndRecord() {
  Testing::ResetGame();
  TestTrack::Register();
  Engine::SceneManager::LoadScene(TestTrack::kSceneName);
  Engine::FrameLoop::RunFrames(1, kRoverStep);
  auto* model = Engine::FrameLoop::FindObjectOfType<RoverDataModel>();
  model->CreateAllCells();
  model->SetCabinPosition();
  model->PlaceFirstRover();
  GameController::GameIsRunning().Raise();
  Engine::FrameLoop::RunFrames(30, kRoverStep);
  CarController::ClickBtnForwardEvent().Raise(true);
  std::vector<float> out;
  for (int k = 0; k < 8; ++k) {
    Engine::FrameLoop::RunFrames(50, kRoverStep);
    for (auto* rb : Engine::FrameLoop::FindObjectsOfType<Engine::Rigidbody2D>()) {
      out.push_back(rb->position().x);
      out.push_back(rb->position().y);
      out.push_back(rb->rotation());
    }
    out.push_back(CoreData::CurrentLevel().energy());
  }
  return out;
}
}  // namespace

TEST_F(StarterRover, IdenticalRunsGiveIdenticalPositions) {
  const std::vector<float> first = DriveAndRecord();
  const std::vector<float> second = DriveAndRecord();
  ASSERT_EQ(first.size(), second.size());
  ASSERT_GT(first.size(), 50u);
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "value " << i;
}
