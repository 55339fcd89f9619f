#include "gameplay/Wiring.h"

#include <memory>

#include "core/profile/ProfileAreas.h"
#include "core/state/CoreData.h"
#include "core/state/CoreDataLinks.h"
#include "gameplay/level/LevelParam.h"
#include "gameplay/modes/GameMode.h"
#include "gameplay/profile/GameplayProfileAreas.h"

namespace DH {

void WireGameplay() {
  // The Christmas levels are the race's profile area, and the current run its level record.
  ProfileAreas::Register(ProfileAreaPlace::Xmas2016Mission, "gameplay", std::make_shared<Xmas2016MissionArea>());
  ProfileAreas::CurrentRunRecord().Set("gameplay", &CurrentRunAsRecord);
  // The race's mode objects, the mode's activation and the run's coins, for the core state.
  using Id = CoreData::GameModeId;
  CoreDataLinks::RegisterGameMode(Id::None, "gameplay", [] { return std::make_shared<GameMode>(); });
  CoreDataLinks::RegisterGameMode(Id::Normal, "gameplay", [] { return std::make_shared<GameModeNormal>(); });
  CoreDataLinks::RegisterGameMode(Id::SpecialEvent, "gameplay", [] { return std::make_shared<GameModeSpecialEvent>(); });
  CoreDataLinks::ActivateGameMode().Set("gameplay", [](GameMode& mode) { mode.OnEnable(); });
  CoreDataLinks::CurrentRunCoins().Set("gameplay", [] { return CoreData::CurrentLevel().Coin; });
}

}  // namespace DH
