#pragma once
// Profile sync with the server and the server data events.
#include "core/boot/PersistentService.h"

namespace DH {

class SyncManager : public PersistentService<SyncManager> {
 public:
  static void SendDataToSrv() {}
  // Whether the profile sync runs; stored as "isSyncEnabled".
  static bool IsSyncEnabled();
  static void setIsSyncEnabled(bool on);
  static void ResetForTests() { isSyncEnabledCache_ = -1; }

 private:
  static inline int isSyncEnabledCache_ = -1;
};

}  // namespace DH
