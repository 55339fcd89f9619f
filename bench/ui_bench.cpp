// Interface figures: a particle burst of 2,000 live particles, and (below) a scrolling card list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "bench/ScrollSweep.h"
#include "platform/frame_loop.h"
#include "platform/particles.h"
#include "platform/render.h"

using namespace Engine;

namespace {

// 2,000 live particles (1,000 born a second, living 2 s) updated and drawn, one frame of
// 1280 x 720 with the runtime's frame step and draw step; the background is a plain clear.
void BM_Particles2000(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  FrameLoop::Reset();
  auto renderer = Renderer::CreateSoftware(1280, 720);
  SceneRenderer::Install();
  CreateGameObject("Main Camera")->AddComponent<Camera>();
  FrameLoop::BeginBuild();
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
  FrameLoop::EndBuild();
  FrameLoop::RunFrames(150);  // 2.5 s: the system is full
  for (auto _ : state) FrameLoop::Frame(1.0f / 60);
  state.counters["particles"] = ps->particleCount();
  SceneRenderer::Uninstall();
  FrameLoop::Reset();
}
BENCHMARK(BM_Particles2000)->Unit(benchmark::kMillisecond);

// The same frame without the emitter, to read the particles' share.
void BM_EmptyFrame720p(benchmark::State& state) {
  FrameLoop::Reset();
  auto renderer = Renderer::CreateSoftware(1280, 720);
  SceneRenderer::Install();
  CreateGameObject("Main Camera")->AddComponent<Camera>();
  FrameLoop::RunFrames(2);
  for (auto _ : state) FrameLoop::Frame(1.0f / 60);
  SceneRenderer::Uninstall();
  FrameLoop::Reset();
}
BENCHMARK(BM_EmptyFrame720p)->Unit(benchmark::kMillisecond);

}  // namespace

#include "content/lists/CardLists.h"
#include "core/boot/SceneSwitcher.h"
#include "platform/resources.h"

namespace {

// One frame of a list of 1,000 cards being scrolled (the visible window, clipping and drawing
// at 1280 x 720), of 10,000 (a list whose cards off screen cost nothing stays as quick), and the
// same frame without the list: the difference is the list's cost.
struct ListScene {
  std::unique_ptr<Renderer> renderer;
  DH::Content::CardList* list = nullptr;
  explicit ListScene(int cards) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    FrameLoop::Reset();
    DH::GameContext::Renew();
    renderer = Renderer::CreateSoftware(1280, 720);
    SceneRenderer::Install();
    auto* cam = CreateGameObject("Main Camera")->AddComponent<Camera>();
    cam->SetClearColor(Color::FromRGBA(0x1E2A55FF));
    if (cards > 0) {
      CreateGameObject("SequenceInitializer")->AddComponent<DH::SequenceInitializer>();
      list = DH::Content::BuildCardList(nullptr, "CardList", 0, cards);
      FrameLoop::RunFrames(2);  // the set-up queue makes the cards
      list->gameObject().SetActive(true);
    }
    FrameLoop::RunFrames(30);
  }
  ~ListScene() {
    SceneRenderer::Uninstall();
    FrameLoop::Reset();
  }
};

void BM_CardListScroll1000(benchmark::State& state) {
  ListScene scene(static_cast<int>(state.range(0)));
  Engine::ScrollableArea* area = scene.list ? scene.list->scroll.get() : nullptr;
  // The same finger speed in cards whatever the list's length: about two thirds of a card a frame.
  const int cards = static_cast<int>(std::max<std::int64_t>(1, state.range(0)));
  DH::Bench::ScrollSweep sweep{0, 0.7f / static_cast<float>(cards)};
  for (auto _ : state) {
    if (area) area->SetValue(sweep.Next());
    FrameLoop::Frame(1.0f / 60);
  }
  if (scene.list) state.counters["visible"] = scene.list->scrollManager()->RightVisiblePlane - scene.list->scrollManager()->LeftVisiblePlane + 1;
  state.counters["draws"] = static_cast<double>(scene.renderer->stats().drawsLastFrame);
  if (scene.list) {
    state.counters["made"] = scene.list->postGenerationComplate() && scene.list->planes() ? scene.list->planes()->Count() : 0;
    state.counters["live"] = static_cast<double>(Engine::Renderable::Enabled().size());
  }
}
BENCHMARK(BM_CardListScroll1000)->Arg(1000)->Arg(10000)->Arg(0)->ArgName("cards")->Unit(benchmark::kMillisecond);

}  // namespace
