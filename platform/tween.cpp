/*
 * Animates values over time: a manager holds the live tweens, and a frame-start hook advances
 * those that no sequence owns. Update uses up the delay, starts the tween late and passes an
 * absolute time to RenderTo, which finds the loop cycle, lets the concrete kind write its value
 * through Apply and then fires callbacks. A sequence moves its children through NestedGoto
 * instead. Callbacks may kill the tween that fired them, so Update and RenderTo test the active
 * flag again after each one. Killed tweens stay listed until the cleanup that ends an update,
 * which keeps indexes valid while callbacks run.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <random>

#include "platform/engine.h"
#include "platform/log.h"

namespace Engine {

// ---------------------------------------------------------------------------------------------
// The live tweens and the frame hook that drives them.
namespace detail {

// Holds the shared pointers that keep running tweens alive when the caller drops its handle. A
// tween given to a sequence leaves this list at the next cleanup and lives on in the sequence's
// items.
class TweenManager {
 public:
  static TweenManager& Get() {
    static TweenManager* m = new TweenManager();  // never destroyed: handles may outlive main
    return *m;
  }

  void Add(const TweenPtr& t) {
    EnsureHooked();
    tweens.push_back(t);
  }

  // Runs on every Add because a reset drops the frame hook, and the next tween has to install it
  // again. The active tests prevent a second hook, which would advance every tween twice per
  // frame.
  void EnsureHooked() {
    if (!resetSubscription.active()) resetSubscription = Runtime::Get().onReset().Subscribe([this] { OnReset(); });
    if (!hook.active()) {
      hook = FrameHooks::Add(FramePhase::FrameStart, HookOrder::Tweens,
                             [] { Tweens::Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
    }
  }

  // A reset of the runtime ends every tween, without callbacks: their targets are going away.
  void OnReset() {
    // The list is moved out first, so whatever kills and released captures do to the manager
    // cannot disturb this loop.
    auto all = std::move(tweens);
    tweens.clear();
    for (auto& t : all) {
      if (t->active_) t->KillNow(false);
      t->ReleaseCallbacks();
    }
    hook.reset();
  }

  // Advances the tweens present when the pass began. The count is taken up front so that tweens
  // added by callbacks wait for a later pass, and the current size is tested too because a reset
  // inside a callback can empty the list.
  void Update(float scaled, float unscaled) {
    size_t n = tweens.size();
    for (size_t i = 0; i < n && i < tweens.size(); ++i) {
      // A copy of the pointer keeps the tween alive during its own callbacks, even if the list is
      // cleared meanwhile.
      TweenPtr t = tweens[i];
      if (!t->active_ || t->parent_) continue;
      if (t->TargetDead()) {
        t->KillNow(false);
        continue;
      }
      // Without this skip a new tween would be charged for frame time that passed before it
      // existed.
      if (t->createdFrame_ == Time::frameCount()) continue;  // made during this frame
      t->Update(t->independent_ ? unscaled : scaled);
    }
    Cleanup();
  }

  // Drops sequenced and dead tweens. The parent test comes first because a sequenced tween still
  // needs its callbacks; a dead one releases them, which breaks the cycle when a callback has
  // captured the tween's own pointer.
  void Cleanup() {
    auto it = std::remove_if(tweens.begin(), tweens.end(), [](const TweenPtr& t) {
      if (t->parent_) return true;  // driven by its sequence from now on
      if (t->active_) return false;
      t->ReleaseCallbacks();
      return true;
    });
    tweens.erase(it, tweens.end());
  }

  // Calls fn on every live tween outside a sequence that matches, and returns how many calls gave
  // true. When both key and id are given, both must match. As in Update, tweens added by fn are
  // not visited.
  template <class F>
  int ForMatching(const void* key, const std::string* id, bool all, F&& fn) {
    // Without a key, an id or the explicit all flag nothing matches, so a null target cannot hit
    // every tween.
    if (!all && !key && !id) return 0;
    int count = 0;
    size_t n = tweens.size();
    for (size_t i = 0; i < n && i < tweens.size(); ++i) {
      TweenPtr t = tweens[i];
      if (!t->active_ || t->parent_) continue;
      if (!all) {
        if (key && t->targetKey_ != key) continue;
        if (id && t->id_ != *id) continue;
      }
      if (fn(*t)) ++count;
    }
    return count;
  }

  std::vector<TweenPtr> tweens;
  FrameHook hook;
  Subscription resetSubscription;
};

}  // namespace detail

using detail::TweenManager;

namespace {

// Value arithmetic for the tweened kinds.
inline float Add(float a, float b) { return a + b; }
inline Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
inline Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
inline Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline float Sub(float a, float b) { return a - b; }
inline Vector2 Sub(Vector2 a, Vector2 b) { return a - b; }
inline Vector3 Sub(Vector3 a, Vector3 b) { return a - b; }
// Channels are not clamped, because a change may be negative: from 1 to 0.2 it is -0.8.
inline Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline float Mul(float a, float s) { return a * s; }
inline Vector2 Mul(Vector2 a, float s) { return a * s; }
inline Vector3 Mul(Vector3 a, float s) { return a * s; }
inline Color Mul(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
inline float Snap(float v) { return std::round(v); }
inline Vector2 Snap(Vector2 v) { return {std::round(v.x), std::round(v.y)}; }
inline Vector3 Snap(Vector3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }
// Colours pass through unrounded, since rounding channels between 0 and 1 would leave only the two
// extremes.
inline Color Snap(Color c) { return c; }

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr long kMaxStepCallbacks = 1000;  // a huge frame on a short endless tween

}  // namespace

// ---------------------------------------------------------------------------------------------
Tween::~Tween() = default;

// Copies the global defaults into the new tween, so changing them later affects only tweens made
// afterwards. A sequence starts linear whatever the default ease is, so its children are not eased
// a second time by the timeline. The creation frame recorded here is what delays the first step.
void Tween::Register(const TweenPtr& t, bool isSequence) {
  t->ease_ = isSequence ? Ease::Linear : (Tweens::defaultEaseType == Ease::Unset ? Ease::OutQuad
                                                                                  : Tweens::defaultEaseType);
  t->autoKill_ = Tweens::defaultAutoKill;
  t->loopType_ = Tweens::defaultLoopType;
  t->playing_ = Tweens::defaultAutoPlay;
  t->createdFrame_ = Time::frameCount();
  TweenManager::Get().Add(t);
}

// Assigning null to each callback also frees what it captured, including handles to this or other
// tweens.
void Tween::ReleaseCallbacks() {
  onStart_ = onPlay_ = onUpdate_ = onStepComplete_ = onComplete_ = onKill_ = nullptr;
}

// A standard exception ends in the log, so one failing callback does not stop the other tweens of
// the frame.
void Tween::Fire(const TweenCallback& cb) {
  if (!cb) return;
  try {
    cb();
  } catch (const std::exception& e) {
    Log::Error(std::string("Tween callback raised: ") + e.what());
  }
}

// Choosing an ease also resets overshoot and period, so values from an earlier ease do not leak
// into the new one. The stored curve is dropped unless the custom ease is chosen.
TweenPtr Tween::SetEase(Ease ease) {
  if (ease == Ease::Unset) ease = Tweens::defaultEaseType == Ease::Unset ? Ease::OutQuad : Tweens::defaultEaseType;
  ease_ = ease;
  overshoot_ = kEaseUsual;
  period_ = 0;
  if (ease != Ease::INTERNAL_Custom) curve_.reset();
  return self();
}

TweenPtr Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
  // This call comes first because it resets the two values set below; in the other order the
  // caller's numbers would be lost.
  SetEase(ease);
  overshoot_ = overshootOrAmplitude;
  period_ = period;
  return self();
}

TweenPtr Tween::SetEase(const AnimationCurve& curve) {
  ease_ = Ease::INTERNAL_Custom;
  // The tween keeps its own curve object, so the caller's may go out of scope.
  curve_ = std::make_shared<AnimationCurve>(curve);
  return self();
}

// Normalizes the count: 0 becomes 1, and -5 becomes -1, which means endless. Inside a sequence
// endless becomes 1, because the sequence needs a finite end for each part. A tween turned round
// by From counts as started at once, so it is exempt from the startup test.
TweenPtr Tween::SetLoops(int loops, LoopType type) {
  if (startupDone_ && !from_) return self();  // fixed once it runs
  if (loops == 0 || loops < -1) loops = loops == 0 ? 1 : -1;
  if (parent_ && loops < 0) loops = 1;
  loops_ = loops;
  loopType_ = type;
  return self();
}

TweenPtr Tween::SetDelay(float seconds) {
  // With 0 as the first argument, max turns NaN into 0 as well as negative delays.
  delay_ = std::max(0.f, seconds);
  return self();
}

TweenPtr Tween::SetRelative(bool relative) {
  // Startup has already resolved the end value, so a later change of this flag would have no
  // consistent meaning.
  if (!startupDone_) relative_ = relative;
  return self();
}

TweenPtr Tween::SetAutoKill(bool autoKill) {
  autoKill_ = autoKill;
  return self();
}

TweenPtr Tween::SetId(std::string id) {
  id_ = std::move(id);
  return self();
}

TweenPtr Tween::SetLink(Object* obj) {
  life_ = obj ? obj->life() : nullptr;
  return self();
}

TweenPtr Tween::SetUpdate(bool isIndependentUpdate) {
  independent_ = isIndependentUpdate;
  return self();
}


// The base version has no start and end to swap, so on a sequence or a swing this call changes
// nothing. Tweener supplies the working one.
TweenPtr Tween::From(bool) { return self(); }

TweenPtr Tween::OnStart(TweenCallback cb) { onStart_ = std::move(cb); return self(); }
TweenPtr Tween::OnPlay(TweenCallback cb) { onPlay_ = std::move(cb); return self(); }
TweenPtr Tween::OnUpdate(TweenCallback cb) { onUpdate_ = std::move(cb); return self(); }
TweenPtr Tween::OnStepComplete(TweenCallback cb) { onStepComplete_ = std::move(cb); return self(); }
TweenPtr Tween::OnComplete(TweenCallback cb) { onComplete_ = std::move(cb); return self(); }
TweenPtr Tween::OnKill(TweenCallback cb) { onKill_ = std::move(cb); return self(); }

// Leaves the delay out. A 2 second cycle with 3 loops gives 6, and an endless tween gives
// infinity, which callers must test for before dividing.
float Tween::Duration(bool includeLoops) const {
  if (!includeLoops) return duration_;
  if (loops_ < 0) return kInfinity;
  return duration_ * static_cast<float>(loops_);
}

// Without loops this is the time inside the current cycle: 5 seconds into 2 second cycles gives 1.
// A finished tween reports the whole cycle, since the remainder would come out as 0.
float Tween::Elapsed(bool includeLoops) const {
  if (includeLoops) return full_;
  if (complete_) return duration_;
  if (duration_ <= 0) return 0;
  return full_ - std::floor(full_ / duration_) * duration_;
}

// An endless total has no meaningful fraction and gives 0. A zero-length tween jumps from 0 to 1
// when it completes, which also avoids a division by zero.
float Tween::ElapsedPercentage(bool includeLoops) const {
  float d = Duration(includeLoops);
  if (!std::isfinite(d)) return 0;
  if (d <= 0) return complete_ ? 1.f : 0.f;
  return Elapsed(includeLoops) / d;
}

int Tween::CompletedLoops() const {
  if (complete_) return loops_;
  if (duration_ <= 0) return 0;
  return static_cast<int>(std::floor(full_ / duration_));
}

// The time a sequence reserves for this tween: delay 0.5 with 3 loops of 2 seconds gives 6.5.
// Unlike Duration it stays finite, counting an endless tween as one cycle.
float Tween::Span() const {
  return delay_ + (loops_ < 0 ? duration_ : duration_ * static_cast<float>(loops_));
}

// Converts a position in the cycle into eased progress. The result is not clamped, so eases that
// overshoot can go past the end value. A custom ease without a curve falls back to linear.
float Tween::EasedProgress(float pos) const {
  if (duration_ <= 0) return complete_ ? 1.f : 0.f;
  float t = pos / duration_;
  if (ease_ == Ease::INTERNAL_Custom) return curve_ ? curve_->EvaluateEase(t) : t;
  return EaseValue(ease_, t, overshoot_, period_);
}

// The start value is read as late as the first move, after any delay, so the tween begins from
// where its target is by then. The flag is set before the call so that a getter reaching this
// tween again does not start it twice.
void Tween::EnsureStartup() {
  if (startupDone_) return;
  startupDone_ = true;
  Startup();
}

// Splits total time into a cycle index and a position within it. With 3 loops of 2 seconds, time 5
// is cycle 2 at position 1. Time 6 is complete and stays in cycle 2 at position 2 instead of
// opening a fourth cycle at 0.
void Tween::ApplyAtFull(bool callbacks) {
  int cycle = 0;
  float pos = 0;
  if (duration_ <= 0) {
    cycle = 0;
    pos = 0;
  } else if (complete_) {
    cycle = std::max(0, loops_ - 1);
    pos = duration_;
  } else {
    double c = std::floor(static_cast<double>(full_) / duration_);
    // The cap keeps the conversion to int in range for an endless tween with a tiny duration.
    cycle = static_cast<int>(std::min(c, 2.0e9));
    pos = full_ - static_cast<float>(c) * duration_;
    // Rounding in the float subtraction can put the position slightly outside the cycle, so both
    // ends are clamped.
    if (pos < 0) pos = 0;
    if (pos > duration_) pos = duration_;
  }
  Apply(cycle, pos, callbacks);
}

// Moves to an absolute time, excluding the delay, and settles completion before the value is
// written. With callbacks off it is a silent jump: no update, step or completion callback, no
// automatic kill and no change to the playing flag. With them on, the order is update, steps,
// completion, then kill.
void Tween::RenderTo(float target, bool callbacks) {
  const float prev = full_;
  const bool prevComplete = complete_;
  if (!(target > 0)) target = 0;  // also catches NaN
  const float total = Duration(true);
  if (loops_ >= 0 && target >= total) {
    target = total;
    complete_ = true;
  } else {
    complete_ = false;
  }
  full_ = target;
  ApplyAtFull(callbacks);
  if (!callbacks || !active_) return;

  Fire(onUpdate_);
  if (!active_) return;
  // Counts cycle boundaries passed. With 2 second cycles, going from 1.5 to 4.5 gives floor(2.25)
  // - floor(0.75) = 2, and going back gives ceil(2.25) - ceil(0.75) = 2. Reaching a boundary
  // counts, leaving it does not, so no boundary is reported twice in one direction.
  long steps = 0;
  if (duration_ > 0) {
    if (full_ > prev)
      steps = static_cast<long>(std::floor(full_ / duration_) - std::floor(prev / duration_));
    else if (full_ < prev)
      steps = static_cast<long>(std::ceil(prev / duration_) - std::ceil(full_ / duration_));
  } else if (complete_ && !prevComplete) {
    // A zero-length tween has no boundaries to count, so its completion stands for one step.
    steps = 1;
  }
  steps = std::min(steps, kMaxStepCallbacks);
  for (long i = 0; i < steps; ++i) {
    Fire(onStepComplete_);
    if (!active_) return;
  }
  if (complete_ && !prevComplete) {
    // Stopping before the callback lets a Restart made inside it take effect. A sequenced child
    // keeps its playing flag and is not killed automatically, because its sequence may render it
    // again.
    if (!parent_) playing_ = false;
    Fire(onComplete_);
    if (!active_) return;
    if (autoKill_ && !parent_) KillNow(true);
  } else if (backwards_ && full_ <= 0 && prev > 0) {
    // Arriving back at the start only stops the tween; it neither completes nor kills it, so it
    // can play forward again.
    if (!parent_) playing_ = false;
  }
}

// Advances a top-level tween by one frame. Startup, OnStart and OnPlay come before the first value
// is written, and a callback that pauses or kills the tween ends the step there.
void Tween::Update(float dt) {
  if (!active_ || !playing_) return;
  if (TargetDead()) {
    KillNow(false);
    return;
  }
  dt *= Tweens::timeScale;
  // Stopped time ends the step before any callback, and the negated test catches NaN too.
  if (!(dt > 0)) return;
  if (!delayComplete_) {
    delayElapsed_ += dt;
    if (delayElapsed_ < delay_) return;
    // The time beyond the delay is carried into the motion: with a delay of 0.5, 0.4 already
    // waited and a frame of 0.3, the tween moves by 0.2.
    dt = delayElapsed_ - delay_;
    delayElapsed_ = delay_;
    delayComplete_ = true;
  }
  EnsureStartup();
  if (!startFired_) {
    startFired_ = true;
    Fire(onStart_);
    if (!active_ || !playing_) return;
  }
  if (playPending_) {
    playPending_ = false;
    Fire(onPlay_);
    if (!active_ || !playing_) return;
  }
  RenderTo(full_ + (backwards_ ? -dt : dt), true);
}

void Tween::NestedGoto(float t, bool callbacks) {
  float f = t - delay_;
  if (f < 0) {
    delayComplete_ = false;
    delayElapsed_ = std::max(0.f, t);
    if (startupDone_ && (full_ > 0 || complete_)) RenderTo(0, false);
    return;
  }
  delayComplete_ = true;
  delayElapsed_ = delay_;
  EnsureStartup();
  if (!startFired_) {
    // A silent pass also uses up the start, so OnStart fires at most once for a child, however
    // often its sequence loops.
    startFired_ = true;
    if (callbacks) Fire(onStart_);
  }
  RenderTo(f, callbacks);
}

// Clears the active flag first, so a kill made from OnKilled or the callback returns at once. The
// object is not removed from the manager here, which makes killing possible while the list is
// being walked.
void Tween::KillNow(bool callbacks) {
  if (!active_) return;
  active_ = false;
  playing_ = false;
  OnKilled();
  if (callbacks) Fire(onKill_);
}

// OnPlay fires at once if the delay is over; otherwise it is stored as pending and Update fires it
// when the delay ends.
void Tween::BecomePlaying() {
  if (playing_) return;
  playing_ = true;
  if (delayComplete_) {
    playPending_ = false;
    Fire(onPlay_);
  } else {
    playPending_ = true;
  }
}

// Refuses when there is nothing left to play in the current direction. The completion test in the
// backwards case lets a finished zero-length tween through, whose time is 0 although it stands at
// its end.
void Tween::Play() {
  if (!active_ || parent_) return;
  if (!backwards_ && complete_) return;
  if (backwards_ && full_ <= 0 && !complete_) return;
  BecomePlaying();
}

void Tween::Pause() {
  if (!active_ || parent_ || !playing_) return;
  playing_ = false;
}

void Tween::TogglePause() {
  if (!active_ || parent_) return;
  if (playing_)
    Pause();
  else
    Play();
}

void Tween::PlayBackwards() {
  if (!active_ || parent_) return;
  // The direction changes before Play because Play's checks depend on it; a completed tween would
  // be refused while still set to forward.
  backwards_ = true;
  Play();
}

void Tween::PlayForward() {
  if (!active_ || parent_) return;
  backwards_ = false;
  Play();
}

void Tween::Flip() {
  if (!active_ || parent_) return;
  backwards_ = !backwards_;
}

// Returns to time 0 and plays forward. Startup is not repeated, so the start and end values found
// the first time are kept. A tween that has not started has no start value to write, so only its
// fields are reset.
void Tween::Restart(bool includeDelay) {
  if (!active_ || parent_) return;
  backwards_ = false;
  if (includeDelay) {
    delayElapsed_ = 0;
    delayComplete_ = false;
  } else {
    delayElapsed_ = delay_;
    delayComplete_ = true;
  }
  if (startupDone_) {
    RenderTo(0, false);
  } else {
    full_ = 0;
    complete_ = false;
  }
  startFired_ = false;
  // BecomePlaying ignores a tween that is already playing, so the flag is cleared to make OnPlay
  // fire again.
  playing_ = false;
  BecomePlaying();
}

// Goes back to the start like Restart but stays stopped. With includeDelay off the delay keeps its
// present state, whereas Restart marks it as passed.
void Tween::Rewind(bool includeDelay) {
  if (!active_ || parent_) return;
  playing_ = false;
  if (includeDelay) {
    delayElapsed_ = 0;
    delayComplete_ = false;
  }
  if (startupDone_) {
    RenderTo(0, false);
  } else {
    full_ = 0;
    complete_ = false;
  }
  startFired_ = false;
  playPending_ = true;
}

// Jumps to the end with callbacks, skipping the delay. Startup must come first, or there would be
// no change to apply. An endless tween has no end and is left alone.
void Tween::Complete() {
  if (!active_ || parent_ || loops_ < 0) return;
  EnsureStartup();
  delayComplete_ = true;
  delayElapsed_ = delay_;
  if (complete_) return;
  RenderTo(Duration(true), true);
}

void Tween::Kill(bool complete) {
  if (!active_ || parent_) return;
  // Completing may already have killed the tween automatically; KillNow then returns at once, so
  // OnKill is not fired twice.
  if (complete) Complete();
  KillNow(true);
}

// Jumps silently past the delay to the given time. Playing is cleared first so that andPlay goes
// through Play, which fires OnPlay and refuses a tween already at its end.
void Tween::Goto(float to, bool andPlay) {
  if (!active_ || parent_) return;
  EnsureStartup();
  delayComplete_ = true;
  delayElapsed_ = delay_;
  RenderTo(to, false);
  playing_ = false;
  if (andPlay) Play();
}

// ---------------------------------------------------------------------------------------------
template <class T>
std::shared_ptr<Tweener<T>> Tweener<T>::Make(Getter get, Setter set, T endValue, float duration) {
  std::shared_ptr<Tweener<T>> t(new Tweener<T>());
  t->get_ = std::move(get);
  t->set_ = std::move(set);
  t->end_ = endValue;
  // Negative, infinite and NaN durations become 0, so the time arithmetic elsewhere can rely on a
  // finite value.
  t->duration_ = std::isfinite(duration) ? std::max(0.f, duration) : 0.f;
  Register(t);
  return t;
}

template <class T>
void Tweener<T>::ComputeChange() {
  change_ = Sub(end_, start_);
  if constexpr (std::is_same_v<T, float>) {
    // Fast rotation takes the shorter way round: from 350 to 10 degrees the change is +20, not
    // -340.
    if (isRotation_ && rotateMode_ == RotateMode::Fast) change_ = Mathf::DeltaAngle(start_, end_);
  }
}

template <class T>
void Tweener<T>::Startup() {
  if (from_) return;  // set up when it was turned round
  if (get_) start_ = get_();
  bool addMode = false;
  if constexpr (std::is_same_v<T, float>)
    addMode = isRotation_ && (rotateMode_ == RotateMode::WorldAxisAdd || rotateMode_ == RotateMode::LocalAxisAdd);
  // The end value is an offset here: start 5 and end 3 give an end of 8 and a change of 3. The
  // additive rotate modes return before ComputeChange, because the shortest way for +360 would be
  // no turn at all.
  if (relative_ || addMode) {
    end_ = Add(start_, end_);
    change_ = Sub(end_, start_);
    return;
  }
  ComputeChange();
}

template <class T>
void Tweener<T>::Apply(int cycle, float pos, bool) {
  // The setter may hold a bare pointer, so the target is tested before every write.
  if (TargetDead() || !set_) return;
  float p = pos;
  // Odd yoyo cycles run mirrored: in a 2 second cycle, position 0.5 is evaluated at 1.5.
  if (loopType_ == LoopType::Yoyo && (cycle & 1)) p = duration_ - pos;
  float e = EasedProgress(p);
  T v = Add(start_, Mul(change_, e));
  // Each finished cycle adds the whole change again: from 0 with change 10, halfway through cycle
  // 2 on a linear ease gives 5 + 20 = 25.
  if (loopType_ == LoopType::Incremental && cycle > 0) v = Add(v, Mul(change_, static_cast<float>(cycle)));
  if (snapping_) v = Snap(v);
  set_(v);
}

// Swaps the roles: the given value becomes the start and the target's current value the end. If
// relative, current 5 and given 3 run from 8 back to 5. The start is written at once so the target
// does not show its old value until the first step, and startup is marked done so that this
// written value is not read back as the start.
template <class T>
TweenPtr Tweener<T>::From(bool isRelative) {
  if (!active_ || parent_ || startupDone_) return self();
  T current = get_ ? get_() : T{};
  relative_ = isRelative || relative_;
  start_ = relative_ ? Add(current, end_) : end_;
  end_ = current;
  from_ = true;
  startupDone_ = true;
  ComputeChange();
  Apply(0, 0, false);
  return self();
}

// Sets an explicit start without reading the target. A relative end counts from that value, so
// from 2 with end 3 finishes at 5. With setImmediately off, the target keeps its value until the
// tween first renders.
template <class T>
TweenPtr Tweener<T>::FromValue(T fromValue, bool setImmediately) {
  if (!active_ || parent_ || startupDone_) return self();
  if (relative_) end_ = Add(fromValue, end_);
  start_ = fromValue;
  from_ = true;
  startupDone_ = true;
  ComputeChange();
  if (setImmediately) Apply(0, 0, false);
  return self();
}

template <class T>
TweenPtr Tweener<T>::SetSnapping(bool snap) {
  snapping_ = snap;
  return self();
}

// Marks the value as an angle, which allows ComputeChange to pick the shorter turn. After startup
// the change is already computed, so the call is ignored.
template <class T>
TweenPtr Tweener<T>::SetRotateMode(RotateMode mode) {
  if (!startupDone_) {
    isRotation_ = true;
    rotateMode_ = mode;
  }
  return self();
}

// Before startup only the end is stored. Afterwards the change is recomputed but elapsed time is
// kept, so the value can jump: halfway from 0 to 10 on a linear ease is 5, and a new end of 20
// makes it 10 at the next step.
template <class T>
void Tweener<T>::ChangeEndValue(T newEnd, bool snapStartValue) {
  if (!active_) return;
  end_ = newEnd;
  if (!startupDone_) return;
  if (snapStartValue && get_) start_ = get_();
  ComputeChange();
}

// The template bodies live in this file, so every value kind needs an instantiation here, along
// with its Add, Sub, Mul and Snap overloads.
template class Tweener<float>;
template class Tweener<Vector2>;
template class Tweener<Vector3>;
template class Tweener<Color>;

// ---------------------------------------------------------------------------------------------
SequencePtr Sequence::Make() {
  SequencePtr s(new Sequence());
  Register(s, true);
  return s;
}

// A child can have only one parent, and that parent cannot be itself. Once the sequence has
// started its timeline is fixed, because rendering maps time onto the parts and the duration as
// they stood then.
bool Sequence::CanAdd(const TweenPtr& t) const {
  if (!t || t.get() == this || !t->active_ || t->parent_) {
    Log::Warning("Sequence: a tween that is killed, already in a sequence or the sequence itself can't be added");
    return false;
  }
  if (!active_ || startupDone_) {
    Log::Warning("Sequence: nothing can be added once the sequence has started or been killed");
    return false;
  }
  return true;
}

// Takes over the child's timing: the parent mark makes the manager skip it and its own play
// controls ignore calls. A child with delay 0.5 and length 2 placed at 1 ends at 3.5. Its span is
// read once, so delay and loops must be set before it is added.
void Sequence::Place(const TweenPtr& t, float at) {
  t->parent_ = this;
  if (t->loops_ < 0) t->loops_ = 1;
  Item item;
  item.tween = t;
  item.start = std::max(0.f, at);
  item.end = item.start + t->Span();
  duration_ = std::max(duration_, item.end);
  lastStart_ = item.start;
  // Kept in order of start; equal starts keep the order they were added in.
  auto it = std::upper_bound(items_.begin(), items_.end(), item.start,
                             [](float s, const Item& i) { return s < i.start; });
  items_.insert(it, std::move(item));
}

SequencePtr Sequence::Append(const TweenPtr& t) {
  auto me = std::static_pointer_cast<Sequence>(self());
  if (CanAdd(t)) Place(t, duration_);
  return me;
}

SequencePtr Sequence::Join(const TweenPtr& t) {
  auto me = std::static_pointer_cast<Sequence>(self());
  if (CanAdd(t)) {
    // Joins at the start of the last placed tween. Intervals and callbacks do not move that mark,
    // so a Join after them still pairs with that tween.
    float at = lastStart_;
    Place(t, at);
  }
  return me;
}

SequencePtr Sequence::Insert(float atPosition, const TweenPtr& t) {
  auto me = std::static_pointer_cast<Sequence>(self());
  if (CanAdd(t)) Place(t, atPosition);
  return me;
}

SequencePtr Sequence::AppendInterval(float seconds) {
  auto me = std::static_pointer_cast<Sequence>(self());
  if (!active_ || startupDone_) return me;
  // A gap is only a longer duration, with no item of its own; the next Append starts after it.
  if (seconds > 0) duration_ += seconds;
  return me;
}

SequencePtr Sequence::AppendCallback(TweenCallback cb) { return InsertCallback(duration_, std::move(cb)); }

SequencePtr Sequence::InsertCallback(float atPosition, TweenCallback cb) {
  auto me = std::static_pointer_cast<Sequence>(self());
  if (!active_ || startupDone_ || !cb) return me;
  Item item;
  item.callback = std::move(cb);
  // A callback is an item of zero length, so it can also extend the sequence when placed past the
  // present end.
  item.start = item.end = std::max(0.f, atPosition);
  duration_ = std::max(duration_, item.start);
  auto it = std::upper_bound(items_.begin(), items_.end(), item.start,
                             [](float s, const Item& i) { return s < i.start; });
  items_.insert(it, std::move(item));
  return me;
}

// Moves the timeline from one local time to another, firing callbacks and placing children on the
// way. Each loop tests the active flag, since a callback may kill the sequence. Going forward, the
// order by start lets the loop stop at the first item beyond the target.
void Sequence::RenderLocal(float from, float to, bool callbacks) {
  if (to >= from) {
    for (size_t i = 0; i < items_.size() && active_; ++i) {
      Item& it = items_[i];
      if (it.start > to) break;
      if (!it.tween) {
        // The earlier edge is excluded: a callback at 2 fires on the step from 1.9 to 2 and not
        // again from 2 to 2.1. A callback at 0 would never pass that test, so it fires when time
        // leaves 0.
        bool reached = (it.start > from && it.start <= to) || (it.start == 0 && from == 0 && to > 0);
        if (callbacks && reached) Fire(it.callback);
        continue;
      }
      if (it.end < from) continue;
      it.tween->NestedGoto(std::clamp(to - it.start, 0.f, it.end - it.start), callbacks);
    }
  } else {
    // Backwards: the later a part ends, the earlier it is rewound.
    std::vector<size_t> order(items_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // When two parts drive the same property, the one that ends earlier is rendered last, so its
    // value stands after the rewind.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return items_[a].end > items_[b].end; });
    for (size_t k = 0; k < order.size() && active_; ++k) {
      Item& it = items_[order[k]];
      if (it.start > from) continue;
      if (!it.tween) {
        // The mirror of the forward test: a callback at 2 fires when going from 2.1 to 2, but not
        // from 2 to 1.9.
        if (callbacks && it.start >= to && it.start < from) Fire(it.callback);
        continue;
      }
      if (it.end < to) continue;
      it.tween->NestedGoto(std::clamp(to - it.start, 0.f, it.end - it.start), callbacks);
    }
  }
}

// Maps a cycle position to the local timeline and plays the stretch since the last render, which
// local_ and lastCycle_ remember. A change of cycle is split at the loop edge so that callbacks
// near it are not lost.
void Sequence::Apply(int cycle, float pos, bool callbacks) {
  if (TargetDead()) return;
  if (duration_ <= 0) {
    // Only callbacks (or empty tweens) at 0: they all happen when it completes.
    if (!complete_) {
      zeroFired_ = false;
      for (auto& it : items_)
        if (it.tween) it.tween->NestedGoto(0, false);
    } else if (callbacks && !zeroFired_) {
      // Set before firing, so rendering the completed state again does not repeat the callbacks; a
      // render that is not complete clears it.
      zeroFired_ = true;
      for (auto& it : items_) {
        if (!active_) return;
        if (it.tween)
          it.tween->NestedGoto(it.end - it.start, callbacks);
        else
          Fire(it.callback);
      }
    }
    return;
  }
  float mapped = pos;
  if (loopType_ == LoopType::Yoyo && (cycle & 1)) mapped = duration_ - pos;
  // A non-linear ease warps the whole timeline: OutQuad at half of a 4 second cycle gives 0.75, so
  // the parts stand at 3.
  float local = ease_ == Ease::Linear ? mapped : EasedProgress(mapped) * duration_;
  if (cycle != lastCycle_ && callbacks) {
    if (loopType_ == LoopType::Yoyo) {
      bool lastForward = (lastCycle_ & 1) == 0;
      // Even yoyo cycles run forward and end at the full duration. Going from cycle 0 to 1 turns
      // at that end, going from 1 to 2 turns at 0, and going back from 1 to 0 turns at the full
      // duration again.
      float edge = (cycle > lastCycle_) == lastForward ? duration_ : 0.f;
      RenderLocal(local_, edge, callbacks);
      if (active_) RenderLocal(edge, local, callbacks);
    } else if (cycle > lastCycle_) {
      // Plays the rest of the old cycle, rewinds silently, then plays into the new one: in a 4
      // second sequence, 3.5 to 0.5 becomes 3.5 to 4, a silent return to 0, and 0 to 0.5.
      RenderLocal(local_, duration_, callbacks);
      if (active_) RenderLocal(duration_, 0, false);
      if (active_) RenderLocal(0, local, callbacks);
    } else {
      RenderLocal(local_, 0, callbacks);
      if (active_) RenderLocal(0, duration_, false);
      if (active_) RenderLocal(duration_, local, callbacks);
    }
  } else {
    RenderLocal(local_, local, callbacks);
  }
  lastCycle_ = cycle;
  local_ = local;
}

// Children are outside the manager's list and refuse Kill while they have a parent, so the
// sequence has to end them itself.
void Sequence::OnKilled() {
  for (auto& it : items_)
    if (it.tween) it.tween->KillNow(true);
}

// Cleanup reaches only the sequence, so the release has to be passed down to its items and
// children.
void Sequence::ReleaseCallbacks() {
  Tween::ReleaseCallbacks();
  for (auto& it : items_) {
    it.callback = nullptr;
    if (it.tween) it.tween->ReleaseCallbacks();
  }
}

// ---------------------------------------------------------------------------------------------
void Tweens::Init() {
  // Existing tweens keep the defaults they copied, but the time scale is read at every update, so
  // resetting it also acts on running tweens.
  defaultEaseType = Ease::OutQuad;
  defaultAutoPlay = true;
  defaultAutoKill = true;
  defaultLoopType = LoopType::Restart;
  timeScale = 1;
}

// The overloads differ only in the value kind. The getter is not called here but at startup, or
// earlier if From is used.
std::shared_ptr<FloatTweener> Tweens::To(std::function<float()> get, std::function<void(float)> set, float end,
                                         float duration) {
  return FloatTweener::Make(std::move(get), std::move(set), end, duration);
}
std::shared_ptr<Vector2Tweener> Tweens::To(std::function<Vector2()> get, std::function<void(Vector2)> set,
                                           Vector2 end, float duration) {
  return Vector2Tweener::Make(std::move(get), std::move(set), end, duration);
}
std::shared_ptr<Vector3Tweener> Tweens::To(std::function<Vector3()> get, std::function<void(Vector3)> set,
                                           Vector3 end, float duration) {
  return Vector3Tweener::Make(std::move(get), std::move(set), end, duration);
}
std::shared_ptr<ColorTweener> Tweens::To(std::function<Color()> get, std::function<void(Color)> set, Color end,
                                         float duration) {
  return ColorTweener::Make(std::move(get), std::move(set), end, duration);
}

// Applies one operation to all matches and returns how many it affected. Play and its directional
// forms compare the state before and after, because a tween may refuse to play; flips, toggles and
// restarts count every match.
int Tweens::Do(Op op, const void* key, const std::string* id, bool all) {
  return TweenManager::Get().ForMatching(key, id, all, [op](Tween& t) {
    switch (op) {
      case Op::Play: {
        bool was = t.IsPlaying();
        t.Play();
        return !was && t.IsPlaying();
      }
      case Op::Pause: {
        bool was = t.IsPlaying();
        t.Pause();
        return was;
      }
      case Op::TogglePause:
        t.TogglePause();
        return true;
      case Op::PlayBackwards: {
        bool was = t.IsPlaying() && t.IsBackwards();
        t.PlayBackwards();
        return !was && t.IsPlaying();
      }
      case Op::PlayForward: {
        bool was = t.IsPlaying() && !t.IsBackwards();
        t.PlayForward();
        return !was && t.IsPlaying();
      }
      case Op::Flip:
        t.Flip();
        return true;
      case Op::Restart:
      case Op::RestartNoDelay:
        t.Restart(op == Op::Restart);
        return true;
      case Op::Rewind:
      case Op::RewindNoDelay: {
        // The state must be read before the rewind clears it; a tween already resting at its start
        // is not counted.
        bool moved = t.Elapsed() > 0 || t.IsComplete() || t.IsPlaying();
        t.Rewind(op == Op::Rewind);
        return moved;
      }
      case Op::Complete: {
        if (t.Loops() < 0 || t.IsComplete()) return false;
        t.Complete();
        return true;
      }
    }
    return false;
  });
}

int Tweens::KillBy(const void* key, const std::string* id, bool complete, bool all) {
  return TweenManager::Get().ForMatching(key, id, all, [complete](Tween& t) {
    t.Kill(complete);
    return true;
  });
}

bool Tweens::IsTweeningKey(const void* key, bool playing) {
  if (!key) return false;
  for (auto& t : TweenManager::Get().tweens) {
    if (!t->IsActive() || t->IsSequenced() || t->target() != key) continue;
    if (!playing || t->IsPlaying()) return true;
  }
  return false;
}

std::vector<TweenPtr> Tweens::ByKey(const void* key, const std::string* id, bool playingOnly) {
  std::vector<TweenPtr> out;
  TweenManager::Get().ForMatching(key, id, false, [&](Tween& t) {
    // The matching count is ignored; the visit serves only to collect owning pointers, so the
    // results outlive a later cleanup.
    if (!playingOnly || t.IsPlaying()) out.push_back(t.shared_from_this());
    return true;
  });
  return out;
}

// A running sequence counts as one tween, since its children are left out.
int Tweens::TotalActiveTweens() {
  int n = 0;
  for (auto& t : TweenManager::Get().tweens)
    if (t->IsActive() && !t->IsSequenced()) ++n;
  return n;
}

int Tweens::TotalPlayingTweens() {
  int n = 0;
  for (auto& t : TweenManager::Get().tweens)
    if (t->IsPlaying() && !t->IsSequenced()) ++n;
  return n;
}

void Tweens::Update(float scaledDelta, float unscaledDelta) { TweenManager::Get().Update(scaledDelta, unscaledDelta); }

namespace {
std::mt19937& Rng() {
  // A fixed seed makes shakes repeat from run to run until another seed is set.
  static std::mt19937 rng(0x7e11u);
  return rng;
}
}  // namespace

void Tweens::SetRandomSeed(std::uint32_t seed) { Rng().seed(seed); }

float Tweens::RandomRange(float lo, float hi) {
  // An empty, reversed or NaN range returns lo without drawing a number, so it does not shift the
  // random sequence.
  if (!(hi > lo)) return lo;
  return std::uniform_real_distribution<float>(lo, hi)(Rng());
}

// ---------------------------------------------------------------------------------------------
// A swing through fixed offsets from the value the tween starts at, back to that value.
namespace {
template <class T>
class Oscillation : public Tween {
 public:
  static std::shared_ptr<Oscillation> Make(std::function<T()> get, std::function<void(T)> set,
                                           std::vector<T> offsets, float duration) {
    std::shared_ptr<Oscillation> t(new Oscillation());
    t->get_ = std::move(get);
    t->set_ = std::move(set);
    t->offsets_ = std::move(offsets);
    t->duration_ = std::isfinite(duration) ? std::max(0.f, duration) : 0.f;
    Register(t);
    // Register has just applied the default ease, so linear must be set after it.
    t->SetEase(Ease::Linear);
    return t;
  }

 protected:
  void Startup() override {
    // Read at startup, so after a delay the swing returns to the value its target has by then.
    if (get_) base_ = get_();
  }
  void Apply(int cycle, float pos, bool) override {
    // Fewer than two offsets form no segment, and the unsigned size - 2 below would wrap round.
    if (TargetDead() || !set_ || offsets_.size() < 2) return;
    float p = pos;
    if (loopType_ == LoopType::Yoyo && (cycle & 1)) p = duration_ - pos;
    // An ease that overshoots would point outside the offsets, so progress is clamped.
    float e = std::clamp(EasedProgress(p), 0.f, 1.f);
    float f = e * static_cast<float>(offsets_.size() - 1);
    // Five offsets make four segments: progress 0.6 gives 2.4, which is 0.4 of the way from offset
    // 2 to 3. At progress 1 the cap keeps k at 3 with a fraction of 1, so k + 1 stays in range.
    size_t k = std::min(static_cast<size_t>(f), offsets_.size() - 2);
    float frac = f - static_cast<float>(k);
    T off = Add(offsets_[k], Mul(Sub(offsets_[k + 1], offsets_[k]), frac));
    set_(Add(base_, off));
  }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  std::vector<T> offsets_;
  T base_{};
};

// vibrato counts swings per second: 10 over half a second gives 5. The minimum of 2 leaves at
// least one offset between the two zeros.
int Swings(float duration, int vibrato) {
  return std::max(2, static_cast<int>(std::lround(static_cast<float>(std::max(1, vibrato)) * duration)));
}

std::vector<Vector3> ShakeOffsets(float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
  int n = Swings(duration, vibrato);
  randomness = std::clamp(randomness, 0.f, 180.f);
  std::vector<Vector3> out;
  out.push_back({});
  float angle = Tweens::RandomRange(0.f, 360.f);
  for (int k = 1; k < n; ++k) {
    // Each swing turns about half a circle, so the direction alternates. A randomness of 0 keeps
    // all swings on one line.
    if (k > 1) angle += 180.f + Tweens::RandomRange(-randomness, randomness);
    // With 5 swings the strength falls from 0.8 at the first to 0.2 at the fourth, before the
    // closing zero.
    float decay = fadeOut ? 1.f - static_cast<float>(k) / static_cast<float>(n) : 1.f;
    float c = std::cos(angle * Mathf::Deg2Rad), s = std::sin(angle * Mathf::Deg2Rad);
    out.push_back({c * strength.x * decay, s * strength.y * decay, c * strength.z * decay});
  }
  out.push_back({});
  return out;
}

std::vector<float> ShakeOffsets(float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  int n = Swings(duration, vibrato);
  randomness = std::clamp(randomness, 0.f, 180.f);
  std::vector<float> out{0.f};
  for (int k = 1; k < n; ++k) {
    float decay = fadeOut ? 1.f - static_cast<float>(k) / static_cast<float>(n) : 1.f;
    float sign = (k & 1) ? 1.f : -1.f;
    // A randomness of 90 scales each swing by 0.5 to 1; 180 can shrink it to nothing.
    float size = 1.f - Tweens::RandomRange(0.f, randomness) / 180.f;
    out.push_back(strength * decay * sign * size);
  }
  out.push_back(0.f);
  return out;
}

// Goes out by the full punch, then swings to alternating sides with falling size. For vibrato 4
// and elasticity 1 the factors are 0, 1, -0.75, 0.5, -0.25, 0. Elasticity 0 removes the swings
// after the first.
template <class T>
std::vector<T> PunchOffsets(T punch, int vibrato, float elasticity) {
  int n = std::max(2, vibrato + 1);
  elasticity = std::clamp(elasticity, 0.f, 1.f);
  std::vector<T> out{T{}};
  out.push_back(punch);
  for (int k = 2; k < n; ++k) {
    float decay = 1.f - static_cast<float>(k - 1) / static_cast<float>(n - 1);
    float sign = (k & 1) ? 1.f : -1.f;
    out.push_back(Mul(punch, sign * elasticity * decay));
  }
  out.push_back(T{});
  return out;
}

template <class T>
TweenPtr Swing(Transform& tr, std::function<T()> get, std::function<void(T)> set, std::vector<T> offsets,
               float duration) {
  auto t = Oscillation<T>::Make(std::move(get), std::move(set), std::move(offsets), duration);
  t->SetTarget(&tr);
  return t;
}

// These accessors capture a bare pointer and do not keep the Transform alive; they rely on the
// target test that Apply makes before each write.
std::function<Vector3()> LocalPosOf(Transform* p) {
  return [p] { return p->localPosition(); };
}
std::function<void(Vector3)> SetLocalPosOf(Transform* p) {
  return [p](Vector3 v) { p->SetLocalPosition(v); };
}
std::function<Vector3()> LocalScaleOf(Transform* p) {
  return [p] { return p->localScale(); };
}
std::function<void(Vector3)> SetLocalScaleOf(Transform* p) {
  return [p](Vector3 v) { p->SetLocalScale(v); };
}
std::function<float()> LocalRotOf(Transform* p) {
  return [p] { return p->localRotation(); };
}
std::function<void(float)> SetLocalRotOf(Transform* p) {
  return [p](float v) { p->SetLocalRotation(v); };
}
}  // namespace

TweenPtr DOShakePosition(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                         bool fadeOut) {
  // z is dropped so that a shake leaves the depth unchanged.
  Vector3 s{strength.x, strength.y, 0};
  return Swing<Vector3>(t, LocalPosOf(&t), SetLocalPosOf(&t), ShakeOffsets(duration, s, vibrato, randomness, fadeOut),
                        duration);
}

TweenPtr DOShakeRotation(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  return Swing<float>(t, LocalRotOf(&t), SetLocalRotOf(&t),
                      ShakeOffsets(duration, strength, vibrato, randomness, fadeOut), duration);
}

TweenPtr DOShakeRotation(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                         bool fadeOut) {
  // Rotation is a single angle, so only the z strength is used.
  return DOShakeRotation(t, duration, strength.z, vibrato, randomness, fadeOut);
}

TweenPtr DOShakeScale(Transform& t, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
  return Swing<Vector3>(t, LocalScaleOf(&t), SetLocalScaleOf(&t),
                        ShakeOffsets(duration, strength, vibrato, randomness, fadeOut), duration);
}

// The full punch is reached at the end of the first segment: with vibrato 4 over 1 second there
// are five segments, so the peak comes at 0.2.
TweenPtr DOPunchPosition(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
  return Swing<Vector3>(t, LocalPosOf(&t), SetLocalPosOf(&t), PunchOffsets(punch, vibrato, elasticity), duration);
}

TweenPtr DOPunchRotation(Transform& t, float punch, float duration, int vibrato, float elasticity) {
  return Swing<float>(t, LocalRotOf(&t), SetLocalRotOf(&t), PunchOffsets(punch, vibrato, elasticity), duration);
}

TweenPtr DOPunchScale(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
  return Swing<Vector3>(t, LocalScaleOf(&t), SetLocalScaleOf(&t), PunchOffsets(punch, vibrato, elasticity),
                        duration);
}

// ---------------------------------------------------------------------------------------------
namespace {
template <class T, class G, class S>
std::shared_ptr<Tweener<T>> MakeOn(Transform& tr, G get, S set, T end, float duration) {
  auto t = Tweener<T>::Make(std::move(get), std::move(set), end, duration);
  t->SetTarget(&tr);
  return t;
}
}  // namespace

std::shared_ptr<Vector3Tweener> DOMove(Transform& t, Vector3 end, float duration, bool snapping) {
  Transform* p = &t;
  auto tw = MakeOn<Vector3>(
      t, [p] { return p->position(); }, [p](Vector3 v) { p->SetPosition(v); }, end, duration);
  tw->SetSnapping(snapping);
  return tw;
}

namespace {
// A move along one axis (0 = x, 1 = y) of the world or the local position.
std::shared_ptr<FloatTweener> MoveAxis(Transform& t, int axis, bool local, float end, float duration, bool snapping) {
  Transform* p = &t;
  auto read = [p, local] { return local ? p->localPosition() : p->position(); };
  auto tw = MakeOn<float>(
      t, [read, axis] { return axis == 0 ? read().x : read().y; },
      [p, read, axis, local](float v) {
        // The position is read again at each write and only one component replaced, so an x move
        // and a y move can run on the same Transform together.
        Vector3 q = read();
        (axis == 0 ? q.x : q.y) = v;
        if (local)
          p->SetLocalPosition(q);
        else
          p->SetPosition(q);
      },
      end, duration);
  tw->SetSnapping(snapping);
  return tw;
}
}  // namespace

std::shared_ptr<FloatTweener> DOMoveX(Transform& t, float end, float duration, bool snapping) {
  return MoveAxis(t, 0, false, end, duration, snapping);
}
std::shared_ptr<FloatTweener> DOMoveY(Transform& t, float end, float duration, bool snapping) {
  return MoveAxis(t, 1, false, end, duration, snapping);
}

std::shared_ptr<Vector3Tweener> DOLocalMove(Transform& t, Vector3 end, float duration, bool snapping) {
  Transform* p = &t;
  auto tw = MakeOn<Vector3>(
      t, [p] { return p->localPosition(); }, [p](Vector3 v) { p->SetLocalPosition(v); }, end, duration);
  tw->SetSnapping(snapping);
  return tw;
}

std::shared_ptr<FloatTweener> DOLocalMoveX(Transform& t, float end, float duration, bool snapping) {
  return MoveAxis(t, 0, true, end, duration, snapping);
}
std::shared_ptr<FloatTweener> DOLocalMoveY(Transform& t, float end, float duration, bool snapping) {
  return MoveAxis(t, 1, true, end, duration, snapping);
}

std::shared_ptr<FloatTweener> DORotate(Transform& t, float endZ, float duration, RotateMode mode) {
  Transform* p = &t;
  auto tw = MakeOn<float>(
      t, [p] { return p->rotation(); }, [p](float v) { p->SetRotation(v); }, endZ, duration);
  // The mode is set before startup, as SetRotateMode requires.
  tw->SetRotateMode(mode);
  return tw;
}

std::shared_ptr<FloatTweener> DORotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode) {
  return DORotate(t, endEuler.z, duration, mode);
}

std::shared_ptr<FloatTweener> DOLocalRotate(Transform& t, float endZ, float duration, RotateMode mode) {
  Transform* p = &t;
  auto tw = MakeOn<float>(
      t, [p] { return p->localRotation(); }, [p](float v) { p->SetLocalRotation(v); }, endZ, duration);
  tw->SetRotateMode(mode);
  return tw;
}

std::shared_ptr<FloatTweener> DOLocalRotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode) {
  return DOLocalRotate(t, endEuler.z, duration, mode);
}

std::shared_ptr<Vector3Tweener> DOScale(Transform& t, float end, float duration) {
  return DOScale(t, Vector3(end, end, end), duration);
}

std::shared_ptr<Vector3Tweener> DOScale(Transform& t, Vector3 end, float duration) {
  Transform* p = &t;
  return MakeOn<Vector3>(
      t, [p] { return p->localScale(); }, [p](Vector3 v) { p->SetLocalScale(v); }, end, duration);
}

std::shared_ptr<FloatTweener> DOFade(IColorTarget& target, float endAlpha, float duration) {
  IColorTarget* p = &target;
  auto tw = FloatTweener::Make([p] { return p->GetColor().a; },
                               [p](float a) {
                                 // Rewrites only the alpha of the current colour, so changes to
                                 // the other channels during the fade are kept.
                                 Color c = p->GetColor();
                                 c.a = a;
                                 p->SetColor(c);
                               },
                               endAlpha, duration);
  tw->SetTarget(p);
  return tw;
}

// Writes all four channels, alpha included, so with a fade on the same target the tween updated
// later decides the alpha.
std::shared_ptr<ColorTweener> DOColor(IColorTarget& target, Color end, float duration) {
  IColorTarget* p = &target;
  auto tw = ColorTweener::Make([p] { return p->GetColor(); }, [p](Color c) { p->SetColor(c); }, end, duration);
  tw->SetTarget(p);
  return tw;
}

std::shared_ptr<Vector2Tweener> DOOffset(ITextureOffsetTarget& target, Vector2 end, float duration) {
  ITextureOffsetTarget* p = &target;
  auto tw = Vector2Tweener::Make([p] { return p->GetTextureOffset(); },
                                 [p](Vector2 v) { p->SetTextureOffset(v); }, end, duration);
  tw->SetTarget(p);
  return tw;
}

}  // namespace Engine
