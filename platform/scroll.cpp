/*
 * Turns one finger's movement into an offset along a single axis and carries it on after the
 * finger lifts. Update runs a state machine: a touch gives Pressed, then Dragging past the
 * threshold, and Release picks Coasting, Springing or Idle from the offset and speed left over.
 * These modes move the content through SetOffset and Apply, which places the container and raises
 * OnScroll. The length setters force Apply even at an unchanged offset, because the range itself
 * has changed.
 */
#include "platform/scroll.h"

#include <algorithm>
#include <cmath>

#include "platform/render.h"
#include "platform/time.h"

namespace Engine {

namespace {
// Needed before std::clamp, which passes NaN through unchanged; an infinite length would also make
// MaxOffset unusable.
float FiniteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }
}  // namespace

float ScrollableArea::MaxOffset() const { return std::max(0.0f, contentLength_ - visibleLength_); }

void ScrollableArea::SetContentLength(float length) {
  length = std::max(0.0f, FiniteOrZero(length));
  if (length == contentLength_) return;
  contentLength_ = length;
  // Only an idle list is clamped at once. Under a finger the offset may lie outside the new range
  // until Release springs it back.
  if (mode_ == Mode::Idle && (offset_ < 0 || offset_ > MaxOffset())) offset_ = std::clamp(offset_, 0.0f, MaxOffset());
  Apply(true);
}

void ScrollableArea::SetVisibleAreaLength(float length) {
  length = std::max(0.0f, FiniteOrZero(length));
  if (length == visibleLength_) return;
  visibleLength_ = length;
  if (mode_ == Mode::Idle && (offset_ < 0 || offset_ > MaxOffset())) offset_ = std::clamp(offset_, 0.0f, MaxOffset());
  Apply(true);
}

float ScrollableArea::Value() const {
  const float max = MaxOffset();
  return max > 0 ? std::clamp(offset_ / max, 0.0f, 1.0f) : 0.0f;
}

void ScrollableArea::SetValue(float value) {
  value = std::clamp(FiniteOrZero(value), 0.0f, 1.0f);
  const float target = value * MaxOffset();
  if (mode_ == Mode::Dragging || mode_ == Mode::Pressed) {
    // Shifts the drag's origin so the next Update keeps the new place: with origin 2, finger
    // travel 1 and target 6, the origin becomes 5 and 5 + 1 gives 6.
    dragStartOffset_ += target - offset_;
  } else {
    mode_ = Mode::Idle;
    velocity_ = 0;
  }
  SetOffset(target);
}

// The floor of 2 keeps the result at 1 or more, so the divisions in Rubber and DestCoeff stay
// valid at zero visible length.
float ScrollableArea::Stretch() const { return std::max(visibleLength_, 2.0f) * 0.5f; }

float ScrollableArea::DestCoeff() const {
  const float max = MaxOffset();
  const float over = offset_ < 0 ? -offset_ : (offset_ > max ? offset_ - max : 0.0f);
  return over / (over + Stretch());
}

float ScrollableArea::AxisDelta(Vector2 d) const {
  Camera* cam = camera_.get();
  if (!cam) cam = Camera::main();
  const float ppu = cam ? cam->View().PixelsPerUnit() : 50.0f;
  if (!(ppu > 0)) return 0;
  // Dragging the content towards the start of the axis shows more of its end.
  return scrollAxes == ScrollAxes::XAxis ? -d.x / ppu : d.y / ppu;
}

// A pull past an end gives less and less: at most half the visible length.
float ScrollableArea::Rubber(float raw) const {
  // With k = 5, a raw pull of -5 shows as -2.5, and no pull reaches -5.
  const float max = MaxOffset(), k = Stretch();
  if (raw < 0) return -k * -raw / (-raw + k);
  if (raw > max) return max + k * (raw - max) / (raw - max + k);
  return raw;
}

float ScrollableArea::SwipeVelocity() const {
  if (mode_ == Mode::Dragging) return AxisDelta(track_.Velocity(gestures.velocityWindow));
  if (mode_ == Mode::Coasting) return velocity_;
  return 0;
}

void ScrollableArea::SetOffset(float offset) {
  offset_ = FiniteOrZero(offset);
  Apply(false);
}

void ScrollableArea::Apply(bool force) {
  if (!force && offset_ == shownOffset_) return;
  // Stored before OnScroll is raised, so a listener that sets the same offset again returns early
  // instead of recursing.
  shownOffset_ = offset_;
  if (Transform* c = contentContainer.get()) {
    Vector3 p = c->localPosition();
    if (scrollAxes == ScrollAxes::XAxis) p.x = -offset_;
    else p.y = offset_;
    c->SetLocalPosition(p);
  }
  OnScroll.Raise(*this);
}

