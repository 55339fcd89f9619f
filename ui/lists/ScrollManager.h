/*
 * Turns a scrollable area's value into a current card and a window of visible card indexes for a
 * pooled list. initialize must run first: it ties the area, the pool and the card template
 * together and sets the card count, from which the share per card follows. Scroll events then go
 * through UpdateVisiblePlanes, which tells cards that they enter or leave and may go on to snapp,
 * FindeCurrentPlane and goToScrollPosition to settle on a card. OnDown and OnUp hold snapping back
 * while a drag lasts.
 */
#pragma once
// The scroll arithmetic of a card list: which cards are in the visible window as the list
// scrolls (telling cards that enter and leave it), and snapping to a card after a drag.
//
// The scroll value s (0..1) of the toolkit's scrollable area maps to the card position
// p = s / sharePlaneFromeContent, counted in cards from card 0 at the start of the visible area.
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/events.h"
#include "platform/object.h"
#include "platform/scroll.h"
#include "platform/tween.h"
#include "ui/util/DH2Utill.h"
#include "ui/util/Pool.h"

namespace DH2 {

// What a list screen reads and sets before and after generation, the same way in both phases.
class GenerationData {
 public:
  virtual ~GenerationData() = default;
  virtual float ScrollPosition() const = 0;
  virtual int NumberOfPlanes() const = 0;
  virtual void SetNumberOfPlanes(int value) = 0;
  virtual float VisibleAreaLength() const = 0;
  virtual void SetVisibleAreaLength(float value) = 0;
  virtual void SaveScrollPosition(float value, std::function<void(float)> setter) = 0;
};

// Keeps the settings as plain values, with no scrollable area behind them. The saved position
// stays exactly as given, while ScrollManager rounds it to a card.
class PreGenerationInfo : public GenerationData {
 public:
  float scrollPosition = 0;
  int numberOfPlanes = 0;
  float visibleAreaLength = 0;
  std::function<void(float)> setter;

  float ScrollPosition() const override { return scrollPosition; }
  int NumberOfPlanes() const override { return numberOfPlanes; }
  void SetNumberOfPlanes(int value) override { numberOfPlanes = value; }
  float VisibleAreaLength() const override { return visibleAreaLength; }
  void SetVisibleAreaLength(float value) override { visibleAreaLength = value; }
  void SaveScrollPosition(float value, std::function<void(float)> s) override {
    scrollPosition = value;
    setter = std::move(s);
  }
};

namespace detail {
// A rounding that ties to the even neighbour, as the list's arithmetic asks.
inline float RoundHalfEven(float v) { return std::nearbyint(v); }
// A whole number from a float that may be far out of range or not a number.
inline int ToIndex(double v) {
  // Only NaN differs from itself; converting it to int would be undefined, so it becomes 0.
  if (!(v == v)) return 0;
  // The limits fit a 32-bit int, which keeps the cast defined for huge quotients too.
  return static_cast<int>(std::clamp(v, -1e9, 1e9));
}
}  // namespace detail

// T must offer TotalWidth, TotalHeight, OnEnter and OnExit.
template <class T>
class ScrollManager : public GenerationData {
 public:
  Engine::Ref<Engine::ScrollableArea> scroll;
  // The scroll value that one card takes up. It is a divisor throughout, so ComputeShare keeps it
  // above zero.
  float sharePlaneFromeContent = 1;
  Engine::Ref<T> planePref;
  std::function<void(float)> setterScrollPosition;
  float enterAndExitLines = 0.5f;
  DH2Utill::DHGetter<float> enterAndExitLinesGetter;
  // True while a snap tween runs; snapp does nothing then, so the tween's own movement cannot
  // start another snap.
  bool animated = false;
  bool isDown = false;
  // The area's destination values at the last two scroll events; snapp takes their difference as a
  // measure of movement.
  float prevValue = 0, currValue = 0;
  Pool<T>* planes = nullptr;
  Engine::TweenPtr scrollAnimation;
  int CurrentPlane = 0;
  // Both ends are inclusive, and a right end below the left one means an empty window.
  int LeftVisiblePlane = 0, RightVisiblePlane = -1;
  Engine::Event<int> CurrentPlaneChanged;

  ~ScrollManager() override {
    // The tween's completion callback captures this, so the tween must not outlive the manager.
    if (scrollAnimation) scrollAnimation->Kill();
  }

