#pragma once
// The challenge modes: moon challenges, the tournament and the daily challenge.
#include <vector>

#include "core/context/GameContext.h"
#include "gameplay/modes/GameMode.h"
#include "vehicle/model/RoverDataModel.h"
#include "progression/modes/ChallengeData.h"

namespace DH {

class GameModeChallenges : public GameMode {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  struct Cache;  // what can be read again
  // Challenge runs are not stored as level records.
  GameModeChallenges() { savable = false; }
  CoreData::GameModeId Id() const override { return CoreData::GameModeId::Moon; }
  int ChallengeId() const { return challengeId_; }
  virtual void SetChallengeId(int levelNumber) { challengeId_ = levelNumber < 0 ? 0 : levelNumber; }
  // The challenge's level scene "Day_" plus its id.
  std::shared_ptr<Engine::AsyncOperation> LoadLevel() override;
  // Challenge rovers are built fully upgraded.
  int GetPartLevel(CoreDataShop::PartType) override { return 5; }
  // The mission's design, without counting parts (the same fill as the seasonal event days).
  void InitConstructionZone(RoverDataModel& model) override { model.FillPreloadedDesign(); }
  // The player level that unlocks tier t, at index t - 1.
  static const std::vector<int>& LevelToUnlockTier() { return levelToUnlockTier_(); }
  static void setLevelToUnlockTier(std::vector<int> table) { levelToUnlockTier_() = std::move(table); }
  static int LevelToUnlockTierCount() { return static_cast<int>(levelToUnlockTier_().size()); }
  // Pads the table with `level` up to tierNumber entries, then sets entry tierNumber - 1.
  static void SetLevelToUnlockTier(int tierNumber, int level);
  // Entry t - 1, or the last entry for tiers beyond the table.
  static int GetLevelToUnlockTier(int tierNumber);
  // The number of "Day_" level scenes, counted once.
  static int CountOfLevels();
  static int& countOfLevelsCache();
  // The challenge's levels, lives and tries.
  DH::ChallengeData challengeData{"Moon"};

 private:
  int challengeId_ = 0;
  static std::vector<int> BuiltInTierTable();
  static std::vector<int>& levelToUnlockTier_();
};

struct GameModeChallenges::Tuning {
  std::vector<int> levelToUnlockTier_ = BuiltInTierTable();
};

struct GameModeChallenges::Cache {
  int countOfLevelsCache = -1;
};

inline auto GameModeChallenges::countOfLevelsCache() -> int& { return DH::Ctx<Cache>().countOfLevelsCache; }
inline auto GameModeChallenges::levelToUnlockTier_() -> std::vector<int>& { return DH::Ctx<Tuning>().levelToUnlockTier_; }

class GameModeTournament : public GameModeNormal {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  struct Live;  // what changes while the game runs
  CoreData::GameModeId Id() const override { return CoreData::GameModeId::Tournament; }
  // The tournament's level scene "Tourney_1".
  std::shared_ptr<Engine::AsyncOperation> LoadLevel() override;
  static bool& IsEnable();

  class DataOfTournament {
   public:
    int Attempts() const { return attempts_; }
    // An unchanged value does nothing; others are kept within 0..3, announced and stored.
    void setAttempts(int value);
    Engine::Event<> LivesWasChanged;
    int attempts_ = 0;
  };
  static DataOfTournament& TourneyData();
};

struct GameModeTournament::Tuning {
  bool IsEnable = false;
};

struct GameModeTournament::Live {
  DataOfTournament TourneyData{};
};

inline auto GameModeTournament::IsEnable() -> bool& { return DH::Ctx<Tuning>().IsEnable; }
inline auto GameModeTournament::TourneyData() -> DataOfTournament& { return DH::Ctx<Live>().TourneyData; }

class GameModeDailyChallenges : public GameModeChallenges {
 public:
  CoreData::GameModeId Id() const override { return CoreData::GameModeId::Dailychallenge; }
  // Whether the daily-challenge timer "DailyChallengeTimer" is running.
  static bool TimerIsActive();
};

}  // namespace DH
