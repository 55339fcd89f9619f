// The race's measuring and deciding parts on their own: the telemetry's distance, time points,
// speed, flight and energy rules; checkpoint prices and taking; the finish flag; the screen
// metrics; the race controller's critical-altitude watch.
#include <gtest/gtest.h>

#include <cmath>

#include "content/scenes/Scenes.h"
#include "core/profile/CoreDataSaver.h"
#include "core/state/LevelData.h"
#include "core/time/GlobalTimeCounter.h"
#include "ui/util/CameraConfig.h"
#include "ui/util/CameraController.h"
#include "ui/widgets/CameraAnchor.h"
#include "vehicle/car/CarBlackBox.h"
#include "gameplay/checkpoint/CheckPoint.h"
#include "gameplay/controller/GameController.h"
#include "core/state/LevelParam.h"
#include "gameplay/modes/GameMode.h"
#include "platform/frame_loop.h"
#include "platform/physics2d.h"
#include "platform/scenes.h"
#include "progression/modes/GameModeChallenges.h"
#include "tests/support/GameFixture.h"
#include "ui/dialogs/SplashController.h"
#include "ui/presets/Presets.h"
#include "ui/util/DH2Utill.h"

namespace DH::Testing {
namespace {

using GS = CoreData::GameState;
constexpr float kStep = 0.02f;

class Telemetry : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Engine::Physics2D::SetGravity({0, 0});
    CoreData::setGameMode(&CoreData::GameModes::Normal());
    DH2Utill::SetCurrentLevelByMissionId(1);
    Engine::GameObject* time = Engine::CreateGameObject("GlobalTimeCounter");
    time->AddComponent<GlobalTimeCounter>();
    cabin = Engine::CreateGameObject("Cabin");
    box = cabin->AddComponent<CarBlackBox>();
    Run().setMaxLevelLenght(250);
    CoreData::setGameState(GS::gameRuning);
    Step(1);
  }
  static LevelParam& Run() { return CoreData::CurrentLevel(); }
  void Step(int n) { rt().RunFrames(n, kStep); }
  // Moves the cabin to x metres (y metres high) for the next step.
  void MoveTo(float xMetres, float yMetres = 0) { cabin->transform().SetPosition({xMetres * 2, yMetres * 2, 0}); }

  Engine::GameObject* cabin = nullptr;
  CarBlackBox* box = nullptr;
};

TEST_F(Telemetry, TheDistanceOnlyGrowsAndStopsAtTheLevelsLength) {
  std::vector<float> reported;
  auto sub = CarBlackBox::MileageChangeAction().Subscribe([&](float m) { reported.push_back(m); });
  MoveTo(40);
  Step(1);
  EXPECT_FLOAT_EQ(Run().mileage(), 40);
  EXPECT_FLOAT_EQ(Run().totalDistanceTravelled(), 40);
  // Rolling back: the run keeps its farthest point; the event follows the cabin.
  MoveTo(30);
  Step(1);
  EXPECT_FLOAT_EQ(Run().mileage(), 40);
  EXPECT_FLOAT_EQ(Run().totalDistanceTravelled(), 40);
  EXPECT_FLOAT_EQ(reported.back(), 30);
  EXPECT_LT(CarBlackBox::exactSpeed(), 0);
  // Beyond the end of the level the cabin reports the level's length.
  MoveTo(400);
  Step(1);
  EXPECT_FLOAT_EQ(box->realMileage, 250);
  EXPECT_FLOAT_EQ(Run().mileage(), 250);
  // Outside the race the run does not grow.
  CoreData::setGameState(GS::pause);
  Run().setMaxLevelLenght(1000);
  MoveTo(500);
  Step(1);
  EXPECT_FLOAT_EQ(Run().mileage(), 250);
  EXPECT_FLOAT_EQ(reported.back(), 500) << "the event comes in every state";
}

TEST_F(Telemetry, TheTournamentsDistanceHasNoEnd) {
  CoreData::setGameMode(&CoreData::GameModes::Tournament());
  MoveTo(400);
  Step(1);
  EXPECT_FLOAT_EQ(box->realMileage, 400);
}

