#pragma once
// The monthly game events: on a fixed day of the month an event doubles a reward or takes a
// quarter off a price for one area of the game (its target). Every feature that can be boosted
// asks the schedule for the event in force now and checks its target and type. Local device time.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "economy/CoreDataShop.h"
#include "economy/shop/PlaneGetEquipment.h"
#include "platform/context.h"
#include "platform/datetime.h"

namespace DH {

namespace DataItem {
class EquipmentData;

class GameEvent {
 public:
  enum class EventType : int { None = 0, DoubleCount = 1, Discount25 = 2 };
  enum class EventTarget : int {
    None = 0, Ad = 1, Location = 2, LevelEnd = 3, PlaneCategory = 4, Roulette = 5, Daily = 6, Loots = 7, Upgrade = 8,
  };

  GameEvent(int dayActivated, Engine::TimeSpan duration, std::string descriptionCode, int spriteBannerID,
            EventType eventType, EventTarget eventTarget);
  GameEvent(int day, Engine::TimeSpan duration, std::string description, int sprite, EventType type, EventTarget target,
            std::vector<std::shared_ptr<EquipmentData>> equipments);
  GameEvent(int day, Engine::TimeSpan duration, std::string description, int sprite, EventType type, EventTarget target,
            std::vector<CoreDataShop::PartCategory> partCategories);
  GameEvent(int day, Engine::TimeSpan duration, std::string description, int sprite, EventType type, EventTarget target,
            std::vector<PlaneGetEquipment::PlaneCategory> planeCategories);
  GameEvent(int day, Engine::TimeSpan duration, std::string description, int sprite, EventType type, EventTarget target,
            std::vector<CoreDataShop::PartType> parts);
  GameEvent(int day, Engine::TimeSpan duration, std::string description, int sprite, EventType type, EventTarget target,
            std::shared_ptr<EquipmentData> equipment);
  GameEvent(int day, Engine::TimeSpan duration, std::string description, int sprite, EventType type, EventTarget target,
            CoreDataShop::PartCategory partCategory);
  GameEvent(int day, Engine::TimeSpan duration, std::string description, int sprite, EventType type, EventTarget target,
            PlaneGetEquipment::PlaneCategory planeCategory);
  GameEvent(int day, Engine::TimeSpan duration, std::string description, int sprite, EventType type, EventTarget target,
            CoreDataShop::PartType part);

  int DayActivated() const { return dayActivated; }
  Engine::TimeSpan Duration() const { return duration; }
  const std::string& DescriptionCode() const { return descriptionCode; }
  int SpriteBannerID() const { return spriteBannerID; }
  EventType CurrentEventType() const { return eventType; }
  EventTarget CurrentEventTarget() const { return eventTarget; }
  // Lists the constructor did not set count as empty.
  const std::vector<std::shared_ptr<EquipmentData>>& Equipments() const { return equipments; }
  const std::vector<CoreDataShop::PartType>& Parts() const { return parts; }
  const std::vector<CoreDataShop::PartCategory>& PartCategoryes() const { return partCategoryes; }
  const std::vector<PlaneGetEquipment::PlaneCategory>& PlaneCategoryes() const { return planeCategoryes; }
  bool HasCategory(PlaneGetEquipment::PlaneCategory category) const;
  bool HasPart(CoreDataShop::PartType part) const;

  // The event's end in the month of `now`: its day (the month's last day when the month is
  // shorter) at 00:00 plus its duration.
  Engine::DateTime EndIn(const Engine::DateTime& now) const;

 private:
  int dayActivated;
  Engine::TimeSpan duration;
  std::string descriptionCode;
  int spriteBannerID;
  EventType eventType;
  EventTarget eventTarget;
  std::vector<std::shared_ptr<EquipmentData>> equipments;
  std::vector<CoreDataShop::PartType> parts;
  std::vector<CoreDataShop::PartCategory> partCategoryes;
  std::vector<PlaneGetEquipment::PlaneCategory> planeCategoryes;
};
}  // namespace DataItem

using DataItem::GameEvent;

class GameEventsData {
 public:
  struct Tuning;  // the schedule, built in
  struct Live;    // the index of the last lookup
  // The schedule, sorted by day; the last entry only closes the month and is never active.
  static std::vector<std::shared_ptr<GameEvent>>& AllGameEvents();
  // The notification text key of each event day.
  static std::map<int, std::string>& AllGameEventNotifications();
  static int& activeGameEvent();

  // Searches the event in force now and keeps its index; whether there is one.
  static bool SomeGameEventIsActive();
  // The same search; the event, or none.
  static std::shared_ptr<GameEvent> ActiveGameEvent();
  // The coming typed events, from the last one begun, wrapping round the schedule: count + 1 of them.
  static std::vector<std::shared_ptr<GameEvent>> GetNextGameEvents(int count);

  static int findActiveGameEventID();
  static int findLastActiveGameEventID();

 private:
  static std::vector<std::shared_ptr<GameEvent>> BuiltInSchedule();
};

struct GameEventsData::Tuning {
  std::vector<std::shared_ptr<GameEvent>> AllGameEvents = BuiltInSchedule();
  std::map<int, std::string> AllGameEventNotifications{};
};

struct GameEventsData::Live {
  int activeGameEvent = -1;
};

inline auto GameEventsData::AllGameEvents() -> std::vector<std::shared_ptr<GameEvent>>& { return DH::Ctx<Tuning>().AllGameEvents; }
inline auto GameEventsData::AllGameEventNotifications() -> std::map<int, std::string>& { return DH::Ctx<Tuning>().AllGameEventNotifications; }
inline auto GameEventsData::activeGameEvent() -> int& { return DH::Ctx<Live>().activeGameEvent; }

}  // namespace DH
