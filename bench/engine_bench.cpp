// Speed of the engine core and the boot.
#include <benchmark/benchmark.h>

#include "content/scenes/Scenes.h"
#include "core/boot/Boot.h"
#include "core/boot/SceneSwitcher.h"
#include "core/config/CoreDataConfigLoader.h"
#include "platform/context.h"
#include "core/profile/CoreDataLoader.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "core/time/NTP.h"
#include "platform/frame_loop.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scenes.h"

namespace {

class Idle : public Engine::Component {
 protected:
  void Update() override { benchmark::DoNotOptimize(this); }
};

void BM_IdleFrame1000(benchmark::State& state) {
  Engine::FrameLoop::Reset();
  for (int i = 0; i < 1000; ++i) Engine::CreateGameObject("idle")->AddComponent<Idle>();
  Engine::FrameLoop rt;
  rt.Frame(1.f / 60.f);
  for (auto _ : state) rt.Frame(1.f / 60.f);
  Engine::FrameLoop::Reset();
}
BENCHMARK(BM_IdleFrame1000);

// From an empty stored-settings store to the first frame of the first scene, headless.
void BM_BootToFirstScene(benchmark::State& state) {
  Engine::Log::SetConsoleEnabled(false);
  DH::Content::RegisterScenes();
  for (auto _ : state) {
    state.PauseTiming();
    Engine::FrameLoop::Reset();
    DH::GameContext::Renew();
    // The time service asks a closed local port, never a public server.
    DH::NTP::settings().ntpServer = "127.0.0.1";
    DH::NTP::settings().ntpPort = 9;
    state.ResumeTiming();
    Engine::Prefs::OpenInMemory();
    Engine::SceneManager::LoadScene("MainLoader");
    Engine::FrameLoop::Frame(1.f / 60.f);
  }
  Engine::FrameLoop::Reset();
}
BENCHMARK(BM_BootToFirstScene)->Unit(benchmark::kMillisecond);

}  // namespace