TEST_F(Telemetry, ATimePointEveryHundredMetresWhileTheLevelStopwatchRuns) {
  // Without the stopwatch the marks pass unrecorded and are not recorded later.
  MoveTo(150);
  Step(1);
  EXPECT_TRUE(Run().RealTimePoint()->empty());
  GlobalTimeCounter::AddStopwatch("LevelStopwatch");
  Step(10);
  EXPECT_TRUE(Run().RealTimePoint()->empty());
  int announced = 0;
  auto sub = Run().RealTimePointWasChanged.Subscribe([&] { ++announced; });
  for (float x : {210.f, 249.f}) {
    MoveTo(x);
    Step(1);
  }
  ASSERT_EQ(Run().RealTimePoint()->size(), 1u);
  EXPECT_NEAR((*Run().RealTimePoint())[0], 10 * kStep, 1e-6) << "the stopwatch at the step the mark was passed";
  EXPECT_EQ(announced, 1);
}

TEST_F(Telemetry, SpeedIsMeasuredFromTheCabinsWay) {
  MoveTo(0);
  Step(1);
  MoveTo(0.1f);  // 0.1 m in one step of 0.02 s: 5 m/s, 18 km/h
  Step(1);
  EXPECT_NEAR(CarBlackBox::exactSpeed(), 18, 0.01);
  EXPECT_NEAR(CarBlackBox::speed(), 18 * kStep, 0.01) << "the smoothed speed follows slowly";
  MoveTo(0.1f, 4);
  Step(1);
  EXPECT_NEAR(CarBlackBox::altitude(), 4, 1e-5);
  EXPECT_NEAR(Run().altitude(), 4, 1e-5);
}

TEST_F(Telemetry, EmptyEnergyEndsTheRaceAndEnergyAgainResumesIt) {
  Run().setEnergyLimit(50);
  Run().setEnergy(0);
  EXPECT_EQ(CoreData::gameState(), GS::fuelEmpty);
  Run().setEnergy(20);
  EXPECT_EQ(CoreData::gameState(), GS::gameRuning);
  // The telemetry leaves the run alone once it is gone.
  Engine::Destroy(cabin);
  Step(1);
  Run().setEnergy(0);
  EXPECT_EQ(CoreData::gameState(), GS::gameRuning);
}

// A rover part's contact with the ground, as the physics reports it.
struct Touch {
  Engine::BoxCollider2D* own;
  Engine::BoxCollider2D* ground;
  Engine::Collision2D Collision() const {
    Engine::Collision2D c;
    c.ownCollider = own;
    c.collider = ground;
    Engine::ContactPoint2D p;
    p.ownCollider = own;
    p.collider = ground;
    c.contacts.push_back(p);
    return c;
  }
};

TEST_F(Telemetry, AFlightCountsFromHalfASecondAfterTheFirstTouch) {
  Engine::GameObject* part = Engine::CreateGameObject("Part");
  part->SetLayer(LayerPresets::PARTS);
  Engine::GameObject* ground = Engine::CreateGameObject("Ground");
  Touch t{part->AddComponent<Engine::BoxCollider2D>(), ground->AddComponent<Engine::BoxCollider2D>()};
  Step(1);
  // No touch yet since the start: nothing is measured.
  Step(40);
  EXPECT_FLOAT_EQ(Run().flightTime(), 0);
  CarBlackBox::UpdateCollision(t.Collision(), 7);
  Step(1);
  EXPECT_FALSE(CarBlackBox::noCollisions());
  // A hop of 0.4 s.
  CarBlackBox::DeleteCollision(7);
  Step(20);
  CarBlackBox::UpdateCollision(t.Collision(), 7);
  Step(1);
  EXPECT_FLOAT_EQ(Run().flightTime(), 0);
  // A flight of 0.6 s.
  CarBlackBox::DeleteCollision(7);
  int inAir = 0;
  auto sub = CarBlackBox::flightTimeWasChanged().Subscribe([&] { ++inAir; });
  Step(30);
  EXPECT_GT(inAir, 0);
  CarBlackBox::UpdateCollision(t.Collision(), 7);
  Step(1);
  EXPECT_NEAR(Run().flightTime(), 0.6f, 1e-5);
  EXPECT_NEAR(Run().totalFlyTime(), 0.6f, 1e-5);
}

// The run's time in the air is the sum of its flights; its flight record is the longest one.
// Flights are given in physics steps of 0.02 s between losing and regaining the ground; each
// lasts its steps rounded to a tenth, and one under half a second does not count.
struct FlightCase {
  const char* name;
  std::vector<int> steps;  // each flight, in steps
  float longest, total;
};

