#pragma once
// The Box2D anchor of the rover benchmarks: the same bodies and joints in Box2D alone.
//
// A copy of the game's physics world, made once the 48-part rover is built and on its wheels:
// every body with its pose, velocity, mass, damping and shapes, every weld and wheel joint with
// its anchors, axis, spring and break force, the collision layers as filter bits. Nothing of the
// game or of its physics layer runs while it steps: no contact bookkeeping, no events, no break
// checks. Only the wheels' motors are set each step by the game's motor law (the part physics'
// own arithmetic, a few multiplications per wheel), so the rover drives as in the game.
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "vehicle/parts/PartSpecialProperties.h"

namespace DH::Bench {

struct RawRover {
  std::unique_ptr<b2World> world;
  struct Drive {
    b2WheelJoint* joint;
    b2Body* wheel;
    float maxRPM, acceleration, maxTorque;  // degrees per second, as the part's record gives them
    WheelSuspensionValues suspension;       // the progressive spring's values
    float restY;                            // the wheel's rest height in the housing's axes
    float sprungMass;
  };
  std::vector<Drive> wheels;
  b2Body* cabin = nullptr;
};

// The copy of the current physics world, with every driven wheel of the built rover.
std::unique_ptr<RawRover> MirrorWorld();
// One fixed step (kStep) of the copy with forward held.
void StepRaw(RawRover& r);

}  // namespace DH::Bench
