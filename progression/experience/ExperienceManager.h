#pragma once
// Experience and player level: the XP step of each level and the reward for reaching it.
#include <string>
#include <vector>

#include "core/context/GameContext.h"
#include "economy/CurrencyItem.h"
#include "platform/events.h"

namespace DH {

// An amount of experience.
struct ExperienceItem {
  int Value = 0;
  ExperienceItem() = default;
  explicit ExperienceItem(int value) : Value(value) {}
  bool operator==(const ExperienceItem&) const = default;
  std::string ToString() const { return std::to_string(Value) + "XP"; }
};

class ExperienceManager {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  static constexpr int NOT_INITIALIZED = -1;
  static constexpr int MIN_LEVEL = 1;
  static constexpr int MAX_LEVEL = 35;
  // The reasons of a gain; callers pass the member's name.
  enum class REASON_OF_CHANGE : int {
    daily_challenge = 0, challenge = 1, planet = 2, item_id = 3, upgrade = 4, trophy = 5, tournament = 6,
    add_part = 7, dev = 8,
  };

  // XP within the current level ("Experience"), the level ("Level") and all XP ever gained
  // ("ExperienceTotal"), each stored at every change.
  static int Experience();
  // A negative or unchanged value is ignored; otherwise the XP is normalised through the level
  // table (crossing levels), stored and announced.
  static void setExperience(int value);
  static int Level();
  static int ExperienceTotal();
  static void setExperienceTotal(int value);
  // The only way the game gains XP.
  static void AddExperience(const ExperienceItem& item, const std::string& reason);
  static Engine::Event<>& OnLevelChanged();
  static Engine::Event<>& OnExperienceChanged();

  // Replaces the level table (entry n is the XP step of level n).
  static void setLevelsDestinations(const std::vector<int>& table) { levelsDestinations_() = table; }
  // Empties the reward list and refills it with copies.
  static void setRewardForLevel(const std::vector<CurrencyItem>& rewards) {
    rewardForLevel_().clear();
    for (const CurrencyItem& r : rewards) rewardForLevel_().emplace_back(r.Money, r.CurrencyType);
  }
  static const std::vector<int>& LevelsDestinations() { return levelsDestinations_(); }
  static const std::vector<CurrencyItem>& RewardForLevel() { return rewardForLevel_(); }

  // Forgets the loaded XP and level, so the next reads load them from stored settings.
  static void ResetExpAndLvl();
  static std::vector<int> BuiltInTable() {
    return {0,     100,   150,   250,   300,   400,   550,   800,   1100,  1500,  1900,  2500,
            3100,  3700,  4500,  5300,  6300,  7400,  8500,  9800,  11100, 12600, 14200, 16000,
            17800, 19800, 22000, 24200, 26600, 29200, 31900, 34800, 37800, 40900, 44300};
  }

 private:
  static std::vector<int>& levelsDestinations_();
  static std::vector<CurrencyItem>& rewardForLevel_();
};

struct ExperienceManager::Tuning {
  std::vector<int> levelsDestinations_ = BuiltInTable();
  std::vector<CurrencyItem> rewardForLevel_{};
};

inline auto ExperienceManager::levelsDestinations_() -> std::vector<int>& { return DH::Ctx<Tuning>().levelsDestinations_; }
inline auto ExperienceManager::rewardForLevel_() -> std::vector<CurrencyItem>& { return DH::Ctx<Tuning>().rewardForLevel_; }

}  // namespace DH
