#include "services/NotificationManager.h"

#include <algorithm>
#include <cmath>

#include "core/time/GlobalTimeCounter.h"
#include "platform/datetime.h"
#include "platform/prefs_array.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "ui/presets/Presets.h"
#include "ui/text/TextPresets.h"

namespace DH::SDK {

namespace {

constexpr const char* kIds = "NotificationIds";

double SecondsBetween(Engine::DateTime a, Engine::DateTime b) { return std::fabs((a - b).TotalSeconds()); }

// Kept for the process: the program's composition, the same for every game context.
Engine::Registry<int, NotificationManager::Planner>& Planners() {
  static Engine::Registry<int, NotificationManager::Planner> planners("notification step");
  return planners;
}

}  // namespace

bool NotificationManager::RegisterPlanner(int step, const std::string& owner, Planner planner) {
  return Planners().Add(step, owner, std::move(planner));
}

void NotificationManager::SetOnesNotification(const std::string& id, const std::string& text, double delaySeconds) {
  auto ids = Engine::PrefsArray::GetStringArray(kIds);
  if (std::find(ids.begin(), ids.end(), id) != ids.end()) return;
  ids.push_back(id);
  Engine::PrefsArray::SetStringArray(kIds, ids);
  Engine::LocalNotifications::Schedule(id, text, delaySeconds);
}

void NotificationManager::CancelNotificationBuId(const std::string& id) {
  auto ids = Engine::PrefsArray::GetStringArray(kIds);
  auto it = std::find(ids.begin(), ids.end(), id);
  if (it == ids.end()) return;
  ids.erase(it);
  Engine::PrefsArray::SetStringArray(kIds, ids);
  Engine::LocalNotifications::Cancel(id);
}

std::vector<std::string> NotificationManager::GetAllReceivedNotifiactionID() {
  return Engine::PrefsArray::GetStringArray(kIds);
}

void NotificationManager::ClearReceivedLocalNotifications() {
  std::vector<std::string> kept;
  for (auto& id : GetAllReceivedNotifiactionID())
    if (id.empty()) kept.push_back(id);
  Engine::PrefsArray::SetStringArray(kIds, kept);
  Engine::LocalNotifications::CancelAll();
}

// In this order: the challenge attempts (1), the lost Christmas gifts (2), the game events of the
// next 10:00 and of the coming days (3), the seasonal events' start days (5), the daily
// challenge (6), the Christmas box (7), tomorrow's free Christmas tokens (8) and the next free
// spin (9).
void NotificationManager::UpdateLocalNotifications() {
  const Engine::DateTime now = Engine::DateTime::Now();
  for (const auto& [step, entry] : Planners())
    if (entry.value) entry.value(now);
}

void NotificationManager::RegisterOwnPlanners() {
  // Lost Christmas gifts, at the times of the list still ahead.
  RegisterPlanner(2, "services", [](Engine::DateTime now) {
    int n = 0;
    for (const Engine::DateTime& t : TimerPresets::notificationList()) {
      if (t <= now) continue;
      SetOnesNotification("DoubleTokens" + std::to_string(n++),
                          TextPresets::Get(TextPresets::Additional_lost_christmas_gifts_appeared), SecondsBetween(t, now));
    }
  });
  // The daily challenge, once its timer has run out and the new day has settled.
  RegisterPlanner(6, "services", [](Engine::DateTime) {
    GlobalTimeCounter::Timer& daily = GlobalTimeCounter::GetOrCreateTimer("DailyChallengeTimer");
    if (daily.IsActive())
      SetOnesNotification("DailyChallengeTimer", TextPresets::Get(TextPresets::Daily_rover_challenge_awaiting_you),
                          daily.Remaining() + TimerPresets::Restart_new_daily_notif);
  });
}

}  // namespace DH::SDK
