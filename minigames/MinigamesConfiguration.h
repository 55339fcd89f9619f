#pragma once
// What the mini-games hand the configuration's loader at start: the apply steps of the lottery
// tables, the roulette sectors and free-spin hours, and the most free spins, with the lottery's
// check of its pools.
namespace DH {

void RegisterMinigamesConfiguration();

}  // namespace DH
