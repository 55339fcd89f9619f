/*
 * Turns the touches of a frame into state changes of pan and flick gestures. Update either looks
 * for a finger that has just gone down on the object, or reads the followed finger again, adds its
 * position to the track and calls the TouchBegan, TouchMoved and TouchEnded hooks, where the pan
 * and the flick choose the next state. The state changes only in SetState, which also tells the
 * listeners and brings a finished gesture back to Idle. Distances are screen pixels unless
 * converted, and times are real seconds.
 */
#include "platform/gestures.h"

#include <cmath>

#include "platform/render.h"
#include "platform/time.h"

namespace Engine {

const char* ToString(GestureState state) {
  switch (state) {
    case GestureState::Idle: return "Idle";
    case GestureState::Possible: return "Possible";
    case GestureState::Began: return "Began";
    case GestureState::Changed: return "Changed";
    case GestureState::Ended: return "Ended";
    case GestureState::Cancelled: return "Cancelled";
    case GestureState::Failed: return "Failed";
    case GestureState::Recognized: return "Recognized";
  }
  return "";
}

// ---- the path of a finger -------------------------------------------------------------------------
void TouchTrack::Begin(int fingerId, Vector2 position, double now) {
  active_ = true;
  finger_ = fingerId;
  start_ = position_ = position;
  samples_.clear();
  samples_.emplace_back(now, position);
}

// The last two samples stay whatever their age, so a movement can still be measured after a long
// frame. With samples at 0.0, 0.5 and 1.2 the first is dropped, since 0.0 < 0.2.
void TouchTrack::Add(Vector2 position, double now) {
  position_ = position;
  samples_.emplace_back(now, position);
  while (samples_.size() > 2 && samples_.front().first < now - 1.0) samples_.pop_front();
}

void TouchTrack::Recent(float window, Vector2& vector, float& seconds) const {
  vector = {0, 0};
  seconds = 0;
  if (samples_.empty()) return;
  const double now = samples_.back().first;
  // The last sample at least `window` old, else the oldest kept.
  const std::pair<double, Vector2>* from = &samples_.front();
  // Samples are in time order, so the walk stops at the first one that is too young. With a window
  // of 0.1 and samples at 0.00, 0.05, 0.10 and 0.18, the limit is 0.08 and the sample at 0.05 is
  // taken. The time is then 0.13, longer than the window, which is why Velocity divides by it and
  // not by the window.
  for (const auto& s : samples_) {
    if (s.first <= now - window) from = &s;
    else break;
  }
  vector = {position_.x - from->second.x, position_.y - from->second.y};
  seconds = static_cast<float>(now - from->first);
}

Vector2 TouchTrack::Velocity(float window) const {
  Vector2 v;
  float t = 0;
  Recent(window, v, t);
  if (t <= 0) return {0, 0};
  return {v.x / t, v.y / t};
}

// ---- finding fingers --------------------------------------------------------------------------------
std::optional<Touch> TouchBeganOn(const GameObject& owner, bool includeChildren, Camera** camera) {
  for (const Touch& t : Input::touches()) {
    if (t.phase != TouchPhase::Began) continue;
    Camera* cam = nullptr;
    UICollider* c = UICollider::PressedBy(t.fingerId, &cam);
    if (!c) continue;
    const GameObject& hit = c->gameObject();
    // A press on a box outside the owner's tree is passed over and the next finger is tried.
    // `camera` is written only on a match and may be null.
    if (&hit == &owner || (includeChildren && hit.transform().IsChildOf(&owner.transform()))) {
      if (camera) *camera = cam;
      return t;
    }
  }
  return std::nullopt;
}

std::optional<Touch> FindTouch(int fingerId) {
  for (const Touch& t : Input::touches())
    if (t.fingerId == fingerId) return t;
  return std::nullopt;
}

// ---- gestures ---------------------------------------------------------------------------------------
double Gesture::Now() const { return Time::unscaledTime(); }

void Gesture::SetState(GestureState state) {
  previous_ = state_;
  state_ = state;
  // A handler may destroy this gesture, so no member is touched after the raise until the Ref has
  // been tested.
  Ref<Gesture> self(this);
  StateChanged.Raise(*this);
  if (!self.get()) return;
  const bool final = state == GestureState::Ended || state == GestureState::Cancelled ||
                     state == GestureState::Failed || state == GestureState::Recognized;
  // Handlers see the final state before it falls back: after a finished pan State() is Idle and
  // PreviousState() is Ended. A state set by a nested call during the raise is left alone.
  if (final && state_ == state) {
    previous_ = state;
    state_ = GestureState::Idle;
  }
}

void Gesture::Cancel() {
  if (!track_.active()) return;
  // Ended before the hook reports, so a handler that calls Cancel again finds no active track and
  // returns.
  track_.End();
  TouchEnded(true);
}

void Gesture::Update() {
  if (!track_.active()) {
    Camera* cam = nullptr;
    if (std::optional<Touch> t = TouchBeganOn(gameObject(), includeChildren, &cam)) {
      track_.Begin(t->fingerId, t->position, Now());
      previousPosition_ = t->position;
      camera_ = Ref<Camera>(cam);
      SetState(GestureState::Possible);
      TouchBegan();
    }
    return;
  }
  std::optional<Touch> t = FindTouch(track_.fingerId());
  if (!t) {  // the finger went while nobody looked
    track_.End();
    TouchEnded(true);
    return;
  }
  // Read before Add overwrites it; the test for movement and the pan's delta both measure from
  // here.
  previousPosition_ = track_.position();
  // A sample every frame, moved or not, so a finger that stops before lifting has no speed.
  track_.Add(t->position, Now());
  if (t->position.x != previousPosition_.x || t->position.y != previousPosition_.y) TouchMoved();
  if (!track_.active()) return;  // a handler cancelled
  // The lift comes after the movement of the same frame, so a finger that passes the drag
  // threshold in its last frame gives Began and then Ended. End keeps the samples, so Velocity
  // still works in those handlers.
  if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
    track_.End();
    TouchEnded(t->phase == TouchPhase::Canceled);
  }
}

