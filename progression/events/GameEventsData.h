#pragma once
// The day-of-month game event in force, which can double rewards or discount prices.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/context/GameContext.h"
#include "economy/CoreDataShop.h"
#include "economy/shop/PlaneGetEquipment.h"

namespace DH {

class GameEvent {
 public:
  enum class EventTarget : int {
    None = 0, Ad = 1, Location = 2, LevelEnd = 3, PlaneCategory = 4, Roulette = 5, Daily = 6, Loots = 7, Upgrade = 8
  };
  enum class EventType : int { None = 0, DoubleCount = 1, Discount25 = 2 };
  GameEvent() = default;
  GameEvent(int day, EventType type, EventTarget target) : dayActivated(day), CurrentEventTarget(target), CurrentEventType(type) {}
  // The day of the month the event starts on.
  int dayActivated = 31;
  EventTarget CurrentEventTarget = EventTarget::None;
  EventType CurrentEventType = EventType::None;
  // What the event applies to; an empty list applies to nothing.
  std::vector<PlaneGetEquipment::PlaneCategory> PlaneCategoryes;
  std::vector<CoreDataShop::PartType> Parts;
  bool HasCategory(PlaneGetEquipment::PlaneCategory category) const {
    return std::find(PlaneCategoryes.begin(), PlaneCategoryes.end(), category) != PlaneCategoryes.end();
  }
  bool HasPart(CoreDataShop::PartType type) const { return std::find(Parts.begin(), Parts.end(), type) != Parts.end(); }
  int DayActivated() const { return dayActivated; }
};

class GameEventsData {
 public:
  struct Live;  // what changes while the game runs
  static bool& SomeGameEventIsActive();
  static std::shared_ptr<GameEvent>& ActiveGameEvent();

  // The schedule by day of month (the last entry only closes the month); built in: one
  // placeholder on day 31 that is never active.
  static std::vector<std::shared_ptr<GameEvent>>& AllGameEvents();
  // The notification text key of each event day; empty in this edition.
  static std::map<int, std::string>& AllGameEventNotifications();
  // The coming typed events after the one of today's schedule slot, count + 1 of them
  // (wrapping round the schedule); empty when the schedule has no typed entry.
  static std::vector<std::shared_ptr<GameEvent>> GetNextGameEvents(int count);
};

struct GameEventsData::Live {
  bool SomeGameEventIsActive = false;
  std::shared_ptr<GameEvent> ActiveGameEvent{};
};

inline auto GameEventsData::SomeGameEventIsActive() -> bool& { return DH::Ctx<Live>().SomeGameEventIsActive; }
inline auto GameEventsData::ActiveGameEvent() -> std::shared_ptr<GameEvent>& { return DH::Ctx<Live>().ActiveGameEvent; }

}  // namespace DH
