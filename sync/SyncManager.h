#pragma once
// Profile sync with the server and the server data events.
#include "core/boot/PersistentService.h"

namespace DH {

class SyncManager : public PersistentService<SyncManager> {
 public:
  static void SendDataToSrv() {}
};

}  // namespace DH