Vector2 Gesture::ScreenToWorldDelta(Vector2 d) const {
  Camera* cam = camera_.get();
  if (!cam) cam = Camera::main();
  // With no camera at all the scale is 50, so 100 pixels make 2 world units.
  const float ppu = cam ? cam->View().PixelsPerUnit() : 50.0f;
  if (!(ppu > 0)) return {0, 0};
  return {d.x / ppu, d.y / ppu};
}

Vector2 Gesture::ScreenToLocalDelta(Vector2 d) const {
  const Vector2 w = ScreenToWorldDelta(d);
  const Vector3 p = transform().position();
  const Vector3 a = transform().InverseTransformPoint(p);
  const Vector3 b = transform().InverseTransformPoint({p.x + w.x, p.y + w.y, p.z});
  return {b.x - a.x, b.y - a.y};
}

Vector2 PanGesture::Velocity() const { return track_.Velocity(settings.velocityWindow); }

void PanGesture::TouchBegan() { delta_ = {0, 0}; }

void PanGesture::TouchMoved() {
  if (State() == GestureState::Possible) {
    const Vector2 total = track_.TotalDelta();
    const float limit = settings.dragThreshold * GestureSettings::PixelScale();
    // Squares are compared to spare the root. With a limit of 10, a move of (6, 8) gives 100 and
    // does not begin yet.
    if (total.x * total.x + total.y * total.y <= limit * limit) return;
    delta_ = total;
    UICollider::CancelClick(track_.fingerId());
    SetState(GestureState::Began);
    return;
  }
  if (State() == GestureState::Began || State() == GestureState::Changed) {
    delta_ = {track_.position().x - previousPosition_.x, track_.position().y - previousPosition_.y};
    SetState(GestureState::Changed);
  }
}

void PanGesture::TouchEnded(bool cancelled) {
  const bool began = State() == GestureState::Began || State() == GestureState::Changed;
  // Cleared before the report, so a handler that adds up deltas does not count the last movement
  // twice.
  delta_ = {0, 0};
  if (began) SetState(cancelled ? GestureState::Cancelled : GestureState::Ended);
  else if (State() == GestureState::Possible) SetState(GestureState::Failed);
}

void FlickGesture::TouchBegan() {
  vector_ = {0, 0};
  time_ = 0;
}

void FlickGesture::TouchEnded(bool cancelled) {
  if (State() != GestureState::Possible) return;
  if (cancelled) {
    SetState(GestureState::Failed);
    return;
  }
  Vector2 v;
  float t = 0;
  // Only the end of the path counts, so a finger that moved far and then rested before lifting
  // fails.
  track_.Recent(settings.flickMaxTime, v, t);
  const float min = settings.flickMinDistance * GestureSettings::PixelScale();
  if (t > 0 && v.x * v.x + v.y * v.y >= min * min) {
    vector_ = v;
    time_ = t;
    SetState(GestureState::Recognized);
  } else {
    SetState(GestureState::Failed);
  }
}

}  // namespace Engine
