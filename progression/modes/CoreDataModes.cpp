// The class-wide accessors of the core state that hand out the progression's mode objects, which
// the core makes through the entries the progression registers.
#include "core/state/CoreData.h"
#include "progression/modes/GameModeChallenges.h"

namespace DH {

GameModeChallenges& CoreData::GameModes::Moon() { return static_cast<GameModeChallenges&>(*get(GameModeId::Moon)); }
GameModeTournament& CoreData::GameModes::Tournament() {
  return static_cast<GameModeTournament&>(*get(GameModeId::Tournament));
}
GameModeDailyChallenges& CoreData::GameModes::DailyChallenges() {
  return static_cast<GameModeDailyChallenges&>(*get(GameModeId::Dailychallenge));
}

}  // namespace DH
