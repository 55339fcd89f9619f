#pragma once
// The challenge modes. The challenge mode plays the "Day_" level the player picked with its
// premade rover, pays the tier's coins and XP for a first completion and spends attempts; the
// daily challenge mode plays the day's pick, pays crystals and a free spin and closes the daily
// challenge until the next local midnight. Both spend the one pool of attempts of the challenge
// data. The tournament mode sits here too.
#include <memory>
#include <vector>

#include "platform/context.h"
#include "core/time/GlobalTimeCounter.h"
#include "gameplay/modes/GameMode.h"
#include "vehicle/model/RoverDataModel.h"
#include "progression/modes/ChallengeData.h"

namespace DH {

// The challenge data as the race flow's attempts interface.
class ChallengeAttempts final : public GameMode::IDataOfGameMode {
 public:
  explicit ChallengeAttempts(DH::ChallengeData& data) : data_(data) {}
  int AttemptsBigIcon() const override { return data_.AttemptsBigIcon(); }
  int AttemptsSmallIcon() const override { return data_.AttemptsSmallIcon(); }
  CurrencyItem AttemptsPrice() const override { return data_.AttemptsPrice(); }
  int Attempts() const override { return data_.Attempts(); }
  void setAttempts(int value) override { data_.setAttempts(value); }
  Engine::Event<>& LivesWasChanged() override { return data_.LivesWasChanged; }
  int MaxAttempts() override { return data_.MaxAttempts(); }
  void setMaxAttempts(int value) override { data_.setMaxAttempts(value); }
  float NextAttemptsIn() const override { return data_.NextAttemptsIn(); }
  bool DoesAttemptsExists() const override { return data_.DoesAttemptsExists(); }
  void OnBuyAttempts() override { data_.OnBuyAttempts(); }

 private:
  DH::ChallengeData& data_;
};

class GameModeChallenges : public GameMode {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  struct Cache;   // what can be read again
  GameModeChallenges();
  CoreData::GameModeId Id() const override { return CoreData::GameModeId::Moon; }
  // The challenge mode (set by its own construction; the daily mode does not replace it).
  static GameModeChallenges* Self();

  // The level number being played, clamped to 1 ... n (n = the number of level statuses).
  int ChallengeId() const { return challengeId_; }
  void setChallengeId(int levelNumber);
  void SetChallengeId(int levelNumber) { setChallengeId(levelNumber); }
  // What a finish of the current level pays, set up with the mission panel.
  int reward = 0;
  int xpReward = 0;

  IDataOfGameMode& Data() override { return *attempts_; }
  bool CanChangeCockpit() const override { return false; }
  // The challenge's level scene "Day_" plus its id.
  std::shared_ptr<Engine::AsyncOperation> LoadLevel() override;
  // Challenge rovers are built fully upgraded.
  int GetPartLevel(CoreDataShop::PartType) override { return 5; }
  std::string GetLocationName() override { return std::to_string(ChallengeId()); }
  int SetActivePointerOfPage(const std::map<Level::LevelName, int>& nameLevelPerPosition,
                             int pagesAreaObjectsPointer) override;
  // No part buttons: the premade rover cannot be changed.
  std::optional<std::map<CoreDataShop::PartType, int>> InitPartBtn() override;
  // The level's premade rover ("DailyMissionConfig") into the grid.
  void InitConstructionZone(RoverDataModel& model) override;
  void ChallengeMissionOnEnable() override;
  void TryRunGame() override;
  void TryRestartGame() override { spendAttempt(); }
  void StartGame() override;
  void Finish() override;
  // Challenge runs keep no distance records.
  void OnMileageChanged(float&) override {}
  std::shared_ptr<LevelEndedConfiguration> SplashLevelEnded_Finish() override;
  std::shared_ptr<LevelEndedConfiguration> SplashLevelEnded_Failure() override;
  void SplashLevelEnded_Click() override;
  void SplashPause_SpecialCloseReaction() override { spendAttempt(); }
  int GetExperienceValueByLevel() override;
  void AddExperienceByLevel() override;
  std::string GetLevelNameForShareVideo(int levelId) override;
  virtual DH::ChallengeData& ChallengeData() { return *data_; }
  virtual std::string ChallengeName() const;

