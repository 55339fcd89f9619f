#pragma once
// A seed for draws that should come out differently at each start of the game (the hints of a
// level's end, the Halloween boxes): the clock when the draws' owner is made. Runs on the same
// clock, as tests and headless runs with a fixed start are, draw the same.
#include <cstdint>

#include "platform/time.h"

namespace DH {

inline std::uint32_t SeedFromClock() {
  const auto ticks = static_cast<std::uint64_t>(Engine::Clocks::UtcNowTicks());
  return static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}

}  // namespace DH
