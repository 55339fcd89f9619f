#pragma once
// The garage turns a part by whole quarters only: an offset inside its cell (the middle of its
// shape) turns with it. Shared by the build screen and the rover's picture, which must agree.
#include <cmath>

#include "platform/math.h"

namespace DH {

// `v` turned anticlockwise by `degrees`, rounded towards zero to whole quarters (-90 is 270).
inline Engine::Vector2 TurnByQuarters(Engine::Vector2 v, float degrees) {
  const int quarters = ((static_cast<int>(std::trunc(degrees / 90.f)) % 4) + 4) % 4;
  for (int q = 0; q < quarters; ++q) v = {-v.y, v.x};
  return v;
}

}  // namespace DH
