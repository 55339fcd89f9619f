#pragma once
// A dated seasonal event of the catalogue with the hooks the seasonal-event pass calls.
#include <cstdint>
#include <string>

namespace DH {

class SpecialEventItem {
 public:
  virtual ~SpecialEventItem() = default;
  std::string EventName;
  // Ticks (100 ns since 0001-01-01), compared with network time.
  std::int64_t StartTime = 0;
  std::int64_t EndTime = 0;
  // The localization key of the notification on the start day; empty: none.
  std::string NotificationText;

  virtual void EventIsNotEvenStarted() {}
  virtual void EventIsActive(bool wasActive) {}
  virtual void EventJustEnded(bool wasActive) {}
  virtual void EventHasAlreadyPassed() {}
};

}  // namespace DH
