#include "gameplay/level/LevelInitial.h"

#include "core/boot/SceneSwitcher.h"
#include "core/config/LevelConfigurations.h"
#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "gameplay/level/LevelConfig.h"

namespace DH {

void LevelInitial::Awake() {
  // A level scene without its configuration component has no backdrop record: the background
  // keeps the sprites the scene has.
  CoreDataShop::LevelConfig() = config ? std::make_shared<LevelConfigurations>(*this) : nullptr;
}

void LevelInitial::Start() {
  LevelMapWasInit().Raise();
  if (CoreData::MainData::TotalRaceCount() == 1)
    SceneSwitcher::TurnOffCrossFadeElement();
  else
    SceneSwitcher::StartFadeInAnimation();
}

}  // namespace DH
