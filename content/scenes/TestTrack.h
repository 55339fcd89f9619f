#pragma once
// A test level: flat ground, a hill up to a plateau, a stretch of bumps on the plateau, and the
// race rig that builds and drives the rover (part registry, rover model, rover structure,
// builder, driving buttons; the telemetry rides on the built cabin). Long enough for a minute
// at full speed.
#include "platform/object.h"

namespace DH::Content {

struct TestTrack {
  static constexpr const char* kSceneName = "Lvl_TestTrack";
  // The ground line: flat to kHillStartX, a smooth rise to kHillTopY at kHillEndX, flat after
  // it, with rolling bumps of kBumpHeight every kBumpLength between kBumpsStartX and kBumpsEndX.
  static constexpr float kStartX = -60;
  static constexpr float kHillStartX = 60;
  static constexpr float kHillEndX = 100;
  static constexpr float kHillTopY = 8;
  static constexpr float kBumpsStartX = 400;
  static constexpr float kBumpsEndX = 1600;
  static constexpr float kBumpLength = 16;
  static constexpr float kBumpHeight = 0.8f;
  static constexpr float kEndX = 3000;
  // World position of grid cell (0, 0) at race start: high enough that the ordinary wheels of
  // the bottom row, which hang below their cells, start just above the ground and settle onto it.
  static constexpr float kGridOriginX = -10;
  static constexpr float kGridOriginY = 2.0f;

  static void Register();
  static void Build();
};

}  // namespace DH::Content
