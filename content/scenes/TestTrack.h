#pragma once
// A test level: flat ground, a hill up to a plateau, and the race rig that builds and drives the
// rover (part registry, rover model, rover structure, builder, driving buttons; the telemetry rides
// on the built cabin).
#include "platform/engine.h"

namespace DH::Content {

struct TestTrack {
  static constexpr const char* kSceneName = "Lvl_TestTrack";
  // The ground line: flat to kHillStartX, a smooth rise to kHillTopY at kHillEndX, flat after it.
  static constexpr float kStartX = -60;
  static constexpr float kHillStartX = 60;
  static constexpr float kHillEndX = 100;
  static constexpr float kHillTopY = 8;
  static constexpr float kEndX = 1500;
  // World position of grid cell (0, 0) at race start.
  static constexpr float kGridOriginX = -10;
  static constexpr float kGridOriginY = 0.5f;

  static void Register();
  static void Build();
};

}  // namespace DH::Content
