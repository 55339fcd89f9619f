#pragma once
// The scrollable area of the touch toolkit: a content object that the finger drags along one
// axis, carries on after a swipe, and springs back when pulled past either end.
//
// Lengths are world units along the axis. The offset runs from 0 (content at its start) to
// ContentLength - VisibleAreaLength; `Value` is the offset as 0..1 of that range. The content is
// shown by moving `contentContainer`: its local x is -offset on the horizontal axis, its local
// y +offset on the vertical one. Presses on any touch box below this object (its cards too)
// drag it once they pass the drag threshold, and then give their boxes no click. Motion counts
// real time, so a list scrolls inside a dialog that holds the game time at 0.
#include "platform/events.h"
#include "platform/gestures.h"
#include "platform/input.h"
#include "platform/object.h"

namespace Engine {

enum class ScrollAxes { XAxis = 0, YAxis = 1 };

class ScrollableArea : public Component {
 public:
  Ref<Transform> contentContainer;
  // The touch area (a box behind the content); listeners of its down and up hear presses that
  // begin on the cards too when it takes presses from children.
  Ref<UICollider> backgroundUIItem;
  ScrollAxes scrollAxes = ScrollAxes::XAxis;
  bool allowSwipeScrolling = true;
  GestureSettings gestures = GestureSettings::Defaults();
  // After a swipe the speed falls by a factor e every 1 / inertiaDecay seconds, and the content
  // stops below stopSpeed (world units per second).
  float inertiaDecay = 2.5f;
  float stopSpeed = 0.25f;
  // Seconds a pull past an end takes to spring back (ease out).
  float springBackTime = 0.3f;

  // Raised whenever the shown part changes, and when the content or visible length changes.
  Event<ScrollableArea&> OnScroll;

  float ContentLength() const { return contentLength_; }
  void SetContentLength(float length);
  float VisibleAreaLength() const { return visibleLength_; }
  void SetVisibleAreaLength(float length);
  // The largest offset within the content: max(0, content - visible).
  float MaxOffset() const;

  // 0..1 (0 when the content fits). Setting it clamps to 0..1, moves the content there at once
  // and stops a swipe or spring in progress (a drag goes on from the new place).
  float Value() const;
  void SetValue(float value);
  // The offset the content is at, beyond 0 or MaxOffset while pulled past an end.
  float DestValue() const { return offset_; }
  // 0 within the content, growing towards 1 with the pull past an end.
  float DestCoeff() const;
  // World units per second along the axis towards the end of the content (the finger's speed
  // while dragging, the carried-on speed after a swipe, 0 at rest).
  float SwipeVelocity() const;
  bool IsDragging() const { return mode_ == Mode::Dragging; }
  bool IsMoving() const { return mode_ == Mode::Coasting || mode_ == Mode::Springing; }

 protected:
  void Start() override { Apply(true); }
  void Update() override;
  void OnDisable() override;

 private:
  enum class Mode { Idle, Pressed, Dragging, Coasting, Springing };
  float AxisDelta(Vector2 screenDelta) const;  // screen pixels to offset units
  float Rubber(float raw) const;
  float Stretch() const;
  void SetOffset(float offset);
  void Apply(bool force);
  void Release();

  float contentLength_ = 0;
  float visibleLength_ = 0;
  float offset_ = 0;
  float shownOffset_ = -1e30f;
  Mode mode_ = Mode::Idle;
  TouchTrack track_;
  Ref<Camera> camera_;
  float dragStartOffset_ = 0;
  float velocity_ = 0;
  float springFrom_ = 0, springTo_ = 0, springTime_ = 0;
};

}  // namespace Engine