  // Starts a challenge run the way every starter does (the tier page's level button, the daily
  // offer, the daily notification): the mode becomes current, the level number is the given one
  // (the daily mode plays the day's pick instead), "Game" loads, and the run is a new one on
  // Earth's rules without records. The daily challenge does not start while its timer runs;
  // `from` is the component that runs the faded scene change (none: the scene loads at once).
  // Whether the run was started.
  static bool StartRun(GameModeChallenges& mode, int levelNumber, Engine::Component* from = nullptr);
  // Makes `mode` the game mode on challenge `challengeId`, with its run on Earth's rules and no
  // record; the scene is left to the caller.
  static void SetUpRun(GameModeChallenges& mode, int challengeId);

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

 protected:
  // The daily mode shares the challenge mode's data and makes none of its own.
  struct SharedData {};
  explicit GameModeChallenges(SharedData);
  void spendAttempt() { Data().setAttempts(Data().Attempts() - 1); }
  // The mission panel's reward line and the rest of its set-up.
  void missionPanel();
  std::unique_ptr<IDataOfGameMode> attempts_;

 private:
  int challengeId_ = 1;
  std::unique_ptr<DH::ChallengeData> data_;
  static std::vector<int> BuiltInTierTable();
  static std::vector<int>& levelToUnlockTier_();
};

struct GameModeChallenges::Tuning {
  std::vector<int> levelToUnlockTier_ = BuiltInTierTable();
};

struct GameModeChallenges::Cache {
  int countOfLevelsCache = -1;
};

class GameModeTournament : public GameModeNormal {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  struct Live;  // what changes while the game runs
  static constexpr int IS_ENABLE_DEFAULT = 1;
  static constexpr int kNoRecord = 2147483647;  // oldRecord outside a run

  CoreData::GameModeId Id() const override { return CoreData::GameModeId::Tournament; }
  // The tournament's race shows no minimap and no tutorial hints.
  bool NeedMinimap() const override { return false; }
  bool TutorialEnable() const override { return false; }
  bool SplashLevelEnd_WatchReplayBtn() const override { return false; }
  // The tournament's level scene "Tourney_1", laid by the seed of the tournament held at the
  // moment the run's level loads (each run, each restart), so the track always follows the
  // record whose gravity the run gets and whose seed its result is posted with.
  std::shared_ptr<Engine::AsyncOperation> LoadLevel() override;
  void levelCompleteFirstTime(Level::LevelName) override {}
  // Shows the level's tournament objects and copies the stored best distance of this tournament.
  void ChallengeMissionOnEnable() override;
  void ChallengeMissionOnDisable() override { oldRecord = kNoRecord; }
  // No level stopwatch: the tournament is scored by distance.
  void StartGame() override {}
  std::shared_ptr<LevelEndedConfiguration> SplashLevelEnded_Finish() override;
  // The planet mode's failure, then the run's distance posted to the tournament.
  std::shared_ptr<LevelEndedConfiguration> SplashLevelEnded_Failure() override;
  // Keeps a longer flight time; no distance is recorded on leaving.
  void SplashPause_SpecialCloseReaction() override;
  // Only the improvement over the best distance in this tournament counts.
  int GetExperienceValueByLevel() override;
  void AddExperienceByLevel() override;
  static bool& IsEnable();

  // The player's stored best distance in the current tournament while a run's level is up.
  int oldRecord = kNoRecord;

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
  bool IsEnable = IS_ENABLE_DEFAULT != 0;
};

struct GameModeTournament::Live {
  DataOfTournament TourneyData{};
};

class GameModeDailyChallenges : public GameModeChallenges {
 public:
  struct Live;
  GameModeDailyChallenges();
  CoreData::GameModeId Id() const override { return CoreData::GameModeId::Dailychallenge; }
  IDataOfGameMode& Data() override;
  DH::ChallengeData& ChallengeData() override;

  // The time service's timer "DailyChallengeTimer": it runs from a daily finish until the next
  // local midnight, and while it runs the daily challenge is closed.
  static GlobalTimeCounter::Timer& Timer();
  static bool TimerIsActive();
  // Daily challenges finished in all ("CountOfFinishOfDaily").
  static int CountOfFinish();

  void ChallengeMissionOnEnable() override;
  void StartGame() override {}
  void Finish() override;
  std::shared_ptr<LevelEndedConfiguration> SplashLevelEnded_Finish() override;
  int GetExperienceValueByLevel() override;
  void AddExperienceByLevel() override;
};

}  // namespace DH
