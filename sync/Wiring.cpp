#include "sync/Wiring.h"

#include "minigames/MinigamesLinks.h"
#include "progression/trophies/ActivityManagers.h"
#include "sync/RaceEntries.h"
#include "sync/SyncBoot.h"
#include "sync/SyncConfiguration.h"
#include "sync/SyncHalloween.h"
#include "sync/SyncManager.h"

namespace DH {

void WireSync() {
  // The trophies tell the server of the bigfoot trophy through this.
  TrophyActivityManager::RegisterBigfootReport("sync", [] { SyncManager::SendBigfootEvent(); });
  // The roulette's jackpot goes to the server through the sync manager.
  MiniGame::MinigamesLinks::JackpotReport().Register("sync", [] { SyncManager::SendJackpotEvent(); });
  RegisterSyncConfiguration();
  RegisterSyncBoot();
  RegisterSyncRaceEntries();
  RegisterSyncHalloween();
}

}  // namespace DH
