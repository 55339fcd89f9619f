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

void NotificationManager::SetOnesNotification(const std::string& id, const std::string&, double) {
  auto ids = GetAllReceivedNotifiactionID();
  for (auto& planned : ids)
    if (planned == id) return;
  ids.push_back(id);
  Engine::PrefsArray::SetStringArray("NotificationIds", ids);
}

void NotificationManager::CancelNotificationBuId(const std::string& id) {
  auto ids = GetAllReceivedNotifiactionID();
  std::erase(ids, id);
  Engine::PrefsArray::SetStringArray("NotificationIds", ids);
}

}  // namespace DH
