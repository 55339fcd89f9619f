// Speed of the driving rover: one fixed step of the starter rover on the test track.
#include <benchmark/benchmark.h>

#include "content/parts/PartContent.h"
#include "content/scenes/TestTrack.h"
#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "gameplay/car/CarBlackBox.h"
#include "gameplay/car/CarController.h"
#include "gameplay/controller/GameController.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "vehicle/builder/RoverBuilder.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/parts/GamePartData.h"
#include "vehicle/physics/PartPhysics.h"
#include "vehicle/physics/PartSPhKinds.h"

namespace {

using namespace DH;
using namespace DH::CarElement;

constexpr float kStep = 0.02f;

void ResetRace() {
  Engine::Runtime::Reset();
  Engine::Prefs::OpenInMemory();
  CoreData::ResetForTests();
  CoreDataShop::ResetForTests();
  GamePartData::ResetForTests();
  PartContent::ResetForTests();
  Connector::ResetForTests();
  GameController::ResetForTests();
  CarController::ResetForTests();
  CarBlackBox::ResetForTests();
  RoverImpact::ResetForTests();
  RoverBuilder::ResetForTests();
  ResetPartPhysicsForTests();
}

// The starter rover on the test track with forward held, as the rover tests drive it.
void StartDriving() {
  ResetRace();
  Content::TestTrack::Register();
  Engine::SceneManager::LoadScene(Content::TestTrack::kSceneName);
  auto& rt = Engine::Runtime::Get();
  rt.RunFrames(1, kStep);
  auto* model = rt.FindObjectOfType<RoverDataModel>();
  model->CreateAllCells();
  model->SetCabinPosition();
  model->PlaceFirstRover();
  GameController::GameIsRunning.Raise();
  rt.RunFrames(30, kStep);
  CarController::ClickBtnForwardEvent.Raise(true);
}

void BM_RoverStep(benchmark::State& state) {
  StartDriving();
  auto& rt = Engine::Runtime::Get();
  int steps = 0;
  for (auto _ : state) {
    rt.Frame(kStep);  // one fixed step and the frame around it
    if (++steps == 600) {  // far along the plateau: start again from the line
      state.PauseTiming();
      StartDriving();
      steps = 0;
      state.ResumeTiming();
    }
  }
  ResetRace();
}
BENCHMARK(BM_RoverStep);

}  // namespace
