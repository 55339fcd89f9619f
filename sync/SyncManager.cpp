#include "sync/SyncManager.h"

#include "platform/prefs.h"

namespace DH {

bool SyncManager::IsSyncEnabled() {
  if (isSyncEnabledCache_() < 0) isSyncEnabledCache_() = Engine::Prefs::GetInt("isSyncEnabled", 1) == 1 ? 1 : 0;
  return isSyncEnabledCache_() == 1;
}

void SyncManager::setIsSyncEnabled(bool on) {
  isSyncEnabledCache_() = on ? 1 : 0;
  Engine::Prefs::SetInt("isSyncEnabled", isSyncEnabledCache_());
}

}  // namespace DH
