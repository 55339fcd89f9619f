#pragma once
// Experience and player level: the XP step of each level and the reward for reaching it, and
// the player's experience points, which every gain of XP in the game adds through AddExperience.
// XP is counted within the current level and carried into the next one when the step of the
// current level is reached; the top level keeps 0 XP within it.
#include <string>
#include <vector>

#include "platform/context.h"
#include "ui/util/CurrencyItem.h"
#include "platform/events.h"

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
  static constexpr int DEFAULT_REWARD_FOR_LEVEL = 2;
  static constexpr CurrencyType DEFAULT_TYPE_REWARD_FOR_LEVEL = CurrencyType::CRYSTALS;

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

  // Raised after the XP within the level was set, and when a change of XP or of the level table
  // changed the level (the level change comes first).
  static Engine::Event<>& OnExperienceChanged();
  static Engine::Event<>& OnLevelChanged();

  // The XP within the current level ("Experience", 0 when absent), loaded on first use through
  // the setter, so a stored value beyond the step is carried into the levels it reaches.
  static int Experience();
  // Ignores a negative value and the value already held; otherwise keeps it, carries what
  // reaches the step into the next levels, stores "Experience" and raises OnExperienceChanged.
  static void setExperience(int value);
  // The player level ("Level", 1 when absent), loaded on first use. It changes only through XP
  // and the level table: setting it does nothing.
  static int Level();
  static void setLevel(int) {}
  // All XP ever gained ("ExperienceTotal", 0 when absent), read from stored settings each time;
  // it is stored only when the new value is larger, so it never goes down.
  static int ExperienceTotal();
  static void setExperienceTotal(int value);

  // The only way the game gains XP: adds the item's value to the XP and to the total. The reason
  // text is carried for the record only.
  static void AddExperience(const ExperienceItem& item, const std::string& reason);
  // A gain for progress that a profile made before it had XP (or a merged profile): added as
  // AddExperience does, then the level-up dialog is told to present only the last level reached.
  static void AddExperienceForOldUsers(const ExperienceItem& item, const std::string& reason);
  // Sets XP and total directly (developer tools); the total only grows.
  static void SetExperience(const ExperienceItem& item);
  // Forgets both caches, so the next reads load from stored settings again.
  static void ResetExpAndLvl();

  // Replaces the level table (entry n is the XP step from level n to n + 1; entry 0 is never
  // needed) and carries the XP through it again, which may move the level either way.
  static void setLevelsDestinations(const std::vector<int>& table);
  // Empties the reward list (entry n is the reward for reaching level n) and refills it with copies.
  static void setRewardForLevel(const std::vector<CurrencyItem>& rewards);
  static const std::vector<int>& LevelsDestinations() { return levelsDestinations_(); }
  static const std::vector<CurrencyItem>& RewardForLevel() { return rewardForLevel_(); }
  // The highest level: the number of entries in the level table.
  static int MaxLevel() { return static_cast<int>(levelsDestinations_().size()); }

  // The XP step of level n (or of the current level), -1 outside the table (the top level).
  static int GetLevelsDestination(int level);
  static int GetLevelsDestination() { return GetLevelsDestination(Level()); }
  // A new item: the reward for reaching level n (or the current level), 2 crystals when the
  // list has no entry for it.
  static CurrencyItem GetRewardForLevel(int level);
  static CurrencyItem GetRewardForLevel() { return GetRewardForLevel(Level()); }

  static std::vector<int> BuiltInTable() {
    return {0,     100,   150,   250,   300,   400,   550,   800,   1100,  1500,  1900,  2500,
            3100,  3700,  4500,  5300,  6300,  7400,  8500,  9800,  11100, 12600, 14200, 16000,
            17800, 19800, 22000, 24200, 26600, 29200, 31900, 34800, 37800, 40900, 44300};
  }

 private:
  static void normalize();
  static void loadLevel();
  static std::vector<int>& levelsDestinations_();
  static std::vector<CurrencyItem>& rewardForLevel_();
};

struct ExperienceManager::Live {
  int experience = NOT_INITIALIZED;  // XP within the level, loaded from "Experience" on first use
  int level = NOT_INITIALIZED;       // loaded from "Level" on first use
  Engine::Event<> OnExperienceChanged;
  Engine::Event<> OnLevelChanged;
};

struct ExperienceManager::Tuning {
  std::vector<int> levelsDestinations_ = BuiltInTable();
  std::vector<CurrencyItem> rewardForLevel_{};
};

}  // namespace DH
