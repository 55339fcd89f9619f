/*
 * Drives a rover along the test track with forward held and prints its state instead of asserting;
 * it skips unless DEBUG_ROVER is set. The scene runs one frame before its objects are looked up,
 * then the rover is built and the handlers that print breakages are subscribed. Environment
 * overrides go into the level and wheel values before 50 settling frames, so they hold from the
 * start of the drive.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include "content/scenes/TestTrack.h"
#include "gameplay/level/LevelParam.h"
#include "tests/support/GameFixture.h"
#include "vehicle/physics/PartSPhKinds.h"
using namespace DH;
using namespace DH::CarElement;
TEST(DebugRover, Trace) {
  if (!getenv("DEBUG_ROVER")) GTEST_SKIP();
  Testing::ResetGame();
  Content::TestTrack::Register();
  Engine::SceneManager::LoadScene(Content::TestTrack::kSceneName);
  auto& rt = Engine::Runtime::Get();
  rt.RunFrames(1, 0.02f);
  auto* model = rt.FindObjectOfType<RoverDataModel>();
  model->CreateAllCells(); model->SetCabinPosition(); model->PlaceFirstRover();
  Connector::PartWasBroken.Add([](Part* p) { std::printf("PART BROKEN %d frame %lld\n", p->id, (long long)Engine::Time::frameCount()); });
  Connector::JointWasBroken.Add([](Part* p) { std::printf("JOINT BROKEN %d frame %lld\n", p->id, (long long)Engine::Time::frameCount()); });
  Destroible::DestroyShockAbsorption.Add([](float m) { if (m > 30) std::printf("shock %.1f frame %lld\n", m, (long long)Engine::Time::frameCount()); });
  GameController::GameIsRunning.Raise();
  if (getenv("ENERGY")) CoreData::CurrentLevel().setEnergy(atof(getenv("ENERGY")));
  auto* impact = rt.FindObjectOfType<RoverImpact>();
  // The cast gives null for a part of another kind, so the overrides reach just the PartSPhWheel
  // parts.
  for (Part* p : RoverImpact::AllRoverParts) if (auto* w = dynamic_cast<PartSPhWheel*>(p->properties.SpecialPhysics)) {
    if (getenv("TORQUE")) w->partSPrWheel->properties.maxTorque = atof(getenv("TORQUE"));
    if (getenv("RPM")) w->partSPrWheel->properties.maxRPM = atof(getenv("RPM"));
    if (getenv("ACC")) w->partSPrWheel->properties.acceleration = atof(getenv("ACC"));
    if (getenv("NARROW")) { auto& sp = w->partSPrWheel->suspensionProperties; sp.top_wheel_position = 0.2f; sp.bottom_wheel_position = -0.2f; sp.free_wheel_zone_top = 0.05f; sp.free_wheel_zone_bottom = -0.05f; sp.max_spring = 5; }
  }
  if (getenv("NOGYRO")) dynamic_cast<PartSPhCabin*>(impact->GetRoverPart(2,4)->properties.SpecialPhysics)->partSPrCabin->EnableSPhGiro = false;
  rt.RunFrames(50, 0.02f);
  CarController::ClickBtnForwardEvent.Raise(true);
  int n = getenv("FRAMES") ? atoi(getenv("FRAMES")) : 1500;
  for (int k = 0; k < n; ++k) {
    rt.RunFrames(1, 0.02f);
    // At 0.02 s a frame, one line in 50 frames is one per simulated second: the default 1500
    // frames print 30 lines, from k=0 to k=1450.
    if (k % 50) continue;
    Part* c = impact->GetRoverPart(2, 4);
    auto p = c->transform().position();
    std::printf("k=%d x=%.2f y=%.2f rot=%.1f e=%.1f v=%.1f\n", k, p.x, p.y, c->transform().rotation(), CoreData::CurrentLevel().energy(), CarBlackBox::exactSpeed);
  }
}