TEST_F(Telemetry, TheTimeInTheAirIsTheSumOfTheFlights) {
  const FlightCase cases[] = {
      {"one flight", {50}, 1.0f, 1.0f},
      {"a long flight, then a shorter one", {50, 30}, 1.0f, 1.6f},
      {"a short flight, then a longer one", {30, 50}, 1.0f, 1.6f},
      {"three flights of half a second", {25, 25, 25}, 0.5f, 1.5f},
      {"hops too short to count between flights", {30, 15, 19, 40}, 0.8f, 1.4f},
      {"only hops", {10, 20}, 0.0f, 0.0f},
  };
  for (const FlightCase& c : cases) {
    SCOPED_TRACE(c.name);
    CoreData::AllLevel().erase(1);  // a level never raced: the run's totals start at 0
    DH2Utill::SetCurrentLevelByMissionId(1);
    Run().setMaxLevelLenght(250);
    Engine::GameObject* part = Engine::CreateGameObject("Part");
    part->SetLayer(LayerPresets::PARTS);
    Engine::GameObject* ground = Engine::CreateGameObject("Ground");
    Touch t{part->AddComponent<Engine::BoxCollider2D>(), ground->AddComponent<Engine::BoxCollider2D>()};
    CarBlackBox::ClearAllStats();
    CarBlackBox::UpdateCollision(t.Collision(), 7);
    Step(2);
    for (int steps : c.steps) {
      CarBlackBox::DeleteCollision(7);
      Step(steps);
      CarBlackBox::UpdateCollision(t.Collision(), 7);
      Step(3);
    }
    EXPECT_NEAR(Run().flightTime(), c.longest, 1e-5);
    EXPECT_NEAR(Run().totalFlyTime(), c.total, 1e-5);
    // The record of the level takes the run's total when the run is saved.
    CoreDataSaver::SaveCurrentLevel();
    EXPECT_NEAR(CoreData::AllLevel().at(1).TotalFlyTime, c.total, 1e-5);
    CarBlackBox::DeleteCollision(7);
    Engine::Destroy(part);
    Engine::Destroy(ground);
    Step(1);
  }
}

TEST_F(Telemetry, APartRestingOnThePilotIsNoTouch) {
  Engine::GameObject* part = Engine::CreateGameObject("Part");
  part->SetLayer(LayerPresets::PARTS);
  Engine::GameObject* pilot = Engine::CreateGameObject("Pilot");
  pilot->SetTag(TagPresets::Hero);
  Touch t{part->AddComponent<Engine::BoxCollider2D>(), pilot->AddComponent<Engine::BoxCollider2D>()};
  Step(1);
  CarBlackBox::UpdateCollision(t.Collision(), 3);
  Step(1);
  EXPECT_FALSE(CarBlackBox::haveOneCollision());
  EXPECT_TRUE(CarBlackBox::collisionsOfParts().empty());
  EXPECT_TRUE(CarBlackBox::noCollisions());
}

// --- checkpoints and the finish --------------------------------------------------------------
class Checkpoints : public GameTest {
 protected:
  CheckPoint* At(float metres) {
    Engine::GameObject* go = Engine::CreateGameObject("CheckPoint");
    auto* cp = go->AddComponent<CheckPoint>();
    Engine::GameObject* area = Engine::CreateGameObject("Area", &go->transform());
    area->transform().SetPosition({metres * 2, cp->yPosCoeff, 0});
    cp->checkpointSettings.gizmoCenter = Engine::Ref(area);
    return cp;
  }
};

TEST_F(Checkpoints, AContinueCostsCrystalsByDistanceAndTries) {
  DH2Utill::SetCurrentLevelByMissionId(5);
  struct Row {
    float metres;
    int tries, coins, crystals;
  };
  const Row rows[] = {{130, 1, 150, 1}, {420, 1, 450, 4}, {420, 2, 900, 7}, {10, 1, 50, 1}, {100, 1, 100, 1}};
  for (const Row& r : rows) {
    CheckPoint* cp = At(r.metres);
    cp->countOfTry = r.tries;
    EXPECT_NEAR(cp->CheckPointDistance(), r.metres, 1e-3);
    EXPECT_EQ(cp->priceOfCheckpoint(), r.coins) << r.metres;
    EXPECT_EQ(cp->PriceInCrystalsOfCheckpoint(), r.crystals) << r.metres;
  }
  DH2Utill::SetCurrentLevelByMissionId(19);
  EXPECT_EQ(At(420)->PriceInCrystalsOfCheckpoint(), 0) << "the tutorial's continues are free";
}

