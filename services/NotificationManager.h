#pragma once
// Local notifications: the ids of the notifications that opened the game, and their planning.
#include <string>
#include <vector>

namespace DH {

class NotificationManager {
 public:
  // The stored text array "NotificationIds".
  static std::vector<std::string> GetAllReceivedNotifiactionID();
  // Removes every non-empty id from that array and stores it.
  static void ClearReceivedLocalNotifications();
  // Plans the local notifications again (the desktop build has no notification service).
  static void UpdateLocalNotifications();
  // Plans a notification unless its id is already planned: the id is recorded in
  // "NotificationIds" (the desktop build has no scheduler to hand it to).
  static void SetOnesNotification(const std::string& id, const std::string& text, double delaySeconds);
  static void CancelNotificationBuId(const std::string& id);
};

}  // namespace DH
