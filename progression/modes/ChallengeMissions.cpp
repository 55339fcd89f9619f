/*
 * Passes the component's enable, disable and per-frame update to whichever game mode is current at
 * that moment, and does nothing when there is none.
 */
#include "progression/modes/ChallengeMissions.h"

#include "core/state/CoreData.h"
#include "gameplay/modes/GameMode.h"

namespace DH {

void ChallengeMissions::OnEnable() {
  if (GameMode* mode = CoreData::gameMode()) mode->ChallengeMissionOnEnable();
}

void ChallengeMissions::OnDisable() {
  if (GameMode* mode = CoreData::gameMode()) mode->ChallengeMissionOnDisable();
}

void ChallengeMissions::Update() {
  if (GameMode* mode = CoreData::gameMode()) mode->ChallengeMissionUpdate();
}

}  // namespace DH
