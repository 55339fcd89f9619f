// The class-wide accessors of the core state that hand out the race's objects: its mode objects
// (made by the core through the entries the race registers) and the current run.
#include <memory>

#include "core/state/CoreData.h"
#include "core/state/LevelParam.h"
#include "gameplay/modes/GameMode.h"

namespace DH {

// The typed accessors of the race's mode objects, which the core makes through their entries.
GameMode& CoreData::GameModes::None() { return *get(GameModeId::None); }
GameModeNormal& CoreData::GameModes::Normal() { return static_cast<GameModeNormal&>(*get(GameModeId::Normal)); }
GameModeSpecialEvent& CoreData::GameModes::SpecialEvent() {
  return static_cast<GameModeSpecialEvent&>(*get(GameModeId::SpecialEvent));
}

// The current run, made empty on first read.
LevelParam& CoreData::CurrentLevel() {
  if (!currentLevel()) currentLevel() = std::make_shared<LevelParam>();
  return *currentLevel();
}

}  // namespace DH
