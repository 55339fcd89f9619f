#include "sync/Wiring.h"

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
  RegisterSyncConfiguration();
  RegisterSyncBoot();
  RegisterSyncRaceEntries();
  RegisterSyncHalloween();
}

}  // namespace DH
