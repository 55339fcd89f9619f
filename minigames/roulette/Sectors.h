#pragma once
// The roulette's 16 sectors (weight and amount of each) and the cap of free spins by time.
#include <vector>

#include "platform/context.h"

namespace DH::MiniGame {

class Sectors {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  static constexpr int COUNT_OF_SECTORS = 16;
  static std::vector<float>& SectorProbabilities();
  static std::vector<int>& SectorValues();
};

struct Sectors::Tuning {
  std::vector<float> SectorProbabilities = std::vector<float>(COUNT_OF_SECTORS, 1.f);
  std::vector<int> SectorValues = std::vector<int>(COUNT_OF_SECTORS, 0);
};

inline auto Sectors::SectorProbabilities() -> std::vector<float>& { return DH::Ctx<Tuning>().SectorProbabilities; }
inline auto Sectors::SectorValues() -> std::vector<int>& { return DH::Ctx<Tuning>().SectorValues; }

class MiniGames {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  static int& MaxCountOfSpins();
};

struct MiniGames::Tuning {
  int MaxCountOfSpins = 3;
};

inline auto MiniGames::MaxCountOfSpins() -> int& { return DH::Ctx<Tuning>().MaxCountOfSpins; }

}  // namespace DH::MiniGame
