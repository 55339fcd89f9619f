// Speed of the race on the longest level: loading it from its file to the first race frame, and
// one physics step of a running race with a 48-part rover, against the same bodies stepped by
// Box2D alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "box2d_mirror.h"
#include "content/parts/PartContent.h"
#include "content/scenes/LevelFile.h"
#include "content/scenes/LevelScenes.h"
#include "content/scenes/Scenes.h"
#include "core/config/CoreDataAssetLoader.h"
#include "platform/context.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "vehicle/car/CarBlackBox.h"
#include "vehicle/car/CarController.h"
#include "core/state/LevelParam.h"
#include "gameplay/hud/Minimap.h"
#include "gameplay/modes/GameMode.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "ui/util/DH2Utill.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/parts/GamePartData.h"

namespace {

using namespace DH;
using PT = CoreDataShop::PartType;
using GS = CoreData::GameState;
constexpr float kStep = 0.02f;

// The level whose finish is farthest away.
std::string LongestLevel() {
  std::string best;
  float far = -1;
  for (const std::string& name : Content::LevelSceneNames()) {
    std::string error;
    auto f = Content::ReadLevelFile(Content::LevelFilePath(name), error);
    if (f && f->finish > far) {
      far = f->finish;
      best = name;
    }
  }
  return best;
}

int IdOf(const std::string& scene) { return std::stoi(scene.substr(4)); }

// A fresh player with the time service that boot makes, the content tables and the scenes.
void FreshGame() {
  Engine::Runtime::Reset();
  GameContext::Renew();
  Engine::Prefs::OpenInMemory();
  Engine::Clocks::Set(std::make_shared<Engine::ManualClock>());
  Engine::Log::SetConsoleEnabled(false);
  PartContent::FillCatalogue();
  CoreDataAssetLoader::loadPlanetConfigAsset();
  Engine::GameObject* time = Engine::CreateGameObject("GlobalTimeCounter");
  time->AddComponent<GlobalTimeCounter>();
  Engine::DontDestroyOnLoad(time);
  Content::RegisterScenes();
}

// The whole grid around the cabin with parts the catalogue has copies of: four wheels on the
// bottom row, batteries at the ends of rows 1 and 3, frame boxes of several kinds everywhere
// else. 46 parts and the cabin, listed twice: 48 rover entries.
void Design48() {
  const PT boxes[] = {PT::box_base,      PT::box_starterpack, PT::box_carbon,  PT::box_hardy,   PT::box_bigfoot,
                      PT::box_halloween, PT::box_snowmobile,  PT::box_spXmas,  PT::box_xmas_ho, PT::box_xmas_lights,
                      PT::box_skul};
  std::map<PT, int> left;
  for (PT b : boxes) left[b] = CoreDataShop::FindPart(b) ? CoreDataShop::FindPart(b)->CountOfParts() : 0;
  auto nextBox = [&] {
    for (PT b : boxes)
      if (left[b] > 0) {
        --left[b];
        return b;
      }
    return PT::box_base;
  };
  using PS = CoreData::CarConstructor::PartShortInfo;
  auto& zone = CoreData::CarConstructor::ConstructionZone();
  std::map<PT, int> used;
  int batteries = 0;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 10; ++j) {
      PT type;
      if ((i == 2 || i == 3) && (j == 4 || j == 5))
        type = i == 2 ? PT::cabin : PT::Locked;
      else if (i == 0 && j % 3 == 0)
        type = PT::wheel_base;
      else if ((i == 1 || i == 3) && (j == 0 || j == 9))
        type = batteries++ < 3 ? PT::battery_base : PT::battery_starterpack;
      else
        type = nextBox();
      zone[static_cast<size_t>(i)][static_cast<size_t>(j)] = PS(type, 0);
      if (type != PT::cabin && type != PT::Locked) ++used[type];
    }
  for (auto [type, n] : used) GamePartData::UserParts()[type] = n;
  CoreData::CarConstructor::setPreloadedRoverZoneIsClear(false);
  Engine::Prefs::SetInt("FirstRover", 1);
}

// A planet run on the level, as a new player's first race starts by itself; true once running.
bool OpenRace(const std::string& scene) {
  CoreData::setGameMode(&CoreData::GameModes::Normal());
  DH2Utill::SetCurrentLevelByMissionId(IdOf(scene));
  Engine::SceneManager::LoadScene("Game");
  return Engine::Runtime::Get().RunUntil([] { return CoreData::gameState() == GS::gameRuning; }, 300, kStep);
}

// From the level's file to the first frame of the race: the race scene, the level scene built
// from the file, the first rover built on it.
void BM_LevelLoad(benchmark::State& state) {
  const std::string scene = LongestLevel();
  for (auto _ : state) {
    state.PauseTiming();
    FreshGame();
    using PTS = CoreDataShop::PartType;
    GamePartData::UserParts() = {{PTS::box_base, 1}, {PTS::battery_base, 1}, {PTS::wheel_base, 2}};
    state.ResumeTiming();
    if (!OpenRace(scene)) state.SkipWithError("the race did not start");
  }
  state.SetLabel(scene);
  Engine::Runtime::Reset();
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond);

// The 48-part rover running on the longest level with forward held; false when it did not start.
bool StartRace48() {
  FreshGame();
  Design48();
  if (!OpenRace(LongestLevel())) return false;
  CarController::ClickBtnForwardEvent().Raise(true);
  Engine::Runtime::Get().RunFrames(30, kStep);
  return CoreData::gameState() == GS::gameRuning;
}

