// One frame of the roulette page at 1280 x 720 with the wheel turning and both lamp rings running:
// the menu scene as the game builds it, the camera on the roulette page, drawing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "content/audio/AudioContent.h"
#include "content/scenes/Scenes.h"
#include "core/config/CoreDataConfigLoader.h"
#include "core/profile/CoreDataLoader.h"
#include "core/state/CoreData.h"
#include "core/state/LevelData.h"
#include "minigames/roulette/MiniGames.h"
#include "platform/context.h"
#include "platform/frame_loop.h"
#include "platform/localization.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scenes.h"
#include "platform/time.h"
#include "services/AudioManager.h"
#include "ui/pages/PageController.h"
#include "ui/presets/AnimationPresets.h"

using namespace Engine;

namespace {

// Scene setup and warm-up run once per call, ahead of the timed loop, so the reported time covers
// only the wheel turn and the frame.
void BM_RouletteFrame720p(benchmark::State& state) {
  // The last argument 0 keeps a driver already set in the environment.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  FrameLoop::Reset();
  DH::GameContext::Renew();
  Localization::ResetForTests();
  Prefs::OpenInMemory();
  Clocks::Set(std::make_shared<ManualClock>());
  auto renderer = Renderer::CreateSoftware(1280, 720);
  // Only a raw pointer is handed over; the local unique_ptr keeps ownership, so the renderer must
  // outlive every frame run below.
  Renderer::SetCurrent(renderer.get());
  SceneRenderer::Install();
  DH::Content::RegisterScenes();
  DH::CoreDataConfigLoader::requestStarter() = [] { return false; };
  DH::CoreDataLoader::LoadContentFromAsset();
  DH::CoreDataLoader::LoadAllData();
  for (int id : {19, 1}) DH::CoreData::AllLevel()[id] = DH::LevelData(id, true, true);
  DH::AudioManager::InitAudio(DH::Content::AudioManagerTemplate());
  CreateGameObject("AnimationPresets")->AddComponent<DH::AnimationPresets>();
  SceneManager::LoadScene("MenuNew");
  FrameLoop::RunFrames(120);
  DH::CoreData::setSpinsAvailable(3);
  DH2::PageController::MoveToPageFunc(DH2::Pages::Get(DH2::Pages::Id::MiniGamesRoulette));
  FrameLoop::RunFrames(90);
  DH::MiniGame::MiniGames* roulette = DH::MiniGame::MiniGames::instance();
  Transform* wheel = roulette ? roulette->spinningPart.get() : nullptr;
  // A missing instance also leaves wheel null, so the short circuit keeps status() from being
  // called through a null pointer.
  if (!wheel || roulette->status() != DH::MiniGame::MiniGames::Statuses::Ready) {
    state.SkipWithError("the roulette page is not ready to spin");
    return;
  }
  // The lamps at the speed of a spin.
  roulette->lampsAroundSpinsCount.SetDuration(roulette->fastLampSpeed);
  for (auto _ : state) {
    // The wheel is turned by hand, without starting a spin: 9.5 a frame at 60 frames a simulated
    // second makes 570 a second.
    wheel->Rotate(-9.5f);
    // The fixed step advances each iteration equally, however long drawing really takes.
    FrameLoop::Frame(1.0f / 60);
  }
  // This is the count of the final frame, not an average over the iterations.
  state.counters["draws"] = static_cast<double>(renderer->stats().drawsLastFrame);
  SceneRenderer::Uninstall();
  FrameLoop::Reset();
  Clocks::Reset();
}
BENCHMARK(BM_RouletteFrame720p)->Unit(benchmark::kMillisecond);

}  // namespace
