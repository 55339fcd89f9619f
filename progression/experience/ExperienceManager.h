#pragma once
// Experience and player level: the XP step of each level and the reward for reaching it, and
// the player's experience points, which every gain of XP in the game adds through AddExperience.
#include <string>
#include <vector>

#include "core/context/GameContext.h"
#include "economy/CurrencyItem.h"

namespace DH {

// An amount of experience points.
struct ExperienceItem {
  int Value = 0;
  ExperienceItem() = default;
  explicit ExperienceItem(int value) : Value(value) {}
  bool operator==(const ExperienceItem& o) const { return Value == o.Value; }
  // "250XP".
  std::string ToString() const { return std::to_string(Value) + "XP"; }
};

class ExperienceManager {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  struct Live;    // what changes while the game runs
  static constexpr int NOT_INITIALIZED = -1;
  static constexpr int MIN_LEVEL = 1;
  static constexpr int MAX_LEVEL = 35;

  // Why XP was gained; callers pass the member's name as the reason text.
  enum class REASON_OF_CHANGE : int {
    daily_challenge = 0,
    challenge = 1,
    planet = 2,
    item_id = 3,
    upgrade = 4,
    trophy = 5,
    tournament = 6,
    add_part = 7,
    dev = 8,
  };
  static const char* ReasonName(REASON_OF_CHANGE reason);

  // The player's XP ("Experience", 0 when absent), loaded on first use. Setting a negative value
  // or the value it already has does nothing; any other value is kept and stored.
  static int Experience();
  static void setExperience(int value);
  // The player level ("Level", 1 when absent); the level table moves it as XP is gained.
  static int Level();
  // All XP ever gained ("ExperienceTotal", 0 when absent), read from stored settings each time;
  // it is stored only when the new value is larger, so it never goes down.
  static int ExperienceTotal();
  static void setExperienceTotal(int value);
  // The only way the game gains XP: adds the item's value to the player's XP and to the total.
  // The reason text is carried for the record only.
  static void AddExperience(const ExperienceItem& item, const std::string& reason);

  // Replaces the level table (entry n is the XP step of level n).
  static void setLevelsDestinations(const std::vector<int>& table) { levelsDestinations_() = table; }
  // Empties the reward list and refills it with copies.
  static void setRewardForLevel(const std::vector<CurrencyItem>& rewards) {
    rewardForLevel_().clear();
    for (const CurrencyItem& r : rewards) rewardForLevel_().emplace_back(r.Money, r.CurrencyType);
  }
  static const std::vector<int>& LevelsDestinations() { return levelsDestinations_(); }
  static const std::vector<CurrencyItem>& RewardForLevel() { return rewardForLevel_(); }

  static std::vector<int> BuiltInTable() {
    return {0,     100,   150,   250,   300,   400,   550,   800,   1100,  1500,  1900,  2500,
            3100,  3700,  4500,  5300,  6300,  7400,  8500,  9800,  11100, 12600, 14200, 16000,
            17800, 19800, 22000, 24200, 26600, 29200, 31900, 34800, 37800, 40900, 44300};
  }

 private:
  static std::vector<int>& levelsDestinations_();
  static std::vector<CurrencyItem>& rewardForLevel_();
};

struct ExperienceManager::Live {
  int experience = NOT_INITIALIZED;  // the player's XP, loaded from "Experience" on first use
};

struct ExperienceManager::Tuning {
  std::vector<int> levelsDestinations_ = BuiltInTable();
  std::vector<CurrencyItem> rewardForLevel_{};
};

inline auto ExperienceManager::levelsDestinations_() -> std::vector<int>& { return DH::Ctx<Tuning>().levelsDestinations_; }
inline auto ExperienceManager::rewardForLevel_() -> std::vector<CurrencyItem>& { return DH::Ctx<Tuning>().rewardForLevel_; }

}  // namespace DH