  // The card pitch: the template's total height on a vertical list, else its total width.
  float TotalSizeOfPlane() const {
    T* pref = planePref.get();
    if (!pref) return 0;
    Engine::ScrollableArea* area = scroll.get();
    return area && area->scrollAxes == Engine::ScrollAxes::YAxis ? pref->TotalHeight() : pref->TotalWidth();
  }

  ScrollManager* initialize(Engine::ScrollableArea* area, Pool<T>* pool, DH2Utill::DHGetter<float> getter,
                            int numberOfPlanes, float visibleAreaLength, float scrollPosition,
                            std::function<void(float)> setter) {
    scroll = Engine::Ref(area);
    planes = pool;
    enterAndExitLinesGetter = std::move(getter);
    setterScrollPosition = std::move(setter);
    planePref = Engine::Ref(pool ? pool->Pref() : nullptr);
    // Subscribed before the count is set below, so that a change raised there reaches
    // OnCountChanged. The handler captures this: the manager must stay at one address while
    // subscribed.
    if (pool) countHandler_ = pool->OnCountChanged.Subscribe([this](Pool<T>& p) { OnCountChanged(p); });
    enterAndExitLines = enterAndExitLinesGetter ? enterAndExitLinesGetter() : enterAndExitLines;
    if (area) area->SetVisibleAreaLength(visibleAreaLength);
    SetNumberOfPlanes(numberOfPlanes);
    // Goes to the card without animation; InitialWindow follows because it reads the value the
    // area has after this move.
    FindeCurrentPlane(scrollPosition, false, 0, true);
    InitialWindow();
    return this;
  }

  // ---- GenerationData
  int NumberOfPlanes() const override { return planes ? planes->Count() : 0; }
  void SetNumberOfPlanes(int value) override {
    if (planes) planes->SetCount(std::max(0, value));
  }
  float ScrollPosition() const override {
    Engine::ScrollableArea* area = scroll.get();
    return area ? area->Value() : 0.0f;
  }
  float VisibleAreaLength() const override {
    Engine::ScrollableArea* area = scroll.get();
    return area ? area->VisibleAreaLength() : 0.0f;
  }
  void SetVisibleAreaLength(float value) override {
    if (Engine::ScrollableArea* area = scroll.get()) area->SetVisibleAreaLength(value);
    // The share depends on the visible length, and the window on the share, so the order matters.
    ComputeShare();
    InitialWindow();
  }
  void SaveScrollPosition(float value, std::function<void(float)> setter) override {
    FindeCurrentPlane(value, false, 0, false);
    // Puts the list exactly at a card's start: with a share of 0.2, a value of 0.55 is 2.75 cards,
    // which rounds to card 3 and a scroll value of 0.6.
    if (Engine::ScrollableArea* area = scroll.get()) area->SetValue(sharePlaneFromeContent * CurrentPlane);
    setterScrollPosition = std::move(setter);
  }

  Pool<T>* Planes() const { return planes; }
  bool isScrollingAllowed() const { return isScrollingAllowed_; }
  void setIsScrollingAllowed(bool value) {
    isScrollingAllowed_ = value;
    if (Engine::ScrollableArea* area = scroll.get()) {
      area->SetEnabled(value);
      if (Engine::UICollider* c = area->backgroundUIItem.get()) c->SetEnabled(value);
    }
  }

  float GetPositionOfPlane(int plane) const { return std::clamp(sharePlaneFromeContent * plane, 0.0f, 1.0f); }
  int GetPlanesIndexByScrollPosition(float postition) const {
    const int last = std::max(0, NumberOfPlanes() - 1);
    // With a share of 0.2, position 0.45 is 2.25 cards and gives index 2. An empty list gives 0,
    // so the result alone does not prove that a card exists.
    return std::clamp(detail::ToIndex(detail::RoundHalfEven(postition / sharePlaneFromeContent)), 0, last);
  }

