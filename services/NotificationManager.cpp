#include "services/NotificationManager.h"

#include "platform/prefs_array.h"

namespace DH {

std::vector<std::string> NotificationManager::GetAllReceivedNotifiactionID() {
  return Engine::PrefsArray::GetStringArray("NotificationIds");
}

void NotificationManager::ClearReceivedLocalNotifications() {
  std::vector<std::string> kept;
  for (auto& id : GetAllReceivedNotifiactionID())
    if (id.empty()) kept.push_back(id);
  Engine::PrefsArray::SetStringArray("NotificationIds", kept);
}

void NotificationManager::UpdateLocalNotifications() {}

}  // namespace DH
