#include <benchmark/benchmark.h>

#include <vector>

#include "platform/frame_loop.h"
#include "platform/tween.h"

using namespace Engine;

// One frame of the library with many running tweens, as a particle burst makes them.
static void BM_TweenFrame(benchmark::State& state) {
  FrameLoop::Reset();
  const int n = static_cast<int>(state.range(0));
  std::vector<GameObject*> objects;
  for (int i = 0; i < n; ++i) {
    GameObject* go = CreateGameObject("P");
    DOLocalMove(go->transform(), {1, 2, 0}, 1.f)->SetLoops(-1, LoopType::Yoyo)->SetEase(Ease::OutCubic);
    DOScale(go->transform(), 2.f, 0.5f)->SetLoops(-1, LoopType::Restart);
  }
  for (auto _ : state) Tweens::Update(1.f / 60.f, 1.f / 60.f);
  state.SetItemsProcessed(state.iterations() * n * 2);
  FrameLoop::Reset();
}
BENCHMARK(BM_TweenFrame)->Arg(100)->Arg(1000);

// Making and killing a tween, the cost of every replaced tween.
static void BM_TweenMakeAndKill(benchmark::State& state) {
  FrameLoop::Reset();
  GameObject* go = CreateGameObject("Button");
  for (auto _ : state) {
    auto t = DOScale(go->transform(), 1.05f, 0.05f);
    t->Kill();
    Tweens::Update(0, 0);  // drops the killed one
  }
  FrameLoop::Reset();
}
BENCHMARK(BM_TweenMakeAndKill);
