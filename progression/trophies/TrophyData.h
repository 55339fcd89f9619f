#pragma once
// Trophies and their tasks. A task watches events of other subsystems (a level finished, a part
// put on or broken off the rover, a flip, the speed, the distance, a challenge tier, the part
// inventory) and completes once. A trophy whose tasks are all complete becomes claimable;
// claiming it gives its reward parts and equipment and leaves it empty, its final state. Both
// are content (the trophy and task assets) whose states live in stored settings.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "economy/CoreDataShop.h"
#include "core/state/Level.h"
#include "platform/events.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/modes/ChallengeData.h"
#include "ui/dialogs/SplashController.h"

namespace DH {

// The member name of a task id ("MAKE_FLIP"), "" for a value that is no member; and back.
std::string TrophyTaskName(CoreDataShop::TrophyTask task);
std::optional<CoreDataShop::TrophyTask> TrophyTaskByName(const std::string& name);
// Every task id, in value order.
const std::vector<CoreDataShop::TrophyTask>& AllTrophyTaskIds();

class BaseTrophyTask {
 public:
  enum class TrophyTaskState : int { none = 0, NOT_COMPLETE = 1, COMPLETE = 2, BLOCKED = 3 };
  enum class TrophyTaskDataType : int { ID = 0, State = 1, none = 2 };

  BaseTrophyTask() = default;
  virtual ~BaseTrophyTask() = default;
  BaseTrophyTask(const BaseTrophyTask&) = delete;
  BaseTrophyTask& operator=(const BaseTrophyTask&) = delete;

  // The task's events are subscribed.
  bool connected = false;
  // Raised when the task completes, with its id and the new state.
  Engine::Event<CoreDataShop::TrophyTask, TrophyTaskState> StateChangeAction;
  CoreDataShop::TrophyTask ID{};
  std::string LocalizationCodePrefix;
  // Plain get and set: setting raises nothing and saves nothing.
  TrophyTaskState State = TrophyTaskState::none;
  SplashNames SubWin = SplashNames::Null;  // carried by the asset; nothing reads it
  int experience = 0;

  // The XP granted when the task's notification is shown.
  ExperienceItem Experience() const { return ExperienceItem(experience); }
  // The text key of the description: the prefix followed by the id's member name.
  std::string LocalizationCodeDescription() const { return LocalizationCodePrefix + TrophyTaskName(ID); }
  // The kind's class name, as the asset names it.
  virtual const char* KindName() const { return "BaseTrophyTask"; }

  // The new game state: carBuild resets the run flags, restartFromCheckpoint the ones that a
  // rebuilt rover reports again.
  virtual void gameStateChangedReaction();
  // Restores the state from "TrophyTask_" + the id.
  virtual void LoadTrophyTaskData();
  // Subscribes the game state and the kind's own events, once.
  virtual void ConnectToEvents();
  virtual void DisconnectEvents();
  // Once: sets COMPLETE, saves and raises StateChangeAction (not for a blocked task).
  virtual void completeTask();
  virtual void refreshValues() {}
  virtual void refreshValuesCheckpoint() {}

  // A task of the kind an asset's component names, read from that component; null when the
  // kind is unknown or a value is of the wrong kind.
  static std::shared_ptr<BaseTrophyTask> FromTemplate(const std::string& kind, const nlohmann::json& component);
  // The names of the kinds, in the order they are looked for in an asset.
  static const std::vector<std::string>& KindNames();

 protected:
  // The kind's own subscriptions (the base holds the game state's).
  virtual void connectOwn() {}
  // The kind's values from its asset component; false for a value of the wrong kind.
  virtual bool readFields(const nlohmann::json& component) { return true; }
  bool inRun() const;
  Engine::SubscriptionSet own_;

 private:
  Engine::Subscription gameState_;
};

class TrophyData {
 public:
  enum class TrophyState : int { none = 0, NOT_COMPLETE = 1, COMPLETE = 2, BLOCKED = 3, EMPTY = 4 };
  enum class TrophyDataType : int { ID = 0, State = 1, none = 2 };

  TrophyData() = default;
  virtual ~TrophyData() = default;
  TrophyData(const TrophyData&) = delete;
  TrophyData& operator=(const TrophyData&) = delete;

