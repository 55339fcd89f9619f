#pragma once
// Touch gestures on an object: a pan (a press that moves past the drag threshold, followed with
// its velocity) and a flick (a quick stroke as the finger lifts). A gesture follows the first
// finger that goes down on its object's touch box or, with `includeChildren`, on a touch box
// below it (the cards of a list), and reports through StateChanged. Gestures count real time, so
// they work while a dialog holds the game time at 0. Thresholds come from GestureSettings.
#include <deque>
#include <optional>
#include <utility>

#include "platform/events.h"
#include "platform/input.h"
#include "platform/object.h"

namespace Engine {

enum class GestureState { Idle, Possible, Began, Changed, Ended, Cancelled, Failed, Recognized };
const char* ToString(GestureState state);

// The path of one finger: where it started, where it is, and its recent samples (real time).
class TouchTrack {
 public:
  void Begin(int fingerId, Vector2 position, double now);
  // A new position; samples older than a second are dropped.
  void Add(Vector2 position, double now);
  void End() { active_ = false; }

  bool active() const { return active_; }
  int fingerId() const { return finger_; }
  Vector2 start() const { return start_; }
  Vector2 position() const { return position_; }
  Vector2 TotalDelta() const { return {position_.x - start_.x, position_.y - start_.y}; }
  // Screen pixels per second over the last `window` seconds (zero with fewer than two samples).
  Vector2 Velocity(float window) const;
  // The movement over the last `window` seconds (since the start when the track is shorter) and
  // the time it took.
  void Recent(float window, Vector2& vector, float& seconds) const;

 private:
  bool active_ = false;
  int finger_ = -1;
  Vector2 start_, position_;
  std::deque<std::pair<double, Vector2>> samples_;
};

// The finger that went down this frame on `owner`'s touch box (or, with includeChildren, on one
// below it), with the camera it was hit through; none when no such touch began.
std::optional<Touch> TouchBeganOn(const GameObject& owner, bool includeChildren, Camera** camera);
// This frame's state of a finger; none once it has gone.
std::optional<Touch> FindTouch(int fingerId);

class Gesture : public Component {
 public:
  GestureSettings settings = GestureSettings::Defaults();
  bool includeChildren = true;

  GestureState State() const { return state_; }
  GestureState PreviousState() const { return previous_; }
  // Raised on every change of state; after a final state (Ended, Cancelled, Failed,
  // Recognized) the gesture goes back to Idle without another report.
  Event<Gesture&> StateChanged;

  Vector2 ScreenPosition() const { return track_.position(); }
  Vector2 PreviousScreenPosition() const { return previousPosition_; }
  int fingerId() const { return track_.fingerId(); }
  // Stops following the finger: Cancelled when the gesture had begun, else back to Idle.
  void Cancel();

 protected:
  void Update() override;
  void OnDisable() override { Cancel(); }
  void SetState(GestureState state);
  Vector2 ScreenToLocalDelta(Vector2 screenDelta) const;
  Vector2 ScreenToWorldDelta(Vector2 screenDelta) const;
  double Now() const;

  virtual void TouchBegan() {}
  virtual void TouchMoved() {}
  virtual void TouchEnded(bool cancelled) = 0;

  TouchTrack track_;
  Vector2 previousPosition_;
  Ref<Camera> camera_;

 private:
  GestureState state_ = GestureState::Idle;
  GestureState previous_ = GestureState::Idle;
};

// A drag: Possible while the finger is down, Began once it has moved past the drag threshold
// (the press then gives no click), Changed on every later movement, Ended when it lifts; a press
// that lifts before it began is Failed.
class PanGesture : public Gesture {
 public:
  // Screen pixels since the last report (on Began: since the finger went down, so whatever
  // follows the finger never lags behind it).
  Vector2 DeltaPosition() const { return delta_; }
  Vector2 WorldDeltaPosition() const { return ScreenToWorldDelta(delta_); }
  // The delta in this object's own local units.
  Vector2 LocalDeltaPosition() const { return ScreenToLocalDelta(delta_); }
  // Screen pixels per second, averaged over the settings' velocity window.
  Vector2 Velocity() const;
  Vector2 TotalDelta() const { return track_.TotalDelta(); }

 protected:
  void TouchBegan() override;
  void TouchMoved() override;
  void TouchEnded(bool cancelled) override;

 private:
  Vector2 delta_;
};

// A quick stroke: when the finger lifts after moving at least the flick distance within the
// flick time, Recognized with the stroke's vector and time; otherwise Failed.
class FlickGesture : public Gesture {
 public:
  Vector2 ScreenFlickVector() const { return vector_; }
  float ScreenFlickTime() const { return time_; }

 protected:
  void TouchBegan() override;
  void TouchEnded(bool cancelled) override;

 private:
  Vector2 vector_;
  float time_ = 0;
};

}  // namespace Engine
