#pragma once
// A dated seasonal event of the catalogue with the hooks the seasonal-event pass calls. The item
// records whether it is active and hands each state to the callbacks the catalogue attached.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace DH {

class SpecialLoot;

class SpecialEventItem {
 public:
  using Callback = std::function<void(SpecialEventItem&)>;
  using StateCallback = std::function<void(SpecialEventItem&, bool wasActive)>;

  SpecialEventItem() = default;
  SpecialEventItem(std::string eventName, int iconID, std::int64_t startTime, std::int64_t endTime)
      : EventName(std::move(eventName)), StartTime(startTime), EndTime(endTime), IconID(iconID) {}
  virtual ~SpecialEventItem() = default;

  std::string EventName;
  // Ticks (100 ns since 0001-01-01), compared with network time; the event runs from StartTime
  // to EndTime inclusive.
  std::int64_t StartTime = 0;
  std::int64_t EndTime = 0;
  int IconID = 0;
  std::string CongratulationsText;
  // The collectable loot of the event, or none.
  std::shared_ptr<SpecialLoot> Loot;
  // Each may be empty.
  Callback OnSpecialEventTimerButtonClick;
  Callback OnEventIsNotEvenStarted;
  StateCallback OnEventJustEnded;
  Callback OnEventHasAlreadyPassed;
  StateCallback OnEventIsActive;
  // The localization key of the notification on the start day; empty: none.
  std::string NotificationText;

  bool IsActive() const { return isActive_; }

  virtual void EventIsNotEvenStarted() {
    isActive_ = false;
    if (OnEventIsNotEvenStarted) OnEventIsNotEvenStarted(*this);
  }
  virtual void EventIsActive(bool wasActive) {
    isActive_ = true;
    if (OnEventIsActive) OnEventIsActive(*this, wasActive);
  }
  virtual void EventJustEnded(bool wasActive) {
    isActive_ = false;
    if (OnEventJustEnded) OnEventJustEnded(*this, wasActive);
  }
  virtual void EventHasAlreadyPassed() {
    isActive_ = false;
    if (OnEventHasAlreadyPassed) OnEventHasAlreadyPassed(*this);
  }

 private:
  bool isActive_ = false;
};

}  // namespace DH
