#pragma once
// The roulette's 16 sectors (weight and amount of each) and the cap of free spins by time.
#include <vector>

namespace DH::MiniGame {

class Sectors {
 public:
  static constexpr int COUNT_OF_SECTORS = 16;
  static inline std::vector<float> SectorProbabilities = std::vector<float>(COUNT_OF_SECTORS, 1.f);
  static inline std::vector<int> SectorValues = std::vector<int>(COUNT_OF_SECTORS, 0);

  static void ResetForTests() {
    SectorProbabilities.assign(COUNT_OF_SECTORS, 1.f);
    SectorValues.assign(COUNT_OF_SECTORS, 0);
  }
};

class MiniGames {
 public:
  static inline int MaxCountOfSpins = 3;
};

}  // namespace DH::MiniGame
