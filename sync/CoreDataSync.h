#pragma once
// The sync state kept in stored settings.
#include <cstdint>
#include <string>

namespace DH {

class CoreDataSync {
 public:
  static std::string service_DeviceID();
  static std::uint64_t service_lastSyncID();
  static void setService_lastSyncID(std::uint64_t v);
  // Before a profile from the server is applied: the local profile becomes a new player's. The
  // profile keys go (the design, the level list, the challenge states, owned equipment, completed
  // events, balances, counters, every part, trophy and task key), the in-memory tables they fill
  // are emptied, the design is cleared, and the whole profile is loaded again from the store.
  // The level records themselves, the worn packs and the settings stay.
  static void ClearSyncData();
};

}  // namespace DH
