#pragma once
// The base of every game mode: a strategy object that the race flow asks what to do.
#include "core/context/GameContext.h"
#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "progression/modes/ChallengeData.h"

namespace DH {

class PartSlot;
class RoverDataModel;

class GameMode {
 public:
  virtual ~GameMode() = default;
  virtual CoreData::GameModeId Id() const { return CoreData::GameModeId::None; }
  // Called each time the mode is made current.
  virtual void OnEnable() {}

  // The upgrade level a part of the kind is built with.
  virtual int GetPartLevel(CoreDataShop::PartType partType) { return 0; }
  // Fills the rover model's grid when the model starts (the grid and the model's cell handler
  // are the model's own).
  virtual void InitConstructionZone(RoverDataModel& model) {}
  // Called for every changed cell.
  virtual void SaveConstructionZone(RoverDataModel& model, PartSlot* slot) {}
  // Whether runs of this mode are stored as level records.
  virtual bool Savable() const { return false; }
};

class GameModeNormal : public GameMode {
 public:
  CoreData::GameModeId Id() const override { return CoreData::GameModeId::Normal; }
  int GetPartLevel(CoreDataShop::PartType partType) override;
  // The player's stored design, or the first rover of a new player.
  void InitConstructionZone(RoverDataModel& model) override;
  // Copies the cell into CoreData::CarConstructor::ConstructionZone.
  void SaveConstructionZone(RoverDataModel& model, PartSlot* slot) override;
  bool Savable() const override { return true; }
};

class GameModeSpecialEvent : public GameMode {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  struct Live;  // what changes while the game runs
  CoreData::GameModeId Id() const override { return CoreData::GameModeId::SpecialEvent; }
  int GetPartLevel(CoreDataShop::PartType) override { return 5; }
  // The mission's design, without counting parts.
  void InitConstructionZone(RoverDataModel& model) override;
  // The level ids of the Christmas event; its length is the number of event levels.
  static std::vector<int>& LEVELS_ID();
  // The event's level states; read first through the profile loader when none are held.
  static const std::vector<ChallengeData::ChallengeStatus>& LevelsStatus();
  // Keeps the states and stores them under "Xmas2016_LevelsStatus".
  static void setLevelsStatus(std::vector<ChallengeData::ChallengeStatus> states);

 private:
  static std::vector<int> BuiltInLevelIds();
  static std::vector<ChallengeData::ChallengeStatus>& levelsStatus_();
  static bool& levelsStatusHeld_();
};

struct GameModeSpecialEvent::Tuning {
  std::vector<int> LEVELS_ID = BuiltInLevelIds();
};

struct GameModeSpecialEvent::Live {
  std::vector<ChallengeData::ChallengeStatus> levelsStatus_{};
  bool levelsStatusHeld_ = false;
};

inline auto GameModeSpecialEvent::LEVELS_ID() -> std::vector<int>& { return DH::Ctx<Tuning>().LEVELS_ID; }
inline auto GameModeSpecialEvent::levelsStatus_() -> std::vector<ChallengeData::ChallengeStatus>& { return DH::Ctx<Live>().levelsStatus_; }
inline auto GameModeSpecialEvent::levelsStatusHeld_() -> bool& { return DH::Ctx<Live>().levelsStatusHeld_; }

}  // namespace DH
