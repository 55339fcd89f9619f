#pragma once
// The chance the rover's parts draw on (debris kicks, the pilot's fall), from one seeded
// generator so identical runs stay identical.
#include <cstdint>
#include <random>

#include "platform/context.h"

namespace DH::CarElement {

class RoverRandom {
 public:
  struct Live {
    std::mt19937 engine{20261227u};
  };
  static float Range(float min, float max) {
    std::uniform_real_distribution<float> d(min, max);
    return d(engine());
  }
  static bool Coin() { return Range(0.f, 1.f) < 0.5f; }
  static void Seed(std::uint32_t seed) { engine().seed(seed); }

 private:
  static std::mt19937& engine() { return Ctx<Live>().engine; }
};

}  // namespace DH::CarElement