  // Raised when the trophy completes and when it is emptied.
  Engine::Event<int, TrophyState> StateChangeAction;
  // The tasks this trophy listens to, filled by ConnectToTaskEvents.
  std::map<CoreDataShop::TrophyTask, std::shared_ptr<BaseTrophyTask>> currentTasks;
  int ID = 0;  // also the sprite id of its picture in the trophy sprites
  std::string Name;
  std::string LocalizationCodeName;
  std::string LocalizationCodeAnnotation;
  std::vector<CoreDataShop::TrophyTask> TaskList;  // in display order
  std::vector<int> EquipsID;                       // reward equipment
  std::vector<CoreDataShop::PartType> PartsID;     // reward parts, one copy per entry
  SplashNames SubWin = SplashNames::Null;          // carried by the asset; nothing reads it
  int Position = 0;                                // sort key of the trophies page
  // Not NONE: the trophy can be bought while it is open, at that entry's price.
  CoreDataShop::PurchaseType PurchaseType = CoreDataShop::PurchaseType::NONE;
  std::string LocalizationCodePurchaseAnnotation;

  TrophyState State() const { return state_; }
  // A complete trophy takes only EMPTY; an empty one takes nothing. Raises and saves nothing.
  void setState(TrophyState state);

  virtual int GetCountCompletedTask() const;
  // Stores the value with no rule (the stored-state reader and the developer widget).
  virtual void SetState(TrophyState state) { state_ = state; }
  // Restores the state from "Trophy_" + the id.
  virtual void LoadTrophyData();
  virtual void ConnectToTaskEvents();
  virtual void DisconnectTaskEvents();
  // The claim: the reward parts, then the equipment, then EMPTY, saved and raised.
  virtual void GetAllPartsAndEquips();
  virtual void completeTrophy();
  virtual void CheckState();
  // Completes every task silently (no events, no notification, no XP) and claims the trophy.
  virtual void MakeAllTaskComplate();
  virtual void taskStateChangeReaction(CoreDataShop::TrophyTask id, BaseTrophyTask::TrophyTaskState state);
  bool allTaskIsTrue() const;

  // A trophy read from its asset; null when a value is of the wrong kind.
  static std::shared_ptr<TrophyData> FromAsset(const nlohmann::json& asset);
  // The ids of every trophy of the shop, in the trophies page's order (by position; trophies of
  // one position by id).
  static std::vector<int> IdsInPageOrder();

 private:
  TrophyState state_ = TrophyState::none;
  std::map<CoreDataShop::TrophyTask, Engine::Subscription> taskSubscriptions_;
};

// --- the task kinds -------------------------------------------------------------------------
// A kind that names a planet.
class PlanetTask : public BaseTrophyTask {
 public:
  Level::LevelName levelNameForFinish = Level::LevelName::None;

 protected:
  bool readFields(const nlohmann::json& c) override;
};

class TrTskCompletePlanet : public PlanetTask {
 public:
  const char* KindName() const override { return "TrTskCompletePlanet"; }

 protected:
  void connectOwn() override;
  virtual void finishLevelReaction(Level::LevelName level);
};

class TrTskCompletePlanetWithMoney : public TrTskCompletePlanet {
 public:
  int countOfCoins = 0;
  const char* KindName() const override { return "TrTskCompletePlanetWithMoney"; }

 protected:
  bool readFields(const nlohmann::json& c) override;
  void finishLevelReaction(Level::LevelName level) override;
};

class TrTskCompletePlanetWithoutCheckpoint : public TrTskCompletePlanet {
 public:
  const char* KindName() const override { return "TrTskCompletePlanetWithoutCheckpoint"; }

 protected:
  void finishLevelReaction(Level::LevelName level) override;
};

class TrTskCompletePlanetWithFlip : public PlanetTask {
 public:
  bool levelFinish = false;
  bool roverFlipped = false;
  const char* KindName() const override { return "TrTskCompletePlanetWithFlip"; }
  void refreshValues() override { levelFinish = roverFlipped = false; }

 protected:
  void connectOwn() override;
};

class TrTskCompletePlanetNotBroken : public PlanetTask {
 public:
  bool levelFinish = false;
  bool partBrokenFinish = false;
  const char* KindName() const override { return "TrTskCompletePlanetNotBroken"; }
  void refreshValues() override { levelFinish = partBrokenFinish = false; }

