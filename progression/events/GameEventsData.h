#pragma once
// The day-of-month game event in force, which can double rewards or discount prices.
#include <algorithm>
#include <memory>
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
  EventTarget CurrentEventTarget = EventTarget::None;
  EventType CurrentEventType = EventType::None;
  // What the event applies to; an empty list applies to nothing.
  std::vector<PlaneGetEquipment::PlaneCategory> PlaneCategoryes;
  std::vector<CoreDataShop::PartType> Parts;
  bool HasCategory(PlaneGetEquipment::PlaneCategory category) const {
    return std::find(PlaneCategoryes.begin(), PlaneCategoryes.end(), category) != PlaneCategoryes.end();
  }
  bool HasPart(CoreDataShop::PartType type) const { return std::find(Parts.begin(), Parts.end(), type) != Parts.end(); }
};

class GameEventsData {
 public:
  struct Live;  // what changes while the game runs
  static bool& SomeGameEventIsActive();
  static std::shared_ptr<GameEvent>& ActiveGameEvent();
};

struct GameEventsData::Live {
  bool SomeGameEventIsActive = false;
  std::shared_ptr<GameEvent> ActiveGameEvent{};
};

inline auto GameEventsData::SomeGameEventIsActive() -> bool& { return DH::Ctx<Live>().SomeGameEventIsActive; }
inline auto GameEventsData::ActiveGameEvent() -> std::shared_ptr<GameEvent>& { return DH::Ctx<Live>().ActiveGameEvent; }

}  // namespace DH