TEST_F(Checkpoints, ACheckpointIsTakenOnceAndOnlyWhileTheRaceRuns) {
  CheckPoint* cp = At(50);
  rt().RunFrames(1, kStep);
  int taken = 0;
  auto sub = CheckPoint::OnCheckpointCompleted().Subscribe([&](CheckPoint* c) {
    EXPECT_EQ(c, cp);
    ++taken;
  });
  for (GS s : {GS::pause, GS::carBuild, GS::pilotDown}) {
    CoreData::setGameState(s);
    cp->TryTake();
  }
  EXPECT_EQ(taken, 0);
  EXPECT_FALSE(cp->wasTriggered);
  CoreData::setGameState(GS::gameRuning);
  cp->TryTake();
  cp->TryTake();
  EXPECT_EQ(taken, 1);
  EXPECT_TRUE(cp->wasTriggered);
}

TEST_F(Checkpoints, TheFinishFlagGivesTheLengthAndFinishesOnce) {
  CoreData::setGameMode(&CoreData::GameModes::Normal());
  DH2Utill::SetCurrentLevelByMissionId(3);
  Engine::GameObject* go = Engine::CreateGameObject("FinishFlag");
  go->transform().SetLocalPosition({840, 0, 0});
  auto* flag = go->AddComponent<Trigger::FinishFlag>();
  rt().RunFrames(1, kStep);
  EXPECT_FLOAT_EQ(CoreData::CurrentLevel().maxLevelLenght(), 420);
  EXPECT_FLOAT_EQ(go->transform().localPosition().z, 1);
  EXPECT_EQ(Trigger::FinishFlag::Instance(), flag);
  EXPECT_TRUE(CoreData::AllLevel().count(3)) << "the planet mode stores the level with its length";
  EXPECT_FLOAT_EQ(CoreData::AllLevel().at(3).MaxLenght, 420);
  // Rolling over the line with empty energy still finishes.
  CoreData::setGameState(GS::gameRuning);
  CoreData::setGameState(GS::fuelEmpty);
  int finishes = 0;
  auto sub = CoreData::GameStateChanged().Subscribe([&] { finishes += CoreData::gameState() == GS::finish; });
  flag->TryFinish();
  EXPECT_EQ(CoreData::gameState(), GS::finish);
  flag->TryFinish();
  EXPECT_EQ(finishes, 1);
}

TEST_F(Checkpoints, NoFinishWithEmptyEnergyWhileADialogIsOpen) {
  Content::RegisterScenes();
  Engine::SceneManager::LoadScene("MenuNew");
  rt().RunFrames(2, kStep);
  SplashController* registry = SplashController::Instance();
  ASSERT_NE(registry, nullptr);
  registry->RegisterOpenedSplash(SplashNames::SplashYesNoMessageBox);
  ASSERT_TRUE(registry->HasOpenedSplases());
  Engine::GameObject* go = Engine::CreateGameObject("FinishFlag");
  auto* flag = go->AddComponent<Trigger::FinishFlag>();
  CoreData::setGameState(GS::gameRuning);
  CoreData::setGameState(GS::fuelEmpty);
  flag->TryFinish();
  EXPECT_EQ(CoreData::gameState(), GS::fuelEmpty);
  EXPECT_FALSE(flag->wasTriggered);
}

// --- screen metrics --------------------------------------------------------------------------
TEST(ScreenMetrics, TheZoomFactorOfAScreen) {
  struct Row {
    float w, h;
    bool boot;
    float zoom;
  };
  // 1024 x 768 takes 1 whatever size came before it (a window resized from 1280 x 720 too).
  const Row rows[] = {{1920, 1080, false, 1.7f}, {1920, 1080, true, 2}, {1280, 720, false, 1.1f},
                      {2048, 1536, false, 2},    {1024, 768, false, 1}, {1024, 768, true, 1},
                      {800, 600, false, 0.5f},   {720, 1280, false, 0.8f}};
  for (const Row& r : rows)
    EXPECT_FLOAT_EQ(CameraController::ZoomFor(r.w, r.h, r.boot), r.zoom) << r.w << "x" << r.h;
}

TEST(ScreenMetrics, AnchorPointsAndSpriteAnchors) {
  using A = DHCameraAnchor::Anchor;
  Engine::Vector3 v{5, 5, 3};
  DHCameraAnchor::SetVector(v, A::MiddleCenter, 20, 10);
  EXPECT_EQ(v, (Engine::Vector3{0, 0, 3}));
  DHCameraAnchor::SetVector(v, A::UpperRight, 20, 10);
  EXPECT_EQ(v, (Engine::Vector3{10, 5, 3}));
  DHCameraAnchor::SetVector(v, A::LowerLeft, 20, 10);
  EXPECT_EQ(v, (Engine::Vector3{-10, -5, 3}));
  Engine::Vector3 same{1, 2, 3};
  DHCameraAnchor::SetVector(same, A::None, 20, 10);
  EXPECT_EQ(same, (Engine::Vector3{1, 2, 3}));
  const A all[] = {A::LowerLeft,  A::LowerCenter,  A::LowerRight, A::MiddleLeft, A::MiddleCenter,
                   A::MiddleRight, A::UpperLeft,    A::UpperCenter, A::UpperRight};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(DHCameraAnchor::ToSpriteAnchor(all[i]), i);
}

