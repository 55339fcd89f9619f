#pragma once
// The day-of-month game event in force, which can double rewards or discount prices.
#include <memory>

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
  static inline bool SomeGameEventIsActive = false;
  static inline std::shared_ptr<GameEvent> ActiveGameEvent;
};

}  // namespace DH
