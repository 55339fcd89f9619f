// The race view in the real race scene: the planet camera that follows the pilot and zooms out
// with speed, its flights to a fixed point and back, and the pilot's head that ends the run when
// it meets the world but never when it meets the rover.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ui/util/CameraConfig.h"
#include "gameplay/camera/GlobalCam.h"
#include "gameplay/pilot/Head.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "tests/support/RaceFixture.h"
#include "ui/presets/Presets.h"
#include "vehicle/physics/PartPhysics.h"

namespace DH::Testing {
namespace {

class RaceView : public RaceTest {
 protected:
  void StartTutorial() {
    GiveStarterParts();
    OpenRace(19, true);
    ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  }
  static Engine::Camera* PlanetCamera() {
    GlobalCam* g = GlobalCam::instance();
    return g ? g->planetCamera.get() : nullptr;
  }
  static Head* PilotHead() { return Engine::FrameLoop::FindObjectOfType<Head>(); }
};

// The zoom target of the speed, as the camera rig computes it.
TEST_F(RaceView, TheZoomTargetFallsWithSpeedEitherWayAndHoversAboveItsFloor) {
  StartTutorial();
  GlobalCam* cam = GlobalCam::instance();
  ASSERT_NE(cam, nullptr);
  struct Case {
    float sceneZoom, currentZoom, speed, target;
  };
  for (const Case& c : {Case{1, 1, 0, 1}, Case{1, 1, 25, 0.7f}, Case{1, 1, 80, 0.4f}, Case{1, 1, -80, 0.4f},
                        Case{0.5f, 0.5f, 80, -0.1f}, Case{0.5f, 0.39f, 80, 0.41f}}) {
    CameraConfig::SetCameraZoomFactor(c.sceneZoom);
    EXPECT_NEAR(cam->ZoomTarget(c.currentZoom, c.speed), c.target, 1e-5f)
        << "scene " << c.sceneZoom << ", at " << c.currentZoom << ", " << c.speed << " km/h";
  }
}

TEST_F(RaceView, TheCameraFollowsThePilotAndZoomsOutAsTheRoverSpeedsUp) {
  StartTutorial();
  Engine::Camera* cam = PlanetCamera();
  ASSERT_NE(cam, nullptr);
  Head* head = PilotHead();
  ASSERT_NE(head, nullptr);
  Run(30);
  const float atRest = cam->zoom();
  // Near the full scene zoom: the rover still rolls a little after its drop onto the ground.
  EXPECT_NEAR(atRest, CameraConfig::CameraZoomFactor(), 0.1f) << "the full scene zoom at rest";
  // The rover takes a part of the screen, not the whole of it: at rest the view is much wider.
  const Engine::RectF view = cam->View().WorldRect();
  EXPECT_GT(view.width, 3.0f * 4 * 2.56f) << "a rover of four cells takes at most a third of the width";
  HoldForward(true);
  Run(250);
  ASSERT_GT(std::fabs(CarBlackBox::speed()), 20) << "the rover is under way";
  EXPECT_LT(cam->zoom(), atRest - 0.15f) << "faster is further out";
  const Engine::Vector3 h = head->transform().position(), c = cam->transform().position();
  EXPECT_NEAR(c.x, h.x + 5, 1.5f) << "2.5 m ahead of the pilot";
  EXPECT_NEAR(c.y, h.y, 1.5f);
  // The pilot stays on screen.
  EXPECT_TRUE(cam->View().WorldRect().Contains({h.x, h.y}));
}

TEST_F(RaceView, AFlightHoldsTheCameraOffThePilotAndItsReturnGivesTheZoomBack) {
  StartTutorial();
  Engine::Camera* cam = PlanetCamera();
  GlobalCam* rig = GlobalCam::instance();
  ASSERT_TRUE(cam && rig);
  HoldForward(true);
  Run(60);
  const Engine::Vector3 start = cam->transform().position();
  GlobalCam::SetCameraPositionWithAnimation(start.x - 40, start.y + 10, 1.2f, 1.0f, Engine::Ease::Linear);
  EXPECT_FALSE(rig->zoomBySpeedEnable()) << "a flight with its own zoom stops the zoom by speed";
  Run(25);
  const Engine::Vector3 half = cam->transform().position();
  EXPECT_NEAR(half.x, start.x - 20, 2.0f) << "halfway there, whatever the pilot does";
  Run(24);
  EXPECT_NEAR(cam->transform().position().x, start.x - 40, 2.0f) << "there at the end of the flight";
  EXPECT_NEAR(cam->zoom(), 1.2f, 0.03f);
  // A second flight with a zoom of its own while the zoom by speed is off keeps the zoom.
  GlobalCam::SetCameraPositionWithAnimation(start.x - 30, start.y, 2.0f, 0.2f, Engine::Ease::Linear);
  Run(15);
  EXPECT_NEAR(cam->zoom(), 1.2f, 0.02f);
  // The way back to the pilot with zoom -1: the zoom follows the speed again, and after the
  // flight the camera chases the pilot's point again.
  GlobalCam::SetCameraPositionWithAnimation([] { return GlobalCam::CameraPosition(); }, -1, 0.3f, Engine::Ease::Linear);
  EXPECT_TRUE(rig->zoomBySpeedEnable());
  Run(40);
  const Engine::Vector2 target = GlobalCam::CameraPosition();
  EXPECT_NEAR(cam->transform().position().x, target.x, 1.5f);
}

// The pilot's head: the ground ends the run once the roof is gone; the rover's own parts, sensing
// shapes and the intact roof never do.
TEST_F(RaceView, TheHeadEndsTheRunOnTheGroundOnlyWithoutTheRoof) {
  StartTutorial();
  Head* head = PilotHead();
  ASSERT_NE(head, nullptr);
  Engine::GameObject* groundObject = Engine::FindGameObject("Ground1");
  ASSERT_NE(groundObject, nullptr);
  auto* ground = groundObject->GetComponent<Engine::Collider2D>();
  ASSERT_NE(ground, nullptr);

  Engine::GameObject* part = Engine::CreateGameObject("SomePart");
  part->SetLayer(LayerPresets::PARTS);
  auto* partShape = part->AddComponent<Engine::BoxCollider2D>();
  Engine::GameObject* zone = Engine::CreateGameObject("SomeZone");
  auto* zoneShape = zone->AddComponent<Engine::BoxCollider2D>();
  zoneShape->SetIsTrigger(true);

  ::RoofJoint::SetEnableRoofJoint(true);
  head->OnTriggerEnter2D(ground);
  EXPECT_EQ(CoreData::gameState(), GS::gameRuning) << "the roof is over his head";
  ::RoofJoint::SetEnableRoofJoint(false);
  head->OnTriggerEnter2D(partShape);
  head->OnTriggerEnter2D(zoneShape);
  EXPECT_EQ(CoreData::gameState(), GS::gameRuning) << "his own rover and a zone are no hit";
  head->OnTriggerEnter2D(ground);
  EXPECT_EQ(CoreData::gameState(), GS::pilotDown);
  ASSERT_TRUE(head->BrokenHead);
  EXPECT_TRUE(head->BrokenHead->activeSelf()) << "the broken helmet shows";
  EXPECT_TRUE(head->headHitFxAlreadyPlayed);
}

}  // namespace
}  // namespace DH::Testing
