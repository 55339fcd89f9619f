/*
 * Registers the start-up work and the notification planners, and runs none of it itself.
 * RegisterProgressionBoot files lambdas with BootSteps that set up services from the initializer
 * they are given, answer a launch from the daily challenge's notification, recalculate experience
 * as the menu starts loading and close the dialog queue for a new player's first race. It then
 * registers the planners, which check the current state and turn a target time into a delay in
 * seconds. The events, balances and modes are read when a lambda is called, not when it is
 * registered.
 */
#include "progression/ProgressionBoot.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "core/boot/Boot.h"
#include "core/boot/BootSteps.h"
#include "core/boot/SceneSwitcher.h"
#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "core/state/LevelParam.h"
#include "platform/datetime.h"
#include "economy/events/GameEventsData.h"
#include "economy/events/SpecialEventItem.h"
#include "progression/events/XmasCollection.h"
#include "progression/experience/ExperiencyByContentConvertor.h"
#include "progression/modes/ChallengeData.h"
#include "progression/modes/GameModeChallenges.h"
#include "progression/trophies/ActivityManagers.h"
#include "services/NotificationManager.h"
#include "ui/text/TextPresets.h"

namespace DH {

namespace {

// The gap in seconds without its sign, so the order of the arguments does not matter: 09:30 and
// 10:00 give 1800 either way. A time already past gives a positive number too, so a caller that
// must leave out past times has to compare first, as the seasonal planner does.
double SecondsToPlannedTime(Engine::DateTime a, Engine::DateTime b) { return std::fabs((a - b).TotalSeconds()); }

void RegisterProgressionNotifications() {
  using SDK::NotificationManager;
  constexpr const char* owner = "progression";
  // Restored challenge attempts.
  NotificationManager::RegisterPlanner(1, owner, [](Engine::DateTime) {
    CoreData::GameModes::Moon().ChallengeData().UpdateNotifiaction();
  });
  // The game event of the next 10:00, then the coming game events at 10:00 of their day in this
  // month or the next; a day planned for the first is not planned again.
  NotificationManager::RegisterPlanner(3, owner, [](Engine::DateTime now) {
    const auto& texts = GameEventsData::AllGameEventNotifications();
    // At 09:59 the next 10:00 is today's; from 10:00 sharp it is tomorrow's, which may already be
    // the first of the next month.
    Engine::DateTime ten = now.Date().AddHours(10);
    if (now >= ten) ten = ten.AddDays(1);
    // Days of the month already planned, so a day the event list names twice gets one
    // notification.
    std::set<int> planned;
    if (auto it = texts.find(ten.Day()); it != texts.end()) {
      NotificationManager::SetOnesNotification("GameEvent_" + std::to_string(ten.Day()), TextPresets::Get(it->second),
                                               SecondsToPlannedTime(ten, now));
      planned.insert(ten.Day());
    }
    for (const auto& e : GameEventsData::GetNextGameEvents(2)) {
      const int day = e->DayActivated();
      auto it = texts.find(day);
      if (it == texts.end() || planned.count(day)) continue;
      // Counting from the first of the month keeps the step to the next month from being shortened
      // by a day that month lacks. For day 3, with today 20 January, the target is 3 February at
      // 10:00.
      Engine::DateTime month(now.Year(), now.Month(), 1, 0, 0, 0, 0, Engine::DateTimeKind::Local);
      if (day < now.Day()) month = month.AddMonths(1);
      // Day 31 becomes 30 in a month of 30 days, so the target does not spill into the following
      // month. The notification's name keeps the schedule's own day.
      const int clampedDay = std::min(day, Engine::DateTime::DaysInMonth(month.Year(), month.Month()));
      const Engine::DateTime target = month.AddDays(clampedDay - 1).AddHours(10);
      NotificationManager::SetOnesNotification("GameEvent_" + std::to_string(day), TextPresets::Get(it->second),
                                               SecondsToPlannedTime(target, now));
      planned.insert(day);
    }
  });
  // The start days of the seasonal events, at 10:01.
  NotificationManager::RegisterPlanner(5, owner, [](Engine::DateTime now) {
    for (const auto& e : CoreDataShop::SpecialEvents()) {
      if (!e || e->NotificationText.empty()) continue;
      // The time of day in StartTime is dropped, then 601 minutes are added to that midnight.
      const Engine::DateTime start = Engine::DateTime(e->StartTime).Date().AddMinutes(10 * 60 + 1);
      if (now < start)
        NotificationManager::SetOnesNotification("GameSpecialEvent_" + e->EventName, TextPresets::Get(e->NotificationText),
                                                 SecondsToPlannedTime(start, now));
    }
  });
  // A Christmas box the tokens would open.
  NotificationManager::RegisterPlanner(7, owner, [](Engine::DateTime) {
    // Both must hold: a balance that covers one box, and gifts still to collect. The delay is a
    // fixed 300 seconds, not a time of day.
    if (CurrencyManager::GetCurrency(CurrencyType::TOKENS).Balance() >= CoreDataShop::XMAS2016_TOKENS_BOX_PRICE &&
        XmasCollection::NumberOfGifts() < XmasCollection::AllGiftCount())
      NotificationManager::SetOnesNotification(
          "Xmas2016Notifiction1", TextPresets::Get(TextPresets::XMAS2016_DONT_FORGET_TO_OPEN_YOUR_CHRISTMAS_BOX), 300);
  });
  // Tomorrow's free Christmas tokens, while the event lasts into tomorrow.
  NotificationManager::RegisterPlanner(8, owner, [](Engine::DateTime now) {
    if (!CoreData::EventActive("Xmas2016")) return;
    const Engine::DateTime tomorrow = now.Date().AddDays(1);
    for (const auto& e : CoreDataShop::SpecialEvents()) {
      // Only an end before tomorrow's midnight rules the event out; one that ends exactly then
      // still gets its notification.
      if (!e || e->EventName != "Xmas2016" || Engine::DateTime(e->EndTime) < tomorrow) continue;
      NotificationManager::SetOnesNotification("Xmas2016Notifiction2", TextPresets::Get(TextPresets::XMAS2016_GET_YOUR_FREE_TOKENS),
                                               SecondsToPlannedTime(tomorrow.AddHours(9), now));
      break;
    }
  });
}

}  // namespace

void RegisterProgressionBoot() {
  constexpr const char* owner = "progression";
  BootSteps::RegisterService(8, owner, [](const GameSystemInitializer& init) {
    TrophyActivityManager::Init(init.trophyActivityManager);
  });
  BootSteps::RegisterService(9, owner, [](const GameSystemInitializer& init) {
    HalloweenActivityManager::Init(init.halloweenActivityManager);
  });
  BootSteps::RegisterService(10, owner, [](const GameSystemInitializer& init) { SplashManager::Init(init.splashManager); });

  // A launch from the daily challenge's notification starts today's challenge, unless its timer
  // still runs.
  BootSteps::RegisterStep(BootSteps::Point::LaunchFromDailyChallenge, 1, owner, [](Engine::Component& host) {
    // The timer is tested before anything is changed, so a launch that comes too early leaves the
    // game mode, the scene and the current level as they were.
    if (GameModeDailyChallenges::TimerIsActive()) return;
    auto& daily = CoreData::GameModes::DailyChallenges();
    CoreData::setGameMode(&daily);
    daily.SetChallengeId(ChallengeData::GetNextRandomDailyChallenge());
    SceneSwitcher::SwitchToScene(SceneSwitcher::Scene::Game, &host);
    // The race gets a new level object with ID 1 and zeroed records, so no figures from an earlier
    // level carry over.
    auto level = std::make_shared<LevelParam>();
    level->setLevelID(1);
    level->setRecordMileage(0);
    level->setRecordFlightTime(0);
    level->setUserLevel(0);
    CoreData::setCurrentLevel(level);
  });
  BootSteps::RegisterStep(BootSteps::Point::MenuLoadStarting, 1, owner,
                          [](Engine::Component&) { ExperiencyByContentConvertor::CalculateUserXP(); });
  // A new player's first race shows no queued dialogs.
  BootSteps::RegisterStep(BootSteps::Point::NewPlayerFirstRace, 1, owner,
                          [](Engine::Component&) { SplashManager::IsSplashShowingAllowed() = false; });

  RegisterProgressionNotifications();
}

}  // namespace DH
