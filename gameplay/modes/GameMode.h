#pragma once
// The game mode: one strategy object that the race flow asks instead of testing which kind of
// play runs (planets, event days, challenges, the daily challenge, the tournament). The base
// gives every operation a neutral behaviour; the modes override what differs. The mode objects
// live for the whole process in CoreData::GameModes.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/context.h"
#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "ui/util/CurrencyItem.h"
#include "core/state/Level.h"
#include "platform/events.h"
#include "platform/datetime.h"
#include "core/time/GlobalTimeCounter.h"

namespace Engine {
class AsyncOperation;
}

namespace DH {

class PartSlot;
class RoverDataModel;
class BtnPartSlot;
class PartDnd;
class GameModeManager;
class BuildAreaUIView;
class LevelEndedConfiguration;
// A challenge level's state, as the challenge records define it (stored as its number).
enum class ChallengeStatus : int;

class GameMode {
 public:
  // The attempts (lives) of a mode.
  class IDataOfGameMode {
   public:
    virtual ~IDataOfGameMode() = default;
    virtual int AttemptsBigIcon() const = 0;
    virtual int AttemptsSmallIcon() const = 0;
    virtual CurrencyItem AttemptsPrice() const = 0;
    virtual int Attempts() const = 0;
    virtual void setAttempts(int value) = 0;
    virtual Engine::Event<>& LivesWasChanged() = 0;
    virtual int MaxAttempts() = 0;
    virtual void setMaxAttempts(int value) = 0;
    virtual float NextAttemptsIn() const = 0;
    virtual bool DoesAttemptsExists() const = 0;
    virtual void OnBuyAttempts() = 0;
  };

  // The attempts of a mode that does not limit them.
  class DefaultDataOfGameMode : public IDataOfGameMode {
   public:
    static constexpr int DEFAULT_MAX_ATTEMPTS = 3;
    static constexpr int ERROR = -947975;  // a value not yet set
    int maxAttempts = ERROR;
    int attempts = 0;
    Engine::Event<> livesWasChanged;

    int AttemptsBigIcon() const override { return 91; }
    int AttemptsSmallIcon() const override { return 3; }
    CurrencyItem AttemptsPrice() const override;
    int Attempts() const override { return attempts; }
    // An equal value does nothing; otherwise it is kept at 0 or more and announced.
    void setAttempts(int value) override;
    Engine::Event<>& LivesWasChanged() override { return livesWasChanged; }
    // 3 until set.
    int MaxAttempts() override;
    // Lowers the attempts to the new maximum when they exceed it; no event.
    void setMaxAttempts(int value) override;
    float NextAttemptsIn() const override { return 0; }
    bool DoesAttemptsExists() const override { return false; }
    void OnBuyAttempts() override {}
  };

  GameMode();
  virtual ~GameMode() = default;
  GameMode(const GameMode&) = delete;
  GameMode& operator=(const GameMode&) = delete;

  // The race scene's mode component (it registers itself while enabled); null in a scene
  // without one.
  static GameModeManager* Instance();

  virtual CoreData::GameModeId Id() const { return CoreData::GameModeId::None; }
  // Whether the runs of this mode are stored as level records.
  virtual bool Savable() const { return savable; }
  bool InitPartBtnAnyway() const { return initPartBtnAnyway; }
  bool CanAppendPartBtn() const { return canAppendPartBtn; }

  // --- flags ---
  virtual IDataOfGameMode& Data() { return *data; }
  virtual bool TutorialEnable() const { return false; }
  virtual bool CanChangeCockpit() const { return true; }
  virtual bool CanUseUpgradeMenu() const { return true; }
  virtual bool NeedMinimap() const { return true; }
  virtual bool SplashLevelEnd_WatchReplayBtn() const { return false; }

  // Each time the mode becomes current.
  virtual void OnEnable() {}
  // Starts the additive load of the mode's level scene; throws std::runtime_error with the
  // reason when it cannot. The base makes the planet mode current and loads "Lvl_1".
  virtual std::shared_ptr<Engine::AsyncOperation> LoadLevel();
  virtual int GetPartLevel(CoreDataShop::PartType partType) { return 0; }
  virtual std::string GetLocationName();
  virtual int SetActivePointerOfPage(const std::map<Level::LevelName, int>& nameLevelPerPosition,
                                     int pagesAreaObjectsPointer);
  virtual void levelCompleteFirstTime(Level::LevelName levelName) {}
  // The part counts the build screen offers as buttons; none in the base.
  virtual std::optional<std::map<CoreDataShop::PartType, int>> InitPartBtn() { return std::nullopt; }
  virtual bool CanDndDrop(BtnPartSlot* slot, PartDnd* dndObject) { return true; }
  // Called by the rover model for every changed cell.
  virtual void SaveConstructionZone(RoverDataModel& model, PartSlot* slot) {}
  // Fills the rover model's grid on its first frame (the grid and the cell handler are the
  // model's own).
  virtual void InitConstructionZone(RoverDataModel& model) {}
  virtual void ChallengeMissionOnEnable() {}
  virtual void ChallengeMissionUpdate() {}
  virtual void ChallengeMissionOnDisable() {}
  virtual void TryRunGame() {}
  virtual void TryRestartGame() {}
  virtual void TryRestartFromCheckPoint() {}

