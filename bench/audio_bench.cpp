// Speed of the sound mixer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/audio.h"

namespace {

// 32 sounding voices, each at its own pitch, looping, mixed into one 10 ms buffer at 48 kHz;
// the clips are 22.05 kHz like the game's, so every voice resamples.
void BM_Mix32(benchmark::State& state) {
  Engine::AudioMixer mixer(48000);
  std::vector<Engine::AudioClipPtr> clips;
  for (int c = 0; c < 4; ++c) {
    std::vector<float> s(22050);
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(0.01f * (c + 1) * static_cast<float>(i));
    clips.push_back(std::make_shared<Engine::AudioClip>("clip", 22050, std::move(s)));
  }
  for (int v = 0; v < 32; ++v) {
    auto id = mixer.CreateVoice();
    mixer.SetClip(id, clips[v % 4]);
    mixer.SetPitch(id, 0.5f + 0.07f * v);
    mixer.SetVolume(id, 0.5f + 0.01f * v);
    mixer.SetLoop(id, true);
    mixer.Play(id);
  }
  std::vector<float> out(480 * 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(mixer.Render(out.data(), 480));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 32 * 480);
}
BENCHMARK(BM_Mix32)->Unit(benchmark::kMicrosecond);

}  // namespace
