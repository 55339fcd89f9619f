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
};

}  // namespace DH
