#pragma once
// A race scene on the test track with an empty grid around the cabin: tests place parts, build
// the rover and watch what the damage bookkeeping does.
#include "content/scenes/TestTrack.h"
#include "gameplay/controller/GameController.h"
#include "platform/scenes.h"
#include "tests/support/GameFixture.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/model/RoverDataModel.h"
#include "vehicle/parts/Part.h"
#include "vehicle/physics/PartSpecialPhysics.h"

namespace DH::Testing {

class RoverTrackTest : public GameTest {
 protected:
  static constexpr float kStep = 0.02f;
  void SetUp() override {
    GameTest::SetUp();
    Content::TestTrack::Register();
    Engine::SceneManager::LoadScene(Content::TestTrack::kSceneName);
    rt().RunFrames(1, kStep);
    model = rt().FindObjectOfType<RoverDataModel>();
    impact = rt().FindObjectOfType<CarElement::RoverImpact>();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(impact, nullptr);
    model->CreateAllCells();
    model->SetCabinPosition();
  }
  void Place(int i, int j, CoreDataShop::PartType type, float rotation = 0) {
    model->GetPartSlot(i, j)->SetType(type, model->GetPartSideConnectors(type), rotation, false);
  }
  void Build() { GameController::GameIsRunning().Raise(); }
  Part* At(int i, int j) const { return impact->GetRoverPart(i, j); }
  static bool On(const Part* p) { return p && p->properties.SpecialPhysics->PartIsEnable(); }

  RoverDataModel* model = nullptr;
  CarElement::RoverImpact* impact = nullptr;
};

}  // namespace DH::Testing
