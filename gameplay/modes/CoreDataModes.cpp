// The class-wide accessors of the core state that hand out the race's mode objects (made by the
// core through the entries the race registers).
#include "core/state/CoreData.h"
#include "gameplay/modes/GameMode.h"

namespace DH {

// The typed accessors of the race's mode objects, which the core makes through their entries.
GameMode& CoreData::GameModes::None() { return *get(GameModeId::None); }
GameModeNormal& CoreData::GameModes::Normal() { return static_cast<GameModeNormal&>(*get(GameModeId::Normal)); }
GameModeSpecialEvent& CoreData::GameModes::SpecialEvent() {
  return static_cast<GameModeSpecialEvent&>(*get(GameModeId::SpecialEvent));
}

}  // namespace DH
