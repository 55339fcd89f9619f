/*
 * Shows the scene objects and lives bars that suit the kind of play. While enabled it is
 * registered with the runtime, where GameMode::Instance finds it. Awake collects the groups that
 * SwitchObjectsTo picks from by index, so it must run first.
 */
#include "gameplay/modes/GameModeManager.h"

#include "gameplay/modes/LivesBar.h"
#include "platform/engine.h"

namespace DH {

void GameModeManager::OnEnable() { Engine::Runtime::Get().RegisterService(this); }
void GameModeManager::OnDisable() { Engine::Runtime::Get().UnregisterService(this); }

void GameModeManager::Awake() {
  const ChallengeMissionStruct& m = ChallengeMission;
  // The order fixes the indices callers pass: 0 is ObjectForTurnOff, 7 ObjectForGTournamentParts.
  objectsToHide = {m.ObjectForTurnOff,   m.ObjectForSpecialEvent, m.ObjectForTournament,       m.ObjectForDaily,
                   m.ObjectForComets,    m.ObjectForAsteroids,    m.ObjectForGTournamentRover, m.ObjectForGTournamentParts};
}

void GameModeManager::SwitchObjectsTo(int objectForSomething) {
  for (const Group& g : objectsToHide)
    for (const auto& o : g)
      if (auto* go = o.get()) go->SetActive(false);
  // Everything is already hidden by now, so an out-of-range index such as -1 simply leaves all
  // groups off.
  if (objectForSomething < 0 || objectForSomething >= kGroupCount) return;
  for (const auto& o : objectsToHide[static_cast<size_t>(objectForSomething)])
    if (auto* go = o.get()) go->SetActive(true);
}

void GameModeManager::ShowLivesOf(GameMode* mode) {
  for (LivesBar* bar : {ChallengeMission.LivesBarOfUIElement.get(), ChallengeMission.LivesBarOfUICarControls.get()})
    if (bar) bar->SetDateOfGameMode(mode);
}

}  // namespace DH
