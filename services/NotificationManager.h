#pragma once
// Local notifications: when the application goes to the background the game plans the
// notifications that should bring the player back (restored attempts, the daily challenge, a free
// spin, event days, Christmas reminders). Each planned id is recorded, once, in the stored text
// array "NotificationIds", which the boot reads on return to route the player; the id, its
// localized text and its delay go to the system's scheduler (a stand-in on this platform).
#include <string>
#include <vector>

namespace DH::SDK {

class NotificationManager {
 public:
  // Plans a notification unless its id is already planned.
  static void SetOnesNotification(const std::string& id, const std::string& text, double delaySeconds);
  static void CancelNotificationBuId(const std::string& id);
  // The stored array "NotificationIds" (empty without the key).
  static std::vector<std::string> GetAllReceivedNotifiactionID();
  // Removes every non-empty id from that array and stores what remains.
  static void ClearReceivedLocalNotifications();
  // Plans every notification that applies now.
  static void UpdateLocalNotifications();
  // Nothing to do on this platform.
  static void userNotificationCheckSetting() {}
  static void InitRemoteNotification() {}
  static void ClearApplicationBage() {}

 private:
  static void planSpinsNotification();
};

}  // namespace DH::SDK

class NotificationPresets {
 public:
  static constexpr const char* adVideo = "adVideo";
  static constexpr int adVideoTime = 7200;
};

namespace DH {
using SDK::NotificationManager;
}
