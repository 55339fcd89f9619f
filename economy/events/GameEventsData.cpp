/*
 * Finds which entry of the monthly schedule is in force, which began last and which come next.
 * Both searches compare an entry's day with its successor's, so the schedule must stay sorted by
 * day. Only the search for the event in force looks at durations; the walk to the coming events
 * starts from the last one begun, even if that has already ended. Each search reads the clock
 * anew, and SomeGameEventIsActive and ActiveGameEvent both overwrite the shared index, with -1
 * when nothing is in force.
 */
#include "economy/events/GameEventsData.h"

#include <algorithm>

#include "ui/text/TextPresets.h"

namespace DH {

namespace DataItem {

GameEvent::GameEvent(int day, Engine::TimeSpan duration, std::string description, int sprite, EventType type,
                     EventTarget target)
    : dayActivated(day), duration(duration), descriptionCode(std::move(description)), spriteBannerID(sprite),
      eventType(type), eventTarget(target) {}

// The list is set in the body because a delegating constructor can have no other member
// initialisers; the other three lists stay empty.
GameEvent::GameEvent(int day, Engine::TimeSpan duration, std::string description, int sprite, EventType type,
                     EventTarget target, std::vector<std::shared_ptr<EquipmentData>> list)
    : GameEvent(day, duration, std::move(description), sprite, type, target) {
  equipments = std::move(list);
}
GameEvent::GameEvent(int day, Engine::TimeSpan duration, std::string description, int sprite, EventType type,
                     EventTarget target, std::vector<CoreDataShop::PartCategory> list)
    : GameEvent(day, duration, std::move(description), sprite, type, target) {
  partCategoryes = std::move(list);
}
GameEvent::GameEvent(int day, Engine::TimeSpan duration, std::string description, int sprite, EventType type,
                     EventTarget target, std::vector<PlaneGetEquipment::PlaneCategory> list)
    : GameEvent(day, duration, std::move(description), sprite, type, target) {
  planeCategoryes = std::move(list);
}
GameEvent::GameEvent(int day, Engine::TimeSpan duration, std::string description, int sprite, EventType type,
                     EventTarget target, std::vector<CoreDataShop::PartType> list)
    : GameEvent(day, duration, std::move(description), sprite, type, target) {
  parts = std::move(list);
}
// A single item becomes a list of one, so readers of the event need no separate case for it.
GameEvent::GameEvent(int day, Engine::TimeSpan duration, std::string description, int sprite, EventType type,
                     EventTarget target, std::shared_ptr<EquipmentData> item)
    : GameEvent(day, duration, std::move(description), sprite, type, target) {
  equipments = {std::move(item)};
}
GameEvent::GameEvent(int day, Engine::TimeSpan duration, std::string description, int sprite, EventType type,
                     EventTarget target, CoreDataShop::PartCategory item)
    : GameEvent(day, duration, std::move(description), sprite, type, target) {
  partCategoryes = {item};
}
GameEvent::GameEvent(int day, Engine::TimeSpan duration, std::string description, int sprite, EventType type,
                     EventTarget target, PlaneGetEquipment::PlaneCategory item)
    : GameEvent(day, duration, std::move(description), sprite, type, target) {
  planeCategoryes = {item};
}
GameEvent::GameEvent(int day, Engine::TimeSpan duration, std::string description, int sprite, EventType type,
                     EventTarget target, CoreDataShop::PartType item)
    : GameEvent(day, duration, std::move(description), sprite, type, target) {
  parts = {item};
}

// An event without plane categories matches none of them, rather than all.
bool GameEvent::HasCategory(PlaneGetEquipment::PlaneCategory category) const {
  return std::find(planeCategoryes.begin(), planeCategoryes.end(), category) != planeCategoryes.end();
}

bool GameEvent::HasPart(CoreDataShop::PartType part) const {
  return std::find(parts.begin(), parts.end(), part) != parts.end();
}

Engine::DateTime GameEvent::EndIn(const Engine::DateTime& now) const {
  // A day the month does not have (the 31st of a 30-day month) is the month's last day.
  const int days = Engine::DateTime::DaysInMonth(now.Year(), now.Month());
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires. A day of 0 counts as the 1st.
  const int day = std::clamp(dayActivated, 1, std::max(days, 1));
  // Day 5 with a duration of 48 hours ends on the 7th at 00:00.
  return Engine::DateTime(now.Year(), now.Month(), day, 0, 0, 0, 0, Engine::DateTimeKind::Local) + duration;
}

}  // namespace DataItem

std::vector<std::shared_ptr<GameEvent>> GameEventsData::BuiltInSchedule() {
  // One placeholder that only closes the month: no event of this edition becomes active.
  return {std::make_shared<GameEvent>(31, Engine::TimeSpan::FromHours(0), TextPresets::EVENT_NO_DESCRIPTION, 0,
                                      GameEvent::EventType::None, GameEvent::EventTarget::None)};
}

int GameEventsData::findActiveGameEventID() {
  const auto& all = AllGameEvents();
  const Engine::DateTime now = Engine::DateTime::Now();
  const int today = now.Day();
  // The bound is written as i + 1 because size() - 1 is unsigned and would wrap round on an empty
  // schedule.
  for (std::size_t i = 0; i + 1 < all.size(); ++i) {
    const GameEvent* e = all[i].get();
    const GameEvent* next = all[i + 1].get();
    if (!e || !next) continue;
    // With entries on days 5, 12 and 31 and 48 hours for the first, index 0 is in force from the
    // 5th up to and including 00:00 on the 7th. A longer duration is still cut off when the 12th
    // begins.
    if (today >= e->DayActivated() && today < next->DayActivated() && !(now > e->EndIn(now))) return static_cast<int>(i);
  }
  return -1;
}

int GameEventsData::findLastActiveGameEventID() {
  const auto& all = AllGameEvents();
  if (all.empty()) return -1;
  const int today = Engine::DateTime::Now().Day();
  // Up to and including the first entry's day, the last typed entry counts as the last begun,
  // carried over from the month before. With typed events on days 5 and 12 and a closing entry on
  // 31, the 3rd gives index 1.
  if (all.front() && today <= all.front()->DayActivated()) {
    for (int i = static_cast<int>(all.size()) - 1; i >= 0; --i)
      if (all[static_cast<std::size_t>(i)] && all[static_cast<std::size_t>(i)]->CurrentEventType() != GameEvent::EventType::None)
        return i;
    return -1;
  }
  for (std::size_t i = 0; i + 1 < all.size(); ++i)
    if (all[i] && all[i + 1] && all[i]->DayActivated() <= today && all[i + 1]->DayActivated() > today)
      return static_cast<int>(i);
  return -1;
}

bool GameEventsData::SomeGameEventIsActive() {
  activeGameEvent() = findActiveGameEventID();
  return activeGameEvent() != -1;
}

std::shared_ptr<GameEvent> GameEventsData::ActiveGameEvent() {
  activeGameEvent() = findActiveGameEventID();
  if (activeGameEvent() < 0) return nullptr;
  return AllGameEvents()[static_cast<std::size_t>(activeGameEvent())];
}

std::vector<std::shared_ptr<GameEvent>> GameEventsData::GetNextGameEvents(int count) {
  std::vector<std::shared_ptr<GameEvent>> out;
  const auto& all = AllGameEvents();
  const int start = findLastActiveGameEventID();
  if (start < 0 || count < 0) return out;
  const bool anyTyped = std::any_of(all.begin(), all.end(), [](const std::shared_ptr<GameEvent>& e) {
    return e && e->CurrentEventType() != GameEvent::EventType::None;
  });
  // Without a typed event the loop below would never fill its list and so never end.
  if (!anyTyped) return out;
  // The walk begins after the last event begun.
  std::size_t i = (static_cast<std::size_t>(start) + 1) % all.size();
  // When there are fewer typed events than count + 1 they come round again: two events and a count
  // of 2 give one, the other, then the first of them once more.
  while (static_cast<int>(out.size()) < count + 1) {
    if (all[i] && all[i]->CurrentEventType() != GameEvent::EventType::None) out.push_back(all[i]);
    i = (i + 1) % all.size();
  }
  return out;
}

}  // namespace DH
