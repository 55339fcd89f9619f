// One frame of the main menu at 1280 x 720 with the planet carousel moving: the scene as the
// game builds it (pages, currency bar, carousel with its cards, texts and buttons), the cards'
// fade and scale by their place on screen, the visible window, and drawing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/ScrollSweep.h"
#include "content/audio/AudioContent.h"
#include "content/scenes/Scenes.h"
#include "core/boot/SceneSwitcher.h"
#include "core/config/CoreDataConfigLoader.h"
#include "platform/context.h"
#include "core/profile/CoreDataLoader.h"
#include "core/state/CoreData.h"
#include "core/state/LevelData.h"
#include "menu/MainMenuCarousel.h"
#include "platform/frame_loop.h"
#include "platform/localization.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scenes.h"
#include "platform/scroll.h"
#include "platform/time.h"
#include "services/AudioManager.h"
#include "ui/presets/AnimationPresets.h"

using namespace Engine;

namespace {

void BM_MenuFrame720p(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  FrameLoop::Reset();
  DH::GameContext::Renew();
  Localization::ResetForTests();
  Prefs::OpenInMemory();
  Clocks::Set(std::make_shared<ManualClock>());
  auto renderer = Renderer::CreateSoftware(1280, 720);
  Renderer::SetCurrent(renderer.get());
  SceneRenderer::Install();
  DH::Content::RegisterScenes();
  DH::CoreDataConfigLoader::requestStarter() = [] { return false; };  // no download from the menu
  DH::CoreDataLoader::LoadContentFromAsset();
  DH::CoreDataLoader::LoadAllData();
  // A player who has raced: the first planets are open, nothing left to unlock.
  for (int id : {19, 1}) DH::CoreData::AllLevel()[id] = DH::LevelData(id, true, true);
  DH::AudioManager::InitAudio(DH::Content::AudioManagerTemplate());
  CreateGameObject("AnimationPresets")->AddComponent<DH::AnimationPresets>();
  SceneManager::LoadScene("MenuNew");
  FrameLoop::RunFrames(120);
  auto* carousel = DH2::NewMainMenuPlaneGenerator::Instance();
  ScrollableArea* area = carousel ? carousel->scroll.get() : nullptr;
  if (!area) {
    state.SkipWithError("the menu has no carousel");
    return;
  }
  DH::Bench::ScrollSweep sweep{0, 0.004f};  // a card about every 4 frames across 17 planets
  for (auto _ : state) {
    area->SetValue(sweep.Next());
    FrameLoop::Frame(1.0f / 60);
  }
  state.counters["cards"] = carousel->numberOfPlanes();
  state.counters["draws"] = static_cast<double>(renderer->stats().drawsLastFrame);
  SceneRenderer::Uninstall();
  FrameLoop::Reset();
  Clocks::Reset();
}
BENCHMARK(BM_MenuFrame720p)->Unit(benchmark::kMillisecond);

}  // namespace
