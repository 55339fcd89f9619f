#include "gameplay/level/LevelInitial.h"

#include "core/boot/SceneSwitcher.h"
#include "core/state/CoreData.h"

namespace DH {

void LevelInitial::Start() {
  LevelMapWasInit.Raise();
  if (CoreData::MainData::TotalRaceCount() == 1)
    SceneSwitcher::TurnOffCrossFadeElement();
  else
    SceneSwitcher::StartFadeInAnimation();
}

}  // namespace DH
