// Speed of the generated level: laying the first 12 regions of a seed's track (the draw, and the
// regions' ground, loot and hazards placed edge to edge, from templates read once), and loading
// the level scene itself, which makes the start region and the 20 regions after it as objects.
#include <benchmark/benchmark.h>

#include "content/parts/PartContent.h"
#include "content/scenes/ProceduralLevel.h"
#include "content/scenes/Scenes.h"
#include "core/config/CoreDataAssetLoader.h"
#include "gameplay/level/LevelConstructor.h"
#include "platform/context.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scenes.h"

namespace {

using namespace DH;

void BM_ProceduralLay12(benchmark::State& state) {
  Engine::Log::SetConsoleEnabled(false);
  const Content::ProceduralScene scene = Content::ReadProceduralScene(false);
  if (!scene.refusal.empty()) {
    state.SkipWithError(scene.refusal.c_str());
    return;
  }
  std::int32_t seed = 1235;
  size_t points = 0;
  for (auto _ : state) {
    std::string error;
    auto laid = Content::LayProceduralLevel(scene, seed++, 12, error);
    if (!laid) {
      state.SkipWithError(error.c_str());
      return;
    }
    points += laid->file.ground.front().points.size();
    benchmark::DoNotOptimize(laid);
  }
  state.counters["points"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProceduralLay12)->Unit(benchmark::kMicrosecond);

// The level scene alone, from its files to its objects: the region files read and checked, the
// templates, the start region and the 20 copies the constructor makes when it is created.
void BM_ProceduralSceneLoad(benchmark::State& state) {
  std::int32_t seed = 1235;
  for (auto _ : state) {
    state.PauseTiming();
    Engine::Runtime::Reset();
    GameContext::Renew();
    Engine::Prefs::OpenInMemory();
    Engine::Log::SetConsoleEnabled(false);
    PartContent::FillCatalogue();
    CoreDataAssetLoader::loadPlanetConfigAsset();
    Content::RegisterScenes();
    LevelConstructor::seed() = seed++;
    state.ResumeTiming();
    Engine::SceneManager::LoadScene(Content::kProceduralScene);
    Engine::Runtime::Get().Frame(0.02f);
    if (!Engine::FindObjectOfType<LevelConstructor>()) state.SkipWithError("the level did not load");
  }
  Engine::Runtime::Reset();
}
BENCHMARK(BM_ProceduralSceneLoad)->Unit(benchmark::kMillisecond);

}  // namespace
