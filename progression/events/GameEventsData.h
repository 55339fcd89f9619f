#pragma once
// The day-of-month game event in force, which can double rewards or discount prices.
#include <memory>

#include "core/context/GameContext.h"

namespace DH {

class GameEvent {
 public:
  enum class EventTarget : int { None = 0, Ad = 1, Upgrade = 8 };
  enum class EventType : int { None = 0, DoubleCount = 1, Discount25 = 2 };
  EventTarget CurrentEventTarget = EventTarget::None;
  EventType CurrentEventType = EventType::None;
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
