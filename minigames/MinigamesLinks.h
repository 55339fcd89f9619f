#pragma once
// What the mini-games hand to the layers above them: the jackpot report goes to the sync
// manager, which the sync layer registers at start.
#include "ui/util/Hook.h"

namespace DH::MiniGame {

struct MinigamesLinks {
  // Tells the sync server of a jackpot won on the roulette (nothing when nobody registered).
  static Hook<void()>& JackpotReport() {
    static Hook<void()> hook("MiniGames.JackpotReport");
    return hook;
  }
};

}  // namespace DH::MiniGame
