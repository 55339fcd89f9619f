// Interface figures: a particle burst of 2,000 live particles, and (below) a scrolling card list.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/render.h"

using namespace Engine;

namespace {

// 2,000 live particles (1,000 born a second, living 2 s) updated and drawn, one frame of
// 1280 x 720 with the runtime's frame step and draw step; the background is a plain clear.
void BM_Particles2000(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  Runtime::Reset();
  auto renderer = Renderer::CreateSoftware(1280, 720);
  SceneRenderer::Install();
  CreateGameObject("Main Camera")->AddComponent<Camera>();
  Runtime::Get().BeginBuild();
  auto* ps = CreateGameObject("fx")->AddComponent<ParticleSystem>();
  ps->rateOverTime = 1000;
  ps->maxParticles = 2000;
  ps->startLifetime = {1.999f, 2.0f};
  ps->startSpeed = {1, 6};
  ps->spread = 360;
  ps->gravity = {0, -3};
  ps->startSize = {0.15f, 0.3f};
  ps->startColor = Color::FromRGBA(0xFFD27AFF);
  ps->colorOverLifetime = Gradient::FadeOut({1, 1, 1, 1});
  ps->sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0.4f);
  Runtime::Get().EndBuild();
  Runtime::Get().RunFrames(150);  // 2.5 s: the system is full
  for (auto _ : state) Runtime::Get().Frame(1.0f / 60);
  state.counters["particles"] = ps->particleCount();
  SceneRenderer::Uninstall();
  Runtime::Reset();
}
BENCHMARK(BM_Particles2000)->Unit(benchmark::kMillisecond);

// The same frame without the emitter, to read the particles' share.
void BM_EmptyFrame720p(benchmark::State& state) {
  Runtime::Reset();
  auto renderer = Renderer::CreateSoftware(1280, 720);
  SceneRenderer::Install();
  CreateGameObject("Main Camera")->AddComponent<Camera>();
  Runtime::Get().RunFrames(2);
  for (auto _ : state) Runtime::Get().Frame(1.0f / 60);
  SceneRenderer::Uninstall();
  Runtime::Reset();
}
BENCHMARK(BM_EmptyFrame720p)->Unit(benchmark::kMillisecond);

}  // namespace
