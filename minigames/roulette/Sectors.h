#pragma once
// The roulette's 16 sectors: the weight and the amount of each, the prize kind of each, the
// weighted draw and the pending prize, which is stored before the wheel turns and cleared only
// when it is collected (so it survives leaving the page, a restart and an interrupted spin).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "minigames/roulette/MiniGamesTuning.h"
#include "platform/context.h"
#include "platform/object.h"

namespace DH::MiniGame {

class RouletteResult;
class RouletteSector;

class Sectors {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  struct Live;    // the kinds, the wheel's assignment and the drawn sector
  static constexpr int NUMBER_OF_SECTORS = 16;
  static constexpr int COUNT_OF_SECTORS = NUMBER_OF_SECTORS;

  static std::vector<float>& SectorProbabilities();
  static std::vector<int>& SectorValues();
  static std::vector<float>& SectorDistribution();
  static std::vector<RouletteSector*>& SectorTypes();
  // The eight kinds by name, made once, in registration order.
  static RouletteSector* StringToSectorType(const std::string& name);
  static const std::vector<std::string>& AllNamesOfTypes();

  // Sets the sectors up from the wheel's children named "Prefix_Number_Type".
  static void InitSectors(RouletteResult* splash, Engine::Transform* containerOfSectors);
  // The weighted draw; stores the drawn sector and its kind's pending prize.
  static void FindeNewSector();
  static int CurrentSectorIndex();
  static void setCurrentSectorIndex(int index);
  static RouletteSector* CurrentSectorType();
  static int CurrentSectorValue();
  static float CurrentSectorAngle();
  // Restores a pending prize; false when none is stored.
  static bool TryLoad();
  static void ClearPlayerPrefsOfSector();
  // Sets the value and weight of sector `number` (1-16) directly.
  static void LoadConfigParam(int number, int value, float probability);
  static bool TryParseIndex(const std::string& text, int& index);
};

struct Sectors::Tuning {
  std::vector<float> SectorProbabilities = std::vector<float>(NUMBER_OF_SECTORS, 0.0625f);
  std::vector<int> SectorValues{10000, 1, 200, 0, 500, 1, 0, 500, 100, 10, 0, 5, 100, 0, 1000, 500};
};

inline auto Sectors::SectorProbabilities() -> std::vector<float>& { return DH::Ctx<Tuning>().SectorProbabilities; }
inline auto Sectors::SectorValues() -> std::vector<int>& { return DH::Ctx<Tuning>().SectorValues; }

}  // namespace DH::MiniGame

#include "minigames/roulette/MiniGames.h"