  // --- one hook per game state, called by the race controller before its own part ---
  virtual void RoverBuilderMenu() {}
  virtual void CarBuild() {}
  virtual void StartGame() {}
  virtual void ReturnToGame() {}
  virtual void GameRuning() {}
  virtual void Pause() {}
  virtual void PilotDown() {}
  virtual void FuelEmpty() {}
  virtual void TimeIsOwer() {}
  virtual void CriticalAltitude() {}
  // Reloads the race scene for a new try.
  virtual void Restart();
  virtual void ToMainMenu() {}
  virtual void Finish() {}

  // Each change of the run's mileage; shows the new-record message once per race scene.
  virtual void OnMileageChanged(float& oldRecordMileage);
  virtual std::shared_ptr<LevelEndedConfiguration> SplashLevelEnded_Finish();
  virtual std::shared_ptr<LevelEndedConfiguration> SplashLevelEnded_Failure();
  virtual void SplashLevelEnded_Click() {}
  virtual void SplashPause_SpecialCloseReaction() {}
  virtual void OnFinishFlag() {}
  virtual void OnGetCheckPoint() {}
  virtual int GetExperienceValueByLevel() { return 0; }
  virtual void AddExperienceByLevel() {}
  // The name of the level id's member, or the number as text.
  virtual std::string GetLevelNameForShareVideo(int levelId);

  // --- the grid procedures shared by the modes ---
  // Fills the empty cells of the model's grid from the preloaded design; the inventory is not
  // charged.
  void initConstructionZoneByRoverZone(RoverDataModel& model, BuildAreaUIView* buildAreaUIView);
  // Links each multi-cell part to the cells it covers (cells outside the grid are skipped).
  static void InitChildPartSlots(RoverDataModel& model);

 protected:
  bool savable = true;
  std::unique_ptr<IDataOfGameMode> data;
  bool initPartBtnAnyway = false;
  bool canAppendPartBtn = true;
};

// The planet campaign: the garage design, the inventory's parts, the "Lvl_" level scenes.
class GameModeNormal : public GameMode {
 public:
  GameModeNormal();
  CoreData::GameModeId Id() const override { return CoreData::GameModeId::Normal; }
  // The planet-mode object; a derived mode does not replace it.
  static GameModeNormal* Self();
  // Raised at each finish of a planet level with the level's id.
  static Engine::Event<Level::LevelName>& FinishLevelAction();

  bool TutorialEnable() const override { return true; }
  std::shared_ptr<Engine::AsyncOperation> LoadLevel() override;
  int GetPartLevel(CoreDataShop::PartType partType) override;
  std::string GetLocationName() override;
  int SetActivePointerOfPage(const std::map<Level::LevelName, int>& nameLevelPerPosition,
                             int pagesAreaObjectsPointer) override;
  void levelCompleteFirstTime(Level::LevelName levelName) override;
  std::optional<std::map<CoreDataShop::PartType, int>> InitPartBtn() override;
  // Refuses, with a word on the build screen, a part the level excludes.
  bool CanDndDrop(BtnPartSlot* slot, PartDnd* dndObject) override;
  // The player's stored design, or the first rover of a new player.
  void InitConstructionZone(RoverDataModel& model) override;
  // Copies the cell into CoreData::CarConstructor::ConstructionZone().
  void SaveConstructionZone(RoverDataModel& model, PartSlot* slot) override;
  void ChallengeMissionOnEnable() override;
  // The checks before a race: forbidden parts, the inventory, an energy part.
  void TryRunGame() override;
  void TryRestartGame() override { KeepRecordsOnLeaving(); }
  void TryRestartFromCheckPoint() override;
  void StartGame() override;
  void Restart() override;
  void ToMainMenu() override;
  void Finish() override;
  std::shared_ptr<LevelEndedConfiguration> SplashLevelEnded_Finish() override;
  std::shared_ptr<LevelEndedConfiguration> SplashLevelEnded_Failure() override;
  void SplashLevelEnded_Click() override;
  void SplashPause_SpecialCloseReaction() override { KeepRecordsOnLeaving(); }
  void OnFinishFlag() override;
  int GetExperienceValueByLevel() override;
  void AddExperienceByLevel() override;

  // The neighbour-planets achievement.
  static void CheckLevelsForAchievements();
  // The planet-leaderboard entry of a run.
  void NormalLevelEnd(bool finish);

 private:
  void KeepRecordsOnLeaving();
};

// The winter event's mode: six event levels a day out of a fixed list, 20 attempts a day, tokens
// for a finish. A day timer driven by network time picks the day's levels and renews the attempts
// at midnight. The mode object is its own attempts data.
class GameModeSpecialEvent : public GameMode, public GameMode::IDataOfGameMode {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  struct Live;    // what changes while the game runs
  static constexpr int CHALLENGES_PER_DAYS = 6;
  static constexpr int LEVELS_ID_OFFSET = 11;
  static constexpr int LEVELS_ID_LENGTH1 = 14;
  static constexpr int MAX_ATTEMPTS = 20;
  static constexpr const char* TimerId = "Xmas2016Timer";

