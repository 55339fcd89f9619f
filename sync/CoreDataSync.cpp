#include "sync/CoreDataSync.h"

#include <algorithm>

#include "platform/device.h"
#include "platform/prefs.h"

namespace DH {

std::string CoreDataSync::service_DeviceID() { return Engine::Device::UniqueIdentifier(); }

std::uint64_t CoreDataSync::service_lastSyncID() {
  const std::string text = Engine::Prefs::GetString("lastSyncID", "0");
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
  try {
    return std::stoull(text);
  } catch (...) {
    return 0;
  }
}

void CoreDataSync::setService_lastSyncID(std::uint64_t v) { Engine::Prefs::SetString("lastSyncID", std::to_string(v)); }

}  // namespace DH
