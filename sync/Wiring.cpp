#include "sync/Wiring.h"

#include "sync/SyncBoot.h"
#include "sync/SyncConfiguration.h"

namespace DH {

void WireSync() {
  RegisterSyncConfiguration();
  RegisterSyncBoot();
}

}  // namespace DH
