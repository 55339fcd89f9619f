#pragma once
// Named constants used by every screen.
#include "platform/math.h"

namespace DH {

struct TimerPresets {
  static constexpr int Starter_pack_alarm_time = 172800;
};

struct ColorPresets {
  static constexpr Engine::Color NORMAL{1, 1, 1, 1};
  static constexpr Engine::Color TRANSPARENT{1, 1, 1, 0};
  static constexpr Engine::Color TRANSPARENT_0_5{1, 1, 1, 0.5f};
};

}  // namespace DH