  // The visible window on a scroll event, with the cards' enter and exit calls.
  void UpdateVisiblePlanes(bool enterExitEnable, float sensitivity, bool snapping, float snappingThreshold) {
    if (enterAndExitLinesGetter) enterAndExitLines = enterAndExitLinesGetter();
    Engine::ScrollableArea* area = scroll.get();
    float s = area ? area->Value() : 0.0f;
    if (!(s == s)) s = 0;
    const int n = NumberOfPlanes();
    int left = 0, right = -1;
    if (n > 0) {
      const double V = VisibleAreaLength(), P = TotalSizeOfPlane(), p = s / sharePlaneFromeContent;
      if (P > 0) {
        // With p = 2, lines of 0.5 and room for 3 cards, left is ceil(1.5) - 1 = 1 and right is
        // ceil(5.5) = 6. The lines widen the window on both sides, so a card enters before it is
        // in view and leaves after it is out.
        left = std::clamp(detail::ToIndex(std::ceil(p - enterAndExitLines)) - 1, 0, n - 1);
        right = std::clamp(detail::ToIndex(std::ceil(V / P + p + enterAndExitLines)), left, n - 1);
      } else {
        // Without a usable card size no window can be worked out, so the whole list counts as
        // visible.
        right = n - 1;
      }
    }
    if (setterScrollPosition) setterScrollPosition(s);
    if (enterExitEnable && n > 0) {
      // Only cards of the old window leave and only cards of the new one come in: after a jump
      // past a whole window the cards in between were in neither.
      const int oldLeft = LeftVisiblePlane, oldRight = RightVisiblePlane;
      // Going from 1..6 to 3..8, cards 1 and 2 exit here and 8 and 7 enter below. The min and max
      // bounds keep each loop inside the window its cards belong to.
      if (oldLeft < left) {
        for (int i = oldLeft; i <= std::min(left - 1, oldRight); ++i) Exit(i);
      } else if (left < oldLeft) {
        for (int i = left; i <= std::min(oldLeft - 1, right); ++i) Enter(i);
      }
      if (oldRight < right) {
        for (int i = right; i >= std::max(oldRight + 1, left); --i) Enter(i);
      } else if (right < oldRight) {
        for (int i = oldRight; i >= std::max(right + 1, oldLeft); --i) Exit(i);
      }
    }
    // Stored after the card calls, so a card that reads the window from OnEnter or OnExit still
    // sees the old one.
    LeftVisiblePlane = left;
    RightVisiblePlane = right;
    prevValue = currValue;
    currValue = area ? area->DestValue() : 0.0f;
    if (snapping) snapp(sensitivity, snappingThreshold);
  }

  void OnDown() {
    if (!isScrollingAllowed_) return;
    if (scrollAnimation) scrollAnimation->Kill();
    scrollAnimation.reset();
    // Cleared by hand because the tween was killed before its completion callback could do it.
    animated = false;
    isDown = true;
  }

  void OnUp(float sensitivity, bool snapping, float snappingThreshold) {
    if (!isScrollingAllowed_) return;
    isDown = false;
    if (snapping) snapp(sensitivity, snappingThreshold);
  }

  void snapp(float sensitivity, float snappingThreshold) {
    // A threshold below 0.06 is raised to 0.06, so a small or zero setting still lets a slow list
    // snap.
    const float t = std::max(snappingThreshold, 0.06f);
    Engine::ScrollableArea* area = scroll.get();
    const float velocity = area ? area->SwipeVelocity() : 0.0f;
    // Snaps once the finger is up and no snap is running, when either the last movement or the
    // swipe speed is small; one of the two is enough.
    if (!isDown && !animated && (std::fabs(prevValue - currValue) < t || std::fabs(velocity) < t))
      FindeCurrentPlane(area ? area->Value() : 0.0f, true, sensitivity, true);
  }

  // Picks the card nearest to a scroll value, leaning by sensitivity in the direction moved from
  // the current card. With snapping the list goes there before CurrentPlaneChanged is raised, and
  // the event comes only when the index differs.
  void FindeCurrentPlane(float scrollPosition, bool withAnimation, float sensitivity, bool snapping) {
    const int old = CurrentPlane;
    float target;
    // Written as a negation so that NaN also leads to card 0.
    if (!(scrollPosition > 0)) {
      target = 0;
    } else if (scrollPosition >= 1) {
      // Multiplied by the share again this gives 1, the very end of the list, even where no card
      // starts there.
      target = 1 / sharePlaneFromeContent;
    } else {
      const float q = scrollPosition / sharePlaneFromeContent;
      const float sign = q - static_cast<float>(old) >= 0 ? 1.0f : -1.0f;
      // From card 2 at q = 2.3, a sensitivity of 0.3 gives 2.6 and moves on to card 3; without it
      // the list would fall back to 2.
      target = detail::RoundHalfEven(q + sign * sensitivity);
    }
    CurrentPlane = detail::ToIndex(std::nearbyint(target));
    if (snapping) goToScrollPosition(target * sharePlaneFromeContent, withAnimation);
    if (CurrentPlane != old) CurrentPlaneChanged.Raise(CurrentPlane);
  }