 protected:
  void connectOwn() override;
};

// A kind that looks at the parts put on the rover for the run and decides at the finish.
class RoverPartsTask : public PlanetTask {
 public:
  bool levelFinish = false;

 protected:
  void connectOwn() override;
  virtual void addedRoverPartAction(CoreDataShop::PartType type) = 0;
  virtual bool passes() const = 0;
};

class TrTskCompletePlanetWithoutTurbine : public RoverPartsTask {
 public:
  bool turbineAdded = false;
  const char* KindName() const override { return "TrTskCompletePlanetWithoutTurbine"; }
  void refreshValues() override { levelFinish = turbineAdded = false; }

 protected:
  void addedRoverPartAction(CoreDataShop::PartType type) override;
  bool passes() const override { return !turbineAdded; }
};

class TrTskCompletePlanetWithoutWheel : public RoverPartsTask {
 public:
  bool withoutWheel = true;
  const char* KindName() const override { return "TrTskCompletePlanetWithoutWheel"; }
  void refreshValues() override {
    levelFinish = false;
    withoutWheel = true;
  }

 protected:
  void addedRoverPartAction(CoreDataShop::PartType type) override;
  bool passes() const override { return withoutWheel; }
};

class TrTskCompletePlanetWith1Accum : public RoverPartsTask {
 public:
  bool oneAccum = true;
  int countOfParts = 0;
  const char* KindName() const override { return "TrTskCompletePlanetWith1Accum"; }
  void refreshValues() override {
    levelFinish = false;
    oneAccum = true;
    countOfParts = 0;
  }
  void refreshValuesCheckpoint() override { refreshValues(); }

 protected:
  void addedRoverPartAction(CoreDataShop::PartType type) override;
  bool passes() const override { return oneAccum; }
};

class TrTskCompletePlanetWith3DefWheel : public RoverPartsTask {
 public:
  bool partsAdded = false;
  int countOfParts = 0;
  const char* KindName() const override { return "TrTskCompletePlanetWith3DefWheel"; }
  void refreshValues() override {
    levelFinish = partsAdded = false;
    countOfParts = 0;
  }
  void refreshValuesCheckpoint() override { refreshValues(); }

 protected:
  void addedRoverPartAction(CoreDataShop::PartType type) override;
  bool passes() const override { return partsAdded; }
};

class TrTskCompletePlanetWith4Roll : public RoverPartsTask {
 public:
  bool partsAdded = false;
  bool hasOtherWheel = false;
  int countOfParts = 0;
  const char* KindName() const override { return "TrTskCompletePlanetWith4Roll"; }
  void refreshValues() override {
    levelFinish = partsAdded = hasOtherWheel = false;
    countOfParts = 0;
  }
  void refreshValuesCheckpoint() override { refreshValues(); }

 protected:
  void addedRoverPartAction(CoreDataShop::PartType type) override;
  bool passes() const override { return partsAdded && !hasOtherWheel; }
};

class TrTskSetSpeed : public BaseTrophyTask {
 public:
  float TargetSpeed = 0;  // km/h as the telemetry reports it
  const char* KindName() const override { return "TrTskSetSpeed"; }

 protected:
  bool readFields(const nlohmann::json& c) override;
  void connectOwn() override;
};

class TrTskSetMeterOnPlanet : public PlanetTask {
 public:
  float targetMileage = 0;  // metres
  const char* KindName() const override { return "TrTskSetMeterOnPlanet"; }

 protected:
  bool readFields(const nlohmann::json& c) override;
  void connectOwn() override;
};

class TrTskCompleteTier : public BaseTrophyTask {
 public:
  int targetTier = 0;
  const char* KindName() const override { return "TrTskCompleteTier"; }

 protected:
  bool readFields(const nlohmann::json& c) override;
  void connectOwn() override;
};

class TrTskCompleteLvlInTier : public BaseTrophyTask {
 public:
  int targetTier = -1;  // any tier
  int targetCompletedLevel = 0;
  const char* KindName() const override { return "TrTskCompleteLvlInTier"; }

 protected:
  bool readFields(const nlohmann::json& c) override;
  void connectOwn() override;
};

class TrTskBuy2ExhaustEndUpgradeMax : public BaseTrophyTask {
 public:
  const char* KindName() const override { return "TrTskBuy2ExhaustEndUpgradeMax"; }

 protected:
  void connectOwn() override;

 private:
  void test();
};

}  // namespace DH
