#include "sync/Wiring.h"

#include "sync/RaceEntries.h"

namespace DH {

void WireSync() {
  RegisterSyncRaceEntries();
}

}  // namespace DH
