#pragma once
// A dated seasonal event of the catalogue (Halloween, Christmas): its name, dates, icon, loot and
// notification text. The seasonal-event pass compares it with network time and calls one of its
// four state operations; the item records whether it is active and hands the state to the
// callbacks the catalogue attached. Also the race's countdown buttons of the running game event
// and seasonal event, and the information dialog that shows either with its countdown.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "economy/events/GameEventsData.h"
#include "platform/datetime.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/widgets/Buttons.h"

namespace DH {

class SpecialLoot;
class Gift;

class SpecialEventItem {
 public:
  using Callback = std::function<void(SpecialEventItem&)>;
  using StateCallback = std::function<void(SpecialEventItem&, bool wasActive)>;

  // The information window an event may open from its countdown button.
  struct InformationWindow {
    std::string HeadText;
    std::string AnnotationText;
    int BackgroundSpriteID = 0;
  };

  SpecialEventItem() = default;
  SpecialEventItem(std::string eventName, int iconID, std::int64_t startTime, std::int64_t endTime)
      : EventName(std::move(eventName)), StartTime(startTime), EndTime(endTime), IconID(iconID) {}
  virtual ~SpecialEventItem() = default;
  // A copy has the same values and callbacks, and events of its own.
  SpecialEventItem(const SpecialEventItem& o)
      : IsAvalible(o.IsAvalible), EventID(o.EventID), EventPrefix(o.EventPrefix), SceneID(o.SceneID),
        EventName(o.EventName), StartTime(o.StartTime), EndTime(o.EndTime), IconID(o.IconID),
        CongratulationsText(o.CongratulationsText), NotificationText(o.NotificationText), Loot(o.Loot),
        OnSpecialEventTimerButtonClick(o.OnSpecialEventTimerButtonClick), OnEventIsNotEvenStarted(o.OnEventIsNotEvenStarted),
        OnEventJustEnded(o.OnEventJustEnded), OnEventHasAlreadyPassed(o.OnEventHasAlreadyPassed),
        OnEventIsActive(o.OnEventIsActive), giftCached(o.giftCached), isActive_(o.isActive_) {}
  SpecialEventItem& operator=(const SpecialEventItem&) = delete;

  bool IsAvalible = false;
  int EventID = 0;
  int EventPrefix = 0;
  int SceneID = 0;
  // The key of the event ("Xmas2016"), in stored keys and notification ids.
  std::string EventName;
  // Ticks (100 ns since 0001-01-01), compared with network time; the event runs from StartTime
  // to EndTime inclusive.
  std::int64_t StartTime = 0;
  std::int64_t EndTime = 0;
  int IconID = 0;
  std::string CongratulationsText;
  // The text key of the notification on the start day; empty for none.
  std::string NotificationText;
  // The collectable loot of the event, or none.
  std::shared_ptr<SpecialLoot> Loot;
  // Each may be empty.
  Callback OnSpecialEventTimerButtonClick;
  Callback OnEventIsNotEvenStarted;
  StateCallback OnEventJustEnded;
  Callback OnEventHasAlreadyPassed;
  StateCallback OnEventIsActive;
  // Nothing in the game raises it yet.
  Engine::Event<> onEventInfoChange;
  Engine::Event<> onEventComplete;
  std::shared_ptr<Gift> giftCached;

  bool IsActive() const { return isActive_; }

  virtual std::shared_ptr<Gift> EventGift() const { return giftCached; }
  virtual void EventIsNotEvenStarted();
  virtual void EventIsActive(bool wasActive);
  // Inactive, completed (its found loot forgotten, its name stored), then the callback.
  virtual void EventJustEnded(bool wasActive);
  virtual void EventHasAlreadyPassed();
  virtual void UpdateEventInfo() {}
  virtual bool GiftAvailable() const { return false; }
  // Gives the event's gift when it has one, then completes the event.
  virtual void giveEventGift();

  // A click callback that opens the special-event dialog filled with the item and the record.
  static Callback SetInformationWnd(const InformationWindow& window);

 protected:
  void setEventCompleted();

 private:
  bool isActive_ = false;
};

namespace UI {

// The dialog of a special event or a game event with its countdown; it closes itself when the
// event has ended.
class SplashSpecialEventInfo : public SplashBase {
 public:
  Engine::Ref<Engine::SpriteRenderer> backgroundSprite;
  Engine::Ref<Engine::TextMesh> labelTextMesh;
  Engine::Ref<Engine::TextMesh> annotationTextMesh;
  Engine::Ref<Engine::TextMesh> timerTextMesh;
  Engine::Ref<SimpleBtn> closeButton;
  std::shared_ptr<SpecialEventItem> specialEventItem;
  std::shared_ptr<GameEvent> gameEvent;

  void SetContent(std::shared_ptr<SpecialEventItem> item, int backgroundSpriteID, const std::string& titleKey,
                  const std::string& descriptionKey);
  void SetContent(std::shared_ptr<GameEvent> event);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void updateTimer();
  Engine::Subscription close_;
};

// A countdown button of an event: it shows the time left each frame and hides itself when the
// event is over; a tap that did not slide answers as the event's own button.
class BtnEventTimer : public BaseButton {
 public:
  Engine::Ref<Engine::TextMesh> timerTextMesh;
  Engine::Ref<Engine::SpriteRenderer> iconEvent;
  bool isClicked = false;
  Engine::Vector2 startClickPosition{};
  float mouseMoveOffset = 0;

 protected:
  void Update() override;
  void onBtnDown(const Engine::TouchInfo& item) override;
  void onBtnUp(const Engine::TouchInfo& item) override;
  void onBtnClick(const Engine::TouchInfo& item) override {}
  void updateTimer();
  // Seconds left of the event shown, or nothing while no event is set.
  virtual std::optional<double> secondsLeft() const = 0;
  virtual void onTimerClick() = 0;
};

// The countdown button of the running game event.
class BtnGameEventTimer : public BtnEventTimer {
 public:
  std::shared_ptr<GameEvent> gameEvent;

  void SetContent(std::shared_ptr<GameEvent> event);

 protected:
  std::optional<double> secondsLeft() const override;
  void onTimerClick() override;
};

// The countdown button of the running seasonal event.
class BtnSpecialEventTimer : public BtnEventTimer {
 public:
  std::shared_ptr<SpecialEventItem> specialEventItem;

  void SetContent(std::shared_ptr<SpecialEventItem> item);

 protected:
  std::optional<double> secondsLeft() const override;
  void onTimerClick() override;
};

// Seconds left until a seasonal event's end, or a game event's, by the local clock.
double SecondsLeft(const SpecialEventItem& item);
double SecondsLeft(const GameEvent& event);

}  // namespace UI
}  // namespace DH
