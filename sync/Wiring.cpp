#include "sync/Wiring.h"

#include "progression/trophies/ActivityManagers.h"
#include "sync/SyncManager.h"
#include "sync/SyncBoot.h"
#include "sync/SyncConfiguration.h"

namespace DH {

void WireSync() {
  // The trophies tell the server of the bigfoot trophy through this.
  TrophyActivityManager::RegisterBigfootReport("sync", [] { SyncManager::SendBigfootEvent(); });
  RegisterSyncConfiguration();
  RegisterSyncBoot();
}

}  // namespace DH