void ReportTimes(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  double sum = 0;
  for (double v : ms) sum += v;
  std::sort(ms.begin(), ms.end());
  const size_t k = std::min(ms.size() - 1, static_cast<size_t>(std::ceil(0.99 * static_cast<double>(ms.size()))) - 1);
  state.counters["mean_ms"] = sum / static_cast<double>(ms.size());
  state.counters["p99_ms"] = ms[k];
  // The cabin stands in the list once per cell: the figure counts each part once.
  const auto parts = Engine::Live(CarElement::RoverImpact::AllRoverParts());
  state.counters["parts"] = static_cast<double>(std::set<const void*>(parts.begin(), parts.end()).size());
  state.counters["bodies"] = static_cast<double>(Engine::Runtime::Get().FindObjectsOfType<Engine::Rigidbody2D>().size());
  state.counters["mileage_m"] = CoreData::CurrentLevel().mileage();
  int components = 0, active = 0;
  Engine::Runtime::Get().ForEachComponent([&](Engine::Component*) { ++components; }, true);
  Engine::Runtime::Get().ForEachComponent([&](Engine::Component*) { ++active; }, false);
  state.counters["components"] = components;
  state.counters["active_components"] = active;
  state.counters["objects"] = static_cast<double>(Engine::Runtime::Get().ObjectCount());
}

template <class StepFn, class StartFn>
void TimeSteps(benchmark::State& state, StartFn start, StepFn step) {
  if (!start()) {
    state.SkipWithError("the race did not start");
    return;
  }
  std::vector<double> ms;
  ms.reserve(4096);
  int steps = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    step();
    const auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (++steps == 600) {
      state.PauseTiming();
      ReportTimes(state, ms);
      start();
      steps = 0;
      state.ResumeTiming();
    }
  }
  ReportTimes(state, ms);
  Engine::Runtime::Reset();
}

// One physics step of the running race: the race controller, the telemetry, the part physics,
// the world step and the frame around them.
void BM_RaceStep48(benchmark::State& state) {
  TimeSteps(state, StartRace48, [] { Engine::Runtime::Get().Frame(kStep); });
}
BENCHMARK(BM_RaceStep48)->Unit(benchmark::kMillisecond);

// One whole race frame as a player sees it at 60 frames a second: the race logic, the physics
// steps that fall due, the camera, the backgrounds, the instruments and pop-ups, and the drawing
// of the frame at 1280 x 720 on the software target, finished.
void BM_RaceFrame720p(benchmark::State& state) {
  std::unique_ptr<Engine::Renderer> target = Engine::Renderer::CreateSoftware(1280, 720);
  auto start = [&] {
    // The renderer is in place while the race scene loads, so the minimap renders its picture of
    // the level as in the game and every frame draws its window.
    Engine::Renderer::SetCurrent(target.get());
    const bool ok = StartRace48();
    Engine::Renderer::SetCurrent(target.get());
    Engine::SceneRenderer::Install();
    // The width of the minimap's picture: 0 would mean the frames were timed without it.
    const DH::Minimap* minimap = Engine::Runtime::Get().FindObjectOfType<DH::Minimap>();
    state.counters["minimap_px"] = minimap && minimap->picture() ? minimap->picture()->width() : 0;
    return ok;
  };
  Engine::Renderer* r = target.get();
  TimeSteps(state, start, [r] {
    Engine::Runtime::Get().Frame(1.f / 60.f);
    r->Flush();
  });
  state.counters["draws"] = static_cast<double>(r->stats().drawsLastFrame);
  Engine::SceneRenderer::Uninstall();
  Engine::Renderer::SetCurrent(nullptr);
}
BENCHMARK(BM_RaceFrame720p)->Unit(benchmark::kMillisecond);

// The anchor of BM_RaceStep48: a Box2D copy of the same race's world (the level's ground, the
// 48-part rover's bodies, welds and wheel joints), stepped by Box2D alone with the wheels' motor
// law, so the rover drives on as in the race. Run it in the same run as BM_RaceStep48.
std::unique_ptr<Bench::RawRover> g_raceRaw;
void BM_Box2DRaceStep48(benchmark::State& state) {
  std::vector<double> ms;
  float startX = 0;
  auto start = [&] {
    g_raceRaw.reset();
    if (!StartRace48()) return false;
    g_raceRaw = Bench::MirrorWorld();
    startX = g_raceRaw->cabin ? g_raceRaw->cabin->GetPosition().x : 0.f;
    Engine::Runtime::Reset();  // the game is gone: only the copy steps
    return true;
  };
  if (!start()) {
    state.SkipWithError("the race did not start");
    return;
  }
  int steps = 0;
  double moved = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Bench::StepRaw(*g_raceRaw);
    const auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (++steps == 600) {
      state.PauseTiming();
      if (g_raceRaw->cabin) moved = (g_raceRaw->cabin->GetPosition().x - startX) / 2;  // metres: 2 units each
      start();
      steps = 0;
      state.ResumeTiming();
    }
  }
  if (!ms.empty()) {
    double sum = 0;
    for (double v : ms) sum += v;
    std::sort(ms.begin(), ms.end());
    state.counters["mean_ms"] = sum / static_cast<double>(ms.size());
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(ms.size())))];
  }
  state.counters["bodies"] = g_raceRaw ? static_cast<double>(g_raceRaw->world->GetBodyCount()) : 0;
  state.counters["wheels"] = g_raceRaw ? static_cast<double>(g_raceRaw->wheels.size()) : 0;
  state.counters["run_m"] = moved;
  g_raceRaw.reset();
}
BENCHMARK(BM_Box2DRaceStep48)->Unit(benchmark::kMillisecond);

}  // namespace
