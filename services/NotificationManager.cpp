#include "services/NotificationManager.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/context.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "core/time/NTP.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "minigames/roulette/Sectors.h"
#include "minigames/roulette/SpinTime.h"
#include "platform/datetime.h"
#include "platform/prefs_array.h"
#include "platform/services.h"
#include "economy/events/GameEventsData.h"
#include "economy/events/SpecialEventItem.h"
#include "progression/events/XmasCollection.h"
#include "progression/modes/ChallengeData.h"
#include "progression/modes/GameModeChallenges.h"
#include "ui/presets/Presets.h"
#include "ui/text/TextPresets.h"

namespace DH::SDK {

namespace {

constexpr const char* kIds = "NotificationIds";

// The planning that waits for network time.
struct NotificationPlanning {
  Engine::Subscription waitForNetworkTime;
};

double SecondsBetween(Engine::DateTime a, Engine::DateTime b) { return std::fabs((a - b).TotalSeconds()); }

}  // namespace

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

void NotificationManager::UpdateLocalNotifications() {
  const Engine::DateTime now = Engine::DateTime::Now();

  // 1. Restored challenge attempts.
  CoreData::GameModes::Moon().ChallengeData().UpdateNotifiaction();

  // 2. Lost Christmas gifts, at the times of the list still ahead.
  int n = 0;
  for (const Engine::DateTime& t : TimerPresets::notificationList()) {
    if (t <= now) continue;
    SetOnesNotification("DoubleTokens" + std::to_string(n++), TextPresets::Get(TextPresets::Additional_lost_christmas_gifts_appeared),
                        SecondsBetween(t, now));
  }

  // 3. The game event of the next 10:00.
  const auto& texts = GameEventsData::AllGameEventNotifications();
  Engine::DateTime ten = now.Date().AddHours(10);
  if (now >= ten) ten = ten.AddDays(1);
  std::set<int> planned;
  if (auto it = texts.find(ten.Day()); it != texts.end()) {
    SetOnesNotification("GameEvent_" + std::to_string(ten.Day()), TextPresets::Get(it->second), SecondsBetween(ten, now));
    planned.insert(ten.Day());
  }

  // 4. The coming game events, at 10:00 of their day in this month or the next.
  for (const auto& e : GameEventsData::GetNextGameEvents(2)) {
    const int day = e->DayActivated();
    auto it = texts.find(day);
    if (it == texts.end() || planned.count(day)) continue;
    Engine::DateTime month(now.Year(), now.Month(), 1, 0, 0, 0, 0, Engine::DateTimeKind::Local);
    if (day < now.Day()) month = month.AddMonths(1);
    const int clampedDay = std::min(day, Engine::DateTime::DaysInMonth(month.Year(), month.Month()));
    const Engine::DateTime target = month.AddDays(clampedDay - 1).AddHours(10);
    SetOnesNotification("GameEvent_" + std::to_string(day), TextPresets::Get(it->second), SecondsBetween(target, now));
    planned.insert(day);
  }

  // 5. The start days of the seasonal events, at 10:01.
  for (const auto& e : CoreDataShop::SpecialEvents()) {
    if (!e || e->NotificationText.empty()) continue;
    const Engine::DateTime start = Engine::DateTime(e->StartTime).Date().AddMinutes(10 * 60 + 1);
    if (now < start)
      SetOnesNotification("GameSpecialEvent_" + e->EventName, TextPresets::Get(e->NotificationText), SecondsBetween(start, now));
  }

  // 6. The daily challenge, once its timer has run out and the new day has settled.
  GlobalTimeCounter::Timer& daily = GlobalTimeCounter::GetOrCreateTimer("DailyChallengeTimer");
  if (daily.IsActive())
    SetOnesNotification("DailyChallengeTimer", TextPresets::Get(TextPresets::Daily_rover_challenge_awaiting_you),
                        daily.Remaining() + TimerPresets::Restart_new_daily_notif);

  // 7. A Christmas box the tokens would open.
  if (CurrencyManager::GetCurrency(CurrencyType::TOKENS).Balance() >= CoreDataShop::XMAS2016_TOKENS_BOX_PRICE &&
      XmasCollection::NumberOfGifts() < XmasCollection::AllGiftCount())
    SetOnesNotification("Xmas2016Notifiction1", TextPresets::Get(TextPresets::XMAS2016_DONT_FORGET_TO_OPEN_YOUR_CHRISTMAS_BOX), 300);

  // 8. Tomorrow's free Christmas tokens, while the event lasts into tomorrow.
  if (CoreData::EventActive("Xmas2016")) {
    const Engine::DateTime tomorrow = now.Date().AddDays(1);
    for (const auto& e : CoreDataShop::SpecialEvents()) {
      if (!e || e->EventName != "Xmas2016" || Engine::DateTime(e->EndTime) < tomorrow) continue;
      SetOnesNotification("Xmas2016Notifiction2", TextPresets::Get(TextPresets::XMAS2016_GET_YOUR_FREE_TOKENS),
                          SecondsBetween(tomorrow.AddHours(9), now));
      break;
    }
  }

  // 9. The next free spin, measured by network time, which may still be on its way.
  if (NTP::IsOk()) {
    planSpinsNotification();
  } else {
    auto& wait = Ctx<NotificationPlanning>().waitForNetworkTime;
    wait = NTP::DateChanged().Subscribe([](Engine::DateTime) {
      Ctx<NotificationPlanning>().waitForNetworkTime.reset();
      planSpinsNotification();
    });
  }
}

void NotificationManager::planSpinsNotification() {
  CancelNotificationBuId("SpinsRemains");
  if (CoreData::SpinsAvailable() >= MiniGame::MiniGames::MaxCountOfSpins()) return;
  auto next = SpinTime::GetNextSpinTime();
  if (!next || !NTP::IsOk()) return;
  const Engine::DateTime now = Engine::DateTime(NTP::DateNowTicks()) + SpinTime::PrevFreeSpinTimeOffset();
  SetOnesNotification("SpinsRemains", TextPresets::Get(TextPresets::Free_roulette_spin_is_available), SecondsBetween(*next, now));
}

}  // namespace DH::SDK
