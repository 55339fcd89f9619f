#include "gameplay/Wiring.h"

#include "gameplay/GameplayBoot.h"
#include "gameplay/GameplayConfiguration.h"
#include "gameplay/level/CurrentLevel.h"
#include "ui/util/DH2Utill.h"

namespace DH {

void WireGameplay() {
  RegisterGameplayConfiguration();
  RegisterGameplayBoot();
  // Every layer starts a level through the framework's helper; the run it makes is the race's.
  DH2Utill::RegisterCurrentLevelStep("gameplay", &MakeCurrentLevelByMissionId);
}

}  // namespace DH
