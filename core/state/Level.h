#pragma once
// Level ids and kinds. A planet's id is its LevelName value, and stored records are keyed by it.
#include "core/state/GameKeys.h"

namespace DH {

struct Level {
  using LevelName = ::DH::LevelName;  // core/state/GameKeys.h
  enum class LevelType : int { None = 0, Simple = 1, SpecialEvent = 2, Moons = 3, Comets = 4, Asteroids = 5, Tournament = 7 };
};

}  // namespace DH
