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
};

}  // namespace DH
