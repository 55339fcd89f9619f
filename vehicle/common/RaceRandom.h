#pragma once
// The chance the race screen and the track objects draw on (the pilot-down press, needle
// tremble, impact words, lava push, flashes), from one seeded generator so identical runs stay
// identical. Tests seed it.
#include <cstdint>
#include <random>

#include "platform/context.h"

namespace DH {

class RaceRandom {
 public:
  struct Live {
    std::mt19937 engine{0x5eed1e55u};
  };
  // Uniform in [min, max].
  static float Range(float min, float max) {
    if (!(max > min)) return min;
    std::uniform_real_distribution<float> d(min, max);
    return d(engine());
  }
  // Uniform whole number in [min, max).
  static int RangeInt(int min, int maxExclusive) {
    if (maxExclusive - 1 <= min) return min;
    std::uniform_int_distribution<int> d(min, maxExclusive - 1);
    return d(engine());
  }
  static void Seed(std::uint32_t seed) { engine().seed(seed); }

 private:
  static std::mt19937& engine() { return Ctx<Live>().engine; }
};

}  // namespace DH
