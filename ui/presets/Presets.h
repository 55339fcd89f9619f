#pragma once
// Named constants used by every screen.
#include <vector>

#include "platform/datetime.h"
#include "platform/math.h"

namespace DH {

struct TimerPresets {
  static constexpr int Starter_pack_alarm_time = 172800;
  // Seconds for one challenge life to come back.
  static inline float Life_spawntime = 600;
  // Times of day at which free roulette spins fall due; only the time of day counts.
  static inline std::vector<Engine::DateTime> SpinsTimes{Engine::DateTime(2000, 1, 1, 5, 0, 0)};
  static void ResetForTests() {
    Life_spawntime = 600;
    SpinsTimes = {Engine::DateTime(2000, 1, 1, 5, 0, 0)};
  }
};

struct ColorPresets {
  static constexpr Engine::Color NORMAL{1, 1, 1, 1};
  static constexpr Engine::Color TRANSPARENT{1, 1, 1, 0};
  static constexpr Engine::Color TRANSPARENT_0_5{1, 1, 1, 0.5f};
};

}  // namespace DH
