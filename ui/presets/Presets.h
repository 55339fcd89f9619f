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

// Physics layers of the rover and the track.
struct LayerPresets {
  static constexpr int BODY = 9;
  static constexpr int WHEEL = 10;
  static constexpr int PARTS = 11;
  static constexpr int ITEM = 12;
  static constexpr int BROKEN_PARTS = 13;
  static constexpr int WheelElement = 19;
};

struct TagPresets {
  static constexpr const char* BrokenObject = "BrokenObject";
  static constexpr const char* Cabin = "Cabin";
  static constexpr const char* Snow = "Snow";
  static constexpr const char* Hero = "Hero";
};

}  // namespace DH
