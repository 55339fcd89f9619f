#pragma once
// The one source of chance of the roulette and the lottery. The game draws from a generator
// seeded by the clock at start; a test puts a seeded one in its place, so every draw (the wheel's
// sector, an item target, a board's deal) can be pinned.
#include <cstdint>
#include <memory>
#include <cmath>
#include <random>

#include "platform/context.h"
#include "ui/util/RunSeed.h"

namespace DH::MiniGame {

class MiniRandom {
 public:
  explicit MiniRandom(std::uint32_t seed) : engine_(seed) {}
  // Uniform in [0, 1].
  float Value01() { return std::uniform_real_distribution<float>(0.f, 1.f)(engine_); }
  // Uniform in [0, 1).
  float Unit() { return std::uniform_real_distribution<float>(0.f, std::nextafter(1.f, 0.f))(engine_); }
  // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
  }
  // Uniform in [lo, hi].
  float Range(float lo, float hi) { return lo + (hi - lo) * Value01(); }
  std::uint32_t NextSeed(std::uint32_t bound) { return static_cast<std::uint32_t>(Range(0, static_cast<int>(bound))); }

 private:
  std::mt19937 engine_;
};

struct MiniRandomHolder {
  std::shared_ptr<MiniRandom> random = std::make_shared<MiniRandom>(SeedFromClock());
};

// The generator every draw of the mini-games takes its numbers from.
inline MiniRandom& Random() { return *Ctx<MiniRandomHolder>().random; }
// Puts a generator in place (a seeded one in tests); the game's own is made at first use.
inline void SetRandom(std::uint32_t seed) { Ctx<MiniRandomHolder>().random = std::make_shared<MiniRandom>(seed); }

}  // namespace DH::MiniGame