class ScreenScene : public GameTest {};

TEST_F(ScreenScene, TheControllerGivesItsCamerasTheZoomAndTheBackgroundTwice) {
  int announced = 0;
  auto sub = CameraConfig::OnCameraZoomFactorChanged().Subscribe([&] { ++announced; });
  auto cam = [](const char* name) { return Engine::CreateGameObject(name)->AddComponent<Engine::Camera>(); };
  Engine::Camera* ui = cam("Main Camera");
  Engine::Camera* bg = cam("BackgroundCamera");
  Engine::FrameLoop::BeginBuild();
  auto* controller = Engine::CreateGameObject("CameraController")->AddComponent<CameraController>();
  controller->allCam = {Engine::Ref(ui), Engine::Ref(bg)};
  Engine::FrameLoop::EndBuild();
  const float zoom = CameraConfig::CameraZoomFactor();
  EXPECT_FLOAT_EQ(zoom, CameraController::ZoomFor(CameraConfig::ScreenWidth(), CameraConfig::ScreenHeight(), false));
  EXPECT_FLOAT_EQ(ui->zoom(), zoom);
  EXPECT_FLOAT_EQ(bg->zoom(), zoom * 2);
  EXPECT_EQ(announced, 1);
  CameraConfig::SetCameraZoomFactor(zoom);
  EXPECT_EQ(announced, 2) << "every set is announced, an unchanged value too";
}

TEST_F(ScreenScene, AnAnchoredObjectSitsAtItsCornerOfTheView) {
  Engine::GameObject* go = Engine::CreateGameObject("Pinned");
  go->transform().SetLocalPosition({3, 3, -2});
  auto* pin = go->AddComponent<DHCameraAnchor>();
  pin->anchor = DHCameraAnchor::Anchor::UpperRight;
  rt().RunFrames(1);
  // Without any camera the reference screen of 960 x 640 pixels is used.
  EXPECT_NEAR(go->transform().localPosition().x, 9.6f, 1e-4);
  EXPECT_NEAR(go->transform().localPosition().y, 6.4f, 1e-4);
  EXPECT_FLOAT_EQ(go->transform().localPosition().z, -2);
}

// --- the race controller's watch -------------------------------------------------------------
class AltitudeWatch : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    controller = Engine::CreateGameObject("GameController")->AddComponent<GameController>();
    rt().RunFrames(1, kStep);
    CoreData::setGameState(GS::gameRuning);
  }
  // Steps outside or inside the band until the state changes or the steps run out.
  int StepsUntilCritical(float altitude, int steps) {
    for (int i = 1; i <= steps; ++i) {
      CarBlackBox::setAltitude(altitude);  // the telemetry's step, which the controller hears
      if (CoreData::gameState() == GS::criticalAltitude) return i;
    }
    return -1;
  }
  GameController* controller = nullptr;
};

TEST_F(AltitudeWatch, TwoSecondsOutsideEndTheRaceAndABoundCountsAsOutside) {
  // The step after the one at which 100 steps of 0.02 s have gathered (in single precision just
  // under 2 s, so one more).
  const int steps = StepsUntilCritical(CarBlackBox::TopCriticalAltitude(), 200);
  EXPECT_GE(steps, 101);
  EXPECT_LE(steps, 102);
}

TEST_F(AltitudeWatch, ComingBackInsideStartsTheCountAgain) {
  EXPECT_EQ(StepsUntilCritical(40, 95), -1);  // 1.9 s above the top
  EXPECT_EQ(StepsUntilCritical(0, 1), -1);    // back inside
  EXPECT_EQ(controller->altitudeTimer, 0);
  EXPECT_GE(StepsUntilCritical(-25, 200), 101);
}

TEST_F(AltitudeWatch, TheWatchCannotEndAFinishedRace) {
  CoreData::setGameState(GS::finish);
  EXPECT_EQ(StepsUntilCritical(-25, 300), -1);
  EXPECT_EQ(CoreData::gameState(), GS::finish);
}

}  // namespace
}  // namespace DH::Testing
