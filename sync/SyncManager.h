#pragma once
// Profile sync with the server and the server data events.
#include <string>

#include "core/context/GameContext.h"
#include "core/boot/PersistentService.h"

namespace DH {

class SyncManager : public PersistentService<SyncManager> {
 public:
  struct Cache;  // what can be read again
  static void SendDataToSrv() {}
  // Posts a run to the planet leaderboard when the sync service is up; it is not up until the
  // server synchronisation exists, so nothing is sent.
  static void SendPlanetBoardData(const std::string& name, const std::string& id, int planetId, int distance,
                                  bool useTime, double time, const std::string& rover) {}
  // Posts the bigfoot event; it goes out only while the games service is signed in, which it
  // never is on this platform, so nothing is sent.
  static void SendBigfootEvent() {}
  // Whether the profile sync runs; stored as "isSyncEnabled".
  static bool IsSyncEnabled();
  static void setIsSyncEnabled(bool on);

 private:
  static int& isSyncEnabledCache_();
};

struct SyncManager::Cache {
  int isSyncEnabledCache_ = -1;
};

inline auto SyncManager::isSyncEnabledCache_() -> int& { return DH::Ctx<Cache>().isSyncEnabledCache_; }

}  // namespace DH
