// Speed of the driving rover: one fixed step of the starter rover on the test track.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "box2d_mirror.h"
#include "content/parts/PartContent.h"
#include "content/scenes/TestTrack.h"
#include "platform/context.h"
#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "vehicle/car/CarBlackBox.h"
#include "vehicle/car/CarController.h"
#include "gameplay/controller/GameController.h"
#include "core/state/LevelParam.h"
#include "platform/frame_loop.h"
#include "platform/physics2d.h"
#include "platform/physics2d_world.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "vehicle/builder/RoverBuilder.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/parts/GamePartData.h"
#include "vehicle/physics/PartPhysics.h"
#include "vehicle/physics/PartSPhKinds.h"
#include "vehicle/physics/PartSPhWheel.h"

namespace {

using namespace DH;
using namespace DH::CarElement;

constexpr float kStep = 0.02f;

void ResetRace() {
  Engine::FrameLoop::Reset();
  Engine::Prefs::OpenInMemory();
  GameContext::Renew();
}

// The starter rover on the test track with forward held, as the rover tests drive it.
void StartDriving() {
  ResetRace();
  Content::TestTrack::Register();
  Engine::SceneManager::LoadScene(Content::TestTrack::kSceneName);
  Engine::FrameLoop rt;
  rt.RunFrames(1, kStep);
  auto* model = rt.FindObjectOfType<RoverDataModel>();
  model->CreateAllCells();
  model->SetCabinPosition();
  model->PlaceFirstRover();
  GameController::GameIsRunning().Raise();
  rt.RunFrames(30, kStep);
  CarController::ClickBtnForwardEvent().Raise(true);
}

void BM_RoverStep(benchmark::State& state) {
  StartDriving();
  Engine::FrameLoop rt;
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

// --- a rover of 48 parts on a ground chain of 2,000 vertices --------------------------------

using PT = CoreDataShop::PartType;

// The whole grid around the cabin: four wheels on the bottom row, batteries at the ends of rows
// 1 and 3, boxes everywhere else. 46 parts and the cabin, listed twice: 48 rover entries.
void PlaceFullRover(RoverDataModel& model) {
  auto put = [&](int i, int j, PT type) { model.GetPartSlot(i, j)->SetType(type, model.GetPartSideConnectors(type), 0, false); };
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 10; ++j) {
      if ((i == 2 || i == 3) && (j == 4 || j == 5)) continue;  // the cabin
      PT type = PT::box_base;
      if (i == 0 && j % 3 == 0) type = PT::wheel_base;
      if ((i == 1 || i == 3) && (j == 0 || j == 9)) type = PT::battery_base;
      put(i, j, type);
    }
}

// Gentle hills, a point every half unit.
void LayLongGround() {
  Engine::FrameLoop rt;
  auto edges = rt.FindObjectsOfType<Engine::EdgeCollider2D>();
  std::vector<Engine::Vector2> line;
  line.reserve(2000);
  for (int k = 0; k < 2000; ++k) {
    const float x = -60.f + k * 0.5f;
    line.push_back({x, 0.6f * std::sin(x * 0.05f) + 0.15f * std::sin(x * 0.21f) - 1.f});
  }
  edges.front()->SetPoints(line);
}

void StartDriving48() {
  ResetRace();
  Content::TestTrack::Register();
  Engine::SceneManager::LoadScene(Content::TestTrack::kSceneName);
  Engine::FrameLoop rt;
  rt.RunFrames(1, kStep);
  LayLongGround();
  auto* model = rt.FindObjectOfType<RoverDataModel>();
  model->CreateAllCells();
  model->SetCabinPosition();
  PlaceFullRover(*model);
  GameController::GameIsRunning().Raise();
  CoreData::setGameState(CoreData::GameState::gameRuning);
  CoreData::CurrentLevel().setEnergyLimit(1e6f);
  CoreData::CurrentLevel().setEnergyRealLimit(1e6f);
  CoreData::CurrentLevel().setEnergy(1e6f);
  rt.RunFrames(30, kStep);
  CarController::ClickBtnForwardEvent().Raise(true);
  rt.RunFrames(1, kStep);
}

// Mean and 99th percentile of the measured step times, in milliseconds.
void ReportTimes(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  double sum = 0;
  for (double v : ms) sum += v;
  std::sort(ms.begin(), ms.end());
  const size_t k = std::min(ms.size() - 1, static_cast<size_t>(std::ceil(0.99 * static_cast<double>(ms.size()))) - 1);
  state.counters["mean_ms"] = sum / static_cast<double>(ms.size());
  state.counters["p99_ms"] = ms[k];
}

// Times each step apart; starts again every 400 steps, before the rover runs off the chain, and
// reports how far the cabin got in a whole run on average (the rover drove, in one piece).
template <class StepFn, class StartFn, class XFn>
void TimeSteps(benchmark::State& state, StartFn start, StepFn step, XFn cabinX) {
  start();
  std::vector<double> ms;
  ms.reserve(4096);
  int steps = 0, runs = 0;
  double travelled = 0;
  float startX = cabinX();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    step();
    const auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (++steps == 400) {
      state.PauseTiming();
      travelled += cabinX() - startX;
      ++runs;
      start();
      startX = cabinX();
      steps = 0;
      state.ResumeTiming();
    }
  }
  ReportTimes(state, ms);
  if (runs > 0) state.counters["run_dx"] = travelled / runs;
}

float GameCabinX() {
  auto* cabin = CarBlackBox::roverRigidbody2D().get();
  return cabin ? cabin->position().x : 0.f;
}

// One fixed step of the game: part physics, the world step and the frame around it.
void BM_RoverStep48(benchmark::State& state) {
  TimeSteps(state, StartDriving48, [] { Engine::FrameLoop::Frame(kStep); }, GameCabinX);
  // The cabin stands in the list once per cell: the figure counts each part once.
  const auto parts = Engine::Live(RoverImpact::AllRoverParts());
  state.counters["parts"] = static_cast<double>(std::set<const void*>(parts.begin(), parts.end()).size());
  Engine::FrameLoop rt;
  state.counters["bodies"] = static_cast<double>(rt.FindObjectsOfType<Engine::Rigidbody2D>().size());
  // Welds still holding at the end of the last run.
  state.counters["welds"] = static_cast<double>(rt.FindObjectsOfType<Engine::FixedJoint2D>().size());
  ResetRace();
}
BENCHMARK(BM_RoverStep48)->Unit(benchmark::kMillisecond);

// --- the anchor: the same bodies and joints in Box2D alone (box2d_mirror.h) ----------------

using Bench::MirrorWorld;
using Bench::RawRover;
using Bench::StepRaw;

std::unique_ptr<RawRover> g_raw;

void StartBox2DOnly48() {
  StartDriving48();
  g_raw = MirrorWorld();
  ResetRace();  // the game is gone: only the copy steps
}

void BM_Box2DStep48(benchmark::State& state) {
  TimeSteps(state, StartBox2DOnly48, [] { StepRaw(*g_raw); },
            [] { return g_raw && g_raw->cabin ? g_raw->cabin->GetPosition().x : 0.f; });
  state.counters["wheels"] = static_cast<double>(g_raw->wheels.size());
  state.counters["bodies"] = static_cast<double>(g_raw->world->GetBodyCount());
  state.counters["welds"] = static_cast<double>(g_raw->world->GetJointCount()) - static_cast<double>(g_raw->wheels.size());
  g_raw.reset();
}
BENCHMARK(BM_Box2DStep48)->Unit(benchmark::kMillisecond);

}  // namespace