void ScrollableArea::Release() {
  const bool dragged = mode_ == Mode::Dragging;
  const float max = MaxOffset();
  // Reads the mode before it changes below. A press that never became a drag, or a finished coast,
  // gets speed 0 and can only spring or rest.
  velocity_ = dragged ? AxisDelta(track_.Velocity(gestures.velocityWindow)) : 0.0f;
  if (offset_ < 0 || offset_ > max) {
    mode_ = Mode::Springing;
    springFrom_ = offset_;
    springTo_ = std::clamp(offset_, 0.0f, max);
    springTime_ = 0;
  } else if (std::fabs(velocity_) > stopSpeed) {
    mode_ = Mode::Coasting;
  } else {
    mode_ = Mode::Idle;
    velocity_ = 0;
  }
}

void ScrollableArea::Update() {
  const float dt = Time::unscaledDeltaTime();
  const double now = Time::unscaledTime();
  const float max = MaxOffset();
  if (mode_ != Mode::Pressed && mode_ != Mode::Dragging && allowSwipeScrolling) {
    Camera* cam = nullptr;
    if (std::optional<Touch> t = TouchBeganOn(gameObject(), true, &cam)) {
      // A finger on a moving list stops it where it is.
      track_.Begin(t->fingerId, t->position, now);
      camera_ = Ref<Camera>(cam);
      mode_ = Mode::Pressed;
      velocity_ = 0;
      // Go on from the pulled place without pulling twice.
      const float k = Stretch();
      // Inverts Rubber: with k = 5, a shown offset of -2.5 gives back raw -5. The 1e-4 floor
      // guards the division when the offset is k or more past an end.
      float raw = offset_;
      if (offset_ < 0) raw = -k * -offset_ / std::max(1e-4f, k + offset_);
      else if (offset_ > max) raw = max + k * (offset_ - max) / std::max(1e-4f, k - (offset_ - max));
      dragStartOffset_ = raw;
      return;
    }
  }
  switch (mode_) {
    case Mode::Pressed:
    case Mode::Dragging: {
      std::optional<Touch> t = FindTouch(track_.fingerId());
      // A touch that vanishes without an Ended phase still releases the list.
      if (!t) {
        track_.End();
        Release();
        break;
      }
      track_.Add(t->position, now);
      const Vector2 total = track_.TotalDelta();
      if (mode_ == Mode::Pressed) {
        const float along = scrollAxes == ScrollAxes::XAxis ? total.x : total.y;
        if (std::fabs(along) > gestures.dragThreshold * GestureSettings::PixelScale()) {
          mode_ = Mode::Dragging;
          UICollider::CancelClick(track_.fingerId());
        }
      }
      // Works from the total travel since the press, not per-frame steps, so a finger that returns
      // to its start brings the content back too.
      if (mode_ == Mode::Dragging) SetOffset(Rubber(dragStartOffset_ + AxisDelta(total)));
      if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
        track_.End();
        Release();
      }
      break;
    }
    case Mode::Coasting: {
      float next = offset_ + velocity_ * dt;
      const bool outside = next < 0 || next > max;
      // Past an end the content brakes hard, then springs back.
      velocity_ *= std::exp(-(outside ? 14.0f : inertiaDecay) * dt);
      SetOffset(next);
      // A coefficient of 0.45 means about 0.82 of Stretch past the end; the coast stops there even
      // if still fast, and Release starts the spring.
      if (std::fabs(velocity_) <= stopSpeed || DestCoeff() > 0.45f) {
        velocity_ = 0;
        Release();
      }
      break;
    }
    case Mode::Springing: {
      springTime_ += dt;
      const float t = springBackTime > 0 ? std::min(1.0f, springTime_ / springBackTime) : 1.0f;
      // Cubic ease out: halfway through the time, 0.875 of the way back is covered.
      const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
      SetOffset(springFrom_ + (springTo_ - springFrom_) * eased);
      if (t >= 1) mode_ = Mode::Idle;
      break;
    }
    case Mode::Idle:
      break;
  }
}

void ScrollableArea::OnDisable() {
  track_.End();
  mode_ = Mode::Idle;
  velocity_ = 0;
  // The spring was just cancelled, so a pulled list must return to its range in one step.
  const float max = MaxOffset();
  if (offset_ < 0 || offset_ > max) SetOffset(std::clamp(offset_, 0.0f, max));
}

}  // namespace Engine
