#pragma once
// Local notifications: when the application goes to the background the game plans the
// notifications that should bring the player back (restored attempts, the daily challenge, a free
// spin, event days, Christmas reminders). Each planned id is recorded, once, in the stored text
// array "NotificationIds", which the boot reads on return to route the player; the id, its
// localized text and its delay go to the system's scheduler (a stand-in on this platform).
#include <functional>
#include <string>
#include <vector>

#include "platform/datetime.h"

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

  // The features plan their own notifications: each registers its planner at start under the
  // number of its step in the planning's order, so that this manager plans them all without
  // knowing the features. A step taken twice is refused with an error line naming both owners.
  using Planner = std::function<void(Engine::DateTime now)>;
  static bool RegisterPlanner(int step, const std::string& owner, Planner planner);
  // The steps this manager plans itself: the lost Christmas gifts (2) and the daily challenge (6).
  static void RegisterOwnPlanners();
  // Nothing to do on this platform.
  static void userNotificationCheckSetting() {}
  static void InitRemoteNotification() {}
  static void ClearApplicationBage() {}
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
