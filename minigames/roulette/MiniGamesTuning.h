#pragma once
// The cap of free spins by time, which the configuration may replace.
#include "platform/context.h"

namespace DH::MiniGame {

struct MiniGamesTuning {
  int MaxCountOfSpins = 3;
};

}  // namespace DH::MiniGame
