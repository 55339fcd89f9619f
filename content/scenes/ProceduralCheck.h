#pragma once
// The level checker on the generated level: lays the track a seed draws, loads it through the
// game's race scene in the tournament mode, and drives the scene file's reference rover through
// the first regions of it.
#include <cstdint>

#include "content/scenes/LevelCheck.h"

namespace DH::Content {

// Drives through `regions` regions of the track of `seed`; finished when the cabin passes the end
// of the last of them. With a shots folder, a picture as the cabin enters each region
// (Tourney_1_SEED_rNN.png, NN the region's place from 1). The game state must be fresh.
LevelCheckResult CheckProceduralLevel(std::int32_t seed, int regions, const LevelCheckOptions& options);

}  // namespace DH::Content