  // The event days' runs are not stored as level records.
  GameModeSpecialEvent() { savable = false; }
  ~GameModeSpecialEvent() override;
  CoreData::GameModeId Id() const override { return CoreData::GameModeId::SpecialEvent; }
  static GameModeSpecialEvent* Self();

  // The chosen level (set by the event page's level button).
  int levelId = -1;     // its scene id ("Day_" plus it)
  int levelIndex = -1;  // its place in LEVELS_ID
  int levelReward = -1; // tokens a finish pays
  // Raised when LastLevels is set.
  Engine::Event<> OnLastLevelsChanged;

  // The index in LEVELS_ID of today's first level; -1 before a day was computed
  // ("Xmas2016LastLevels").
  int LastLevels();
  void setLastLevels(int value);
  // The day on which the daily attempts were last granted ("Xmas2016_LastFreeTokens"; a text that
  // does not read is the smallest date).
  static Engine::DateTime LastFreeTokens();
  static void setLastFreeTokens(Engine::DateTime value);
  // The day timer "Xmas2016Timer"; the first read wires it and computes the day.
  GlobalTimeCounter::Timer& Timer();
  // Recomputes the event day from network time (or waits for it).
  void UpdateTimer();
  void setUpdateTimerAfterNtpContect(bool value);
  // Sets one level's state and stores them all.
  static void setStatusOfLevel(int index, ChallengeStatus status);

  // --- the race flow ---
  GameMode::IDataOfGameMode& Data() override { return *this; }
  std::shared_ptr<Engine::AsyncOperation> LoadLevel() override;
  int GetPartLevel(CoreDataShop::PartType) override { return 5; }
  void levelCompleteFirstTime(Level::LevelName) override {}
  // The event level's premade design.
  void InitConstructionZone(RoverDataModel& model) override;
  void ChallengeMissionOnEnable() override;
  void TryRunGame() override;
  void Finish() override;
  void OnMileageChanged(float&) override {}
  std::shared_ptr<LevelEndedConfiguration> SplashLevelEnded_Finish() override;
  std::shared_ptr<LevelEndedConfiguration> SplashLevelEnded_Failure() override;
  void SplashLevelEnded_Click() override;
  std::string GetLevelNameForShareVideo(int levelId) override;

  // --- the attempts ---
  int AttemptsBigIcon() const override { return 87; }
  int AttemptsSmallIcon() const override { return 92; }
  CurrencyItem AttemptsPrice() const override { return CurrencyItem(1000, CurrencyType::COINS); }
  // Attempts left today ("Xmas2016Attempts", 20 when none is stored).
  int Attempts() const override;
  void setAttempts(int value) override;
  Engine::Event<>& LivesWasChanged() override { return livesWasChanged_; }
  int MaxAttempts() override { return MAX_ATTEMPTS; }
  void setMaxAttempts(int) override {}
  float NextAttemptsIn() const override { return 0; }
  bool DoesAttemptsExists() const override { return true; }
  void OnBuyAttempts() override {}

  // The level ids of the Christmas event; its length is the number of event levels.
  static std::vector<int>& LEVELS_ID();
  // The event's level states; read first through the profile loader when none are held.
  static const std::vector<ChallengeStatus>& LevelsStatus();
  // Keeps the states and stores them under "Xmas2016_LevelsStatus".
  static void setLevelsStatus(std::vector<ChallengeStatus> states);

 private:
  static std::vector<int> BuiltInLevelIds();
  static std::vector<ChallengeStatus>& levelsStatus_();
  static bool& levelsStatusHeld_();
  bool updateTimerAfterNtpContectCache_ = false;
  GlobalTimeCounter::Timer* timerCache_ = nullptr;
  int lastLevelsCache_ = -1;
  mutable int attempts_ = -1;
  bool updatingTimer_ = false;
  Engine::Event<> livesWasChanged_;
  Engine::Subscription ntpSubscription_;
};

struct GameModeSpecialEvent::Tuning {
  std::vector<int> LEVELS_ID = BuiltInLevelIds();
};

struct GameModeSpecialEvent::Live {
  std::vector<ChallengeStatus> levelsStatus_{};
  bool levelsStatusHeld_ = false;
  std::optional<Engine::DateTime> lastFreeTokens{};
};

inline auto GameModeSpecialEvent::LEVELS_ID() -> std::vector<int>& { return DH::Ctx<Tuning>().LEVELS_ID; }
inline auto GameModeSpecialEvent::levelsStatus_() -> std::vector<ChallengeStatus>& { return DH::Ctx<Live>().levelsStatus_; }
inline auto GameModeSpecialEvent::levelsStatusHeld_() -> bool& { return DH::Ctx<Live>().levelsStatusHeld_; }

// The name of a level id's LevelName member ("Earth"), or empty for a value that is none.
std::string LevelNameText(int levelId);

}  // namespace DH