  // Takes a card index where the other overload takes a scroll value; the argument's type alone
  // decides, so an int 1 means card 1 and 1.0f the end of the list.
  void FindeCurrentPlane(int indexOfPanel, bool withAnimation, float sensitivity, bool snapping) {
    FindeCurrentPlane(sharePlaneFromeContent * static_cast<float>(indexOfPanel), withAnimation, sensitivity, snapping);
  }

  void goToScrollPosition(float scrollPosition, bool withAnimation) {
    Engine::ScrollableArea* area = scroll.get();
    if (!area) return;
    const float now = area->Value();
    // Already at or past the wanted end: no tween starts, and animated is left as it was.
    if ((scrollPosition <= 0 && now <= 0) || (scrollPosition >= 1 && now >= 1)) return;
    scrollPosition = std::clamp(scrollPosition, 0.0f, 1.0f);
    if (!withAnimation) {
      area->SetValue(scrollPosition);
      return;
    }
    animated = true;
    if (scrollAnimation) scrollAnimation->Kill();
    // The tween callbacks test this reference at each step, as the area may be gone before the
    // tween ends.
    Engine::Ref<Engine::ScrollableArea> ref(area);
    scrollAnimation = Engine::Tweens::To([ref] { return ref ? ref->Value() : 0.0f; },
                                         [ref](float v) {
                                           if (ref) ref->SetValue(v);
                                         },
                                         scrollPosition, 0.3f)
                          ->SetLink(area)
                          ->OnComplete([this] { animated = false; });
  }

 private:
  void Enter(int i) {
    if (T* card = planes ? planes->Item(i) : nullptr) card->OnEnter();
  }
  void Exit(int i) {
    if (T* card = planes ? planes->Item(i) : nullptr) card->OnExit();
  }
  void ComputeShare() {
    Engine::ScrollableArea* area = scroll.get();
    const float L = area ? area->ContentLength() : 0, V = area ? area->VisibleAreaLength() : 0;
    // A pitch of 100, content of 1000 and a visible length of 500 give 0.2 per card. Content that
    // fits has no scroll range to divide by and gets 1.
    sharePlaneFromeContent = L > V ? TotalSizeOfPlane() / (L - V) : 1.0f;
    if (!(sharePlaneFromeContent > 0)) sharePlaneFromeContent = 1;
  }
  void OnCountChanged(Pool<T>& pool) {
    if (Engine::ScrollableArea* area = scroll.get())
      area->SetContentLength(TotalSizeOfPlane() * static_cast<float>(pool.Count() - 1));
    // Must follow the new content length, which the share is computed from.
    ComputeShare();
  }
  // The window at set-up and after a new visible length: no enter or exit calls, no setter.
  void InitialWindow() {
    if (enterAndExitLinesGetter) enterAndExitLines = enterAndExitLinesGetter();
    const int n = NumberOfPlanes();
    if (n <= 0) {
      LeftVisiblePlane = 0;
      RightVisiblePlane = -1;
      return;
    }
    Engine::ScrollableArea* area = scroll.get();
    const double s = area ? area->Value() : 0.0;
    const double V = VisibleAreaLength(), P = TotalSizeOfPlane(), p = s / sharePlaneFromeContent;
    if (!(P > 0)) {
      LeftVisiblePlane = 0;
      RightVisiblePlane = n - 1;
      return;
    }
    LeftVisiblePlane = std::clamp(detail::ToIndex(std::ceil(p - enterAndExitLines)) - 1, 0, n - 1);
    // For a sum of 5.5 this gives 6, as in UpdateVisiblePlanes; for a whole sum such as 6 it gives
    // 7, one card more.
    RightVisiblePlane =
        std::clamp(detail::ToIndex(std::floor(V / P + p + enterAndExitLines)) + 1, LeftVisiblePlane, n - 1);
  }

  bool isScrollingAllowed_ = true;
  Engine::Subscription countHandler_;
};

}  // namespace DH2
