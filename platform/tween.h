#pragma once
// The tweening library: values animated over time with an ease, loops, delays and callbacks,
// driven once per frame by the runtime.
//
//   auto t = Engine::DOScale(transform(), 1.2f, 0.3f)
//                ->SetEase(Engine::Ease::OutBack)
//                ->SetLoops(-1, Engine::LoopType::Yoyo)
//                ->OnComplete([] { ... });
//   ...
//   t->Kill();   // stops it where it is; OnComplete is not called
//
// Tweens are shared handles: the library keeps every live tween until it is killed, and a
// handle kept after that stays valid but inactive (IsActive() false; every operation on it
// does nothing). A tween starts playing on its own (unless Tweens::defaultAutoPlay is false)
// and advances from the next frame, by game time (scaled) or, with SetUpdate(true), by real
// time. A tween on a scene object is tied to it: once the object is destroyed the tween is
// killed without any callback.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/targets.h"
#include "platform/tween_ease.h"

namespace Engine {

enum class LoopType { Restart = 0, Yoyo = 1, Incremental = 2 };
// How a rotation goes to its end angle: Fast takes the shortest way; FastBeyond360 turns by the
// full difference (more than a whole turn when asked); the two Add modes add the end value to
// the present angle.
enum class RotateMode { Fast = 0, FastBeyond360 = 1, WorldAxisAdd = 2, LocalAxisAdd = 3 };


class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;
using TweenCallback = std::function<void()>;

namespace detail {
// The identity of a target: the address of the whole object, so a sprite named through its
// component base or through an interface it implements is the same target.
template <class T>
const void* TargetKey(T* p) {
  if constexpr (std::is_polymorphic_v<T>)
    return p ? dynamic_cast<const void*>(p) : nullptr;
  else
    return static_cast<const void*>(p);
}
template <class T>
std::shared_ptr<Life> TargetLife(T* p) {
  if constexpr (std::is_polymorphic_v<T> || requires { p->life(); })
    return LifeOf(p);
  else
    return nullptr;
}
class TweenManager;
}  // namespace detail

// One tween or sequence. Settings return the tween itself, so they can be chained.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween();
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // ---- settings ----
  TweenPtr SetEase(Ease ease);
  TweenPtr SetEase(Ease ease, float overshootOrAmplitude, float period = 0);
  TweenPtr SetEase(const AnimationCurve& curve);  // eased by the curve (INTERNAL_Custom)
  // loops -1 runs without end; 0 counts as 1.
  TweenPtr SetLoops(int loops, LoopType type = LoopType::Restart);
  TweenPtr SetDelay(float seconds);
  // The end value is added to the start value (taken when the tween starts).
  TweenPtr SetRelative(bool relative = true);
  // A tween that is not auto-killed stays alive, paused, at its end, so it can be played again.
  TweenPtr SetAutoKill(bool autoKill = true);
  TweenPtr SetId(std::string id);
  // The target that the by-target operations of Tweens find this tween by. A tween that is not
  // yet tied to a scene object (one made by getter and setter) is also tied to an engine object
  // given here; a tween of a transform or sprite stays tied to what it animates.
  template <class T>
  TweenPtr SetTarget(T* target) {
    targetKey_ = detail::TargetKey(target);
    if (!life_) life_ = detail::TargetLife(target);
    return self();
  }
  // Kills the tween silently once `obj` is destroyed.
  TweenPtr SetLink(Object* obj);
  // true: advances by real time, unaffected by the game time scale.
  TweenPtr SetUpdate(bool isIndependentUpdate);
  // Turns the tween round: it runs from the end value to the present value, which it takes at
  // once. Relative: the start is the present value plus the end value.
  virtual TweenPtr From(bool isRelative = false);

  TweenPtr OnStart(TweenCallback cb);         // first start after the delay (again after Restart/Rewind)
  TweenPtr OnPlay(TweenCallback cb);          // each time it is set playing, after the delay
  TweenPtr OnUpdate(TweenCallback cb);        // each time it moves
  TweenPtr OnStepComplete(TweenCallback cb);  // each finished loop cycle, either direction
  TweenPtr OnComplete(TweenCallback cb);      // reaching the end of its last loop
  TweenPtr OnKill(TweenCallback cb);

  // ---- control (nothing happens on a killed tween, or on one that is part of a sequence) ----
  void Play();
  void Pause();
  void TogglePause();
  // Plays towards the start; back there it stops (paused, not complete, OnComplete not called).
  void PlayBackwards();
  void PlayForward();
  // Reverses the direction without changing whether it plays.
  void Flip();
  // From the start, forward, playing (after the delay again when includeDelay).
  void Restart(bool includeDelay = true);
  // Back to the start values, paused; includeDelay makes the next play wait the delay again.
  void Rewind(bool includeDelay = true);
  // Jumps to the end and calls OnComplete (and is auto-killed); nothing with endless loops.
  void Complete();
  // Stops for good; complete = true first completes it. Kill without complete never calls
  // OnComplete.
  void Kill(bool complete = false);
  // Sends it to `to` seconds (delay excluded, loops included) without callbacks; it then
  // plays when andPlay, else it is paused.
  void Goto(float to, bool andPlay = false);

  // ---- state ----
  bool IsActive() const { return active_; }
  bool IsPlaying() const { return active_ && playing_; }
  bool IsComplete() const { return active_ && complete_; }
  bool IsBackwards() const { return backwards_; }
  bool IsInitialized() const { return startupDone_; }
  float Duration(bool includeLoops = true) const;  // without the delay; infinity with endless loops
  float Elapsed(bool includeLoops = true) const;
  float ElapsedPercentage(bool includeLoops = true) const;
  int CompletedLoops() const;
  int Loops() const { return loops_; }
  LoopType loopType() const { return loopType_; }
  float Delay() const { return delay_; }
  float ElapsedDelay() const { return delayElapsed_; }
  Ease ease() const { return ease_; }
  bool isRelative() const { return relative_; }
  bool isFrom() const { return from_; }
  bool autoKill() const { return autoKill_; }
  bool isIndependentUpdate() const { return independent_; }
  const std::string& id() const { return id_; }
  const void* target() const { return targetKey_; }
  bool IsSequenced() const { return parent_ != nullptr; }

 protected:
  Tween() = default;
  TweenPtr self() { return shared_from_this(); }

  // Takes the start values (the first time the tween starts, after its delay).
  virtual void Startup() {}
  // Shows the tween at time `pos` (0..duration) of loop `cycle`; the kind maps Yoyo loops and
  // adds the Incremental offsets itself.
  virtual void Apply(int cycle, float pos, bool callbacks) = 0;
  virtual void OnKilled() {}
  bool TargetDead() const { return life_ && !life_->alive; }
  float EasedProgress(float pos) const;
  // Takes the library defaults and hands the new tween to the library.
  static void Register(const TweenPtr& t, bool isSequence = false);
  virtual void ReleaseCallbacks();

  float duration_ = 0;

 protected:
  friend class Sequence;
  friend class detail::TweenManager;

  void Update(float dt);
  void EnsureStartup();
  void RenderTo(float full, bool callbacks);
  void ApplyAtFull(bool callbacks);
  // Sets the time inside a sequence: `t` counts from the tween's place, delay included.
  void NestedGoto(float t, bool callbacks);
  float Span() const;  // delay plus all loops (endless counts once), for sequences
  void Fire(const TweenCallback& cb);
  void KillNow(bool callbacks);
  void BecomePlaying();

  // settings
  Ease ease_ = Ease::OutQuad;
  float overshoot_ = kEaseUsual;
  float period_ = 0;
  std::shared_ptr<AnimationCurve> curve_;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  float delay_ = 0;
  bool relative_ = false;
  bool from_ = false;
  bool autoKill_ = true;
  bool independent_ = false;
  std::string id_;
  const void* targetKey_ = nullptr;
  std::shared_ptr<detail::Life> life_;
  TweenCallback onStart_, onPlay_, onUpdate_, onStepComplete_, onComplete_, onKill_;

  // state
  bool active_ = true;
  bool playing_ = true;
  bool backwards_ = false;
  bool complete_ = false;
  bool startupDone_ = false;
  bool startFired_ = false;
  bool playPending_ = true;  // OnPlay is due once the delay has passed
  bool delayComplete_ = false;
  float delayElapsed_ = 0;
  float full_ = 0;  // elapsed time without the delay, all loops
  Sequence* parent_ = nullptr;
  std::int64_t createdFrame_ = -1;
};

// A tween of one value between a getter and a setter. T is float, Vector2, Vector3 or Color.
template <class T>
class Tweener : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(T)>;

  static std::shared_ptr<Tweener> Make(Getter get, Setter set, T endValue, float duration);

  TweenPtr From(bool isRelative = false) override;
  // From an explicit value to the end value; shown at once when setImmediately.
  TweenPtr FromValue(T fromValue, bool setImmediately = true);
  TweenPtr SetSnapping(bool snap);
  // Rotation handling of a float angle in degrees (see RotateMode).
  TweenPtr SetRotateMode(RotateMode mode);
  // Changes the end value; snapStartValue also takes the present value as the new start.
  void ChangeEndValue(T newEnd, bool snapStartValue = false);

  T startValue() const { return start_; }
  T endValue() const { return end_; }

 protected:
  Tweener() = default;
  void Startup() override;
  void Apply(int cycle, float pos, bool callbacks) override;
  void ComputeChange();

  Getter get_;
  Setter set_;
  T start_{};
  T end_{};
  T change_{};
  bool snapping_ = false;
  bool isRotation_ = false;
  RotateMode rotateMode_ = RotateMode::Fast;
};

using FloatTweener = Tweener<float>;
using Vector2Tweener = Tweener<Vector2>;
using Vector3Tweener = Tweener<Vector3>;
using ColorTweener = Tweener<Color>;

// Tweens, intervals and callbacks placed on one timeline. The sequence owns what is put into
// it: those tweens are no longer driven or controlled on their own. Build it before it starts.
class Sequence : public Tween {
 public:
  static SequencePtr Make();

  // Puts the tween at the end of the timeline.
  SequencePtr Append(const TweenPtr& t);
  // Puts the tween at the start of the last tween that was placed.
  SequencePtr Join(const TweenPtr& t);
  SequencePtr Insert(float atPosition, const TweenPtr& t);
  SequencePtr AppendInterval(float seconds);
  SequencePtr AppendCallback(TweenCallback cb);
  SequencePtr InsertCallback(float atPosition, TweenCallback cb);

 protected:
  Sequence() = default;
  void Apply(int cycle, float pos, bool callbacks) override;
  void OnKilled() override;
  void ReleaseCallbacks() override;

 private:
  struct Item {
    TweenPtr tween;  // empty for a callback
    TweenCallback callback;
    float start = 0;
    float end = 0;
  };
  bool CanAdd(const TweenPtr& t) const;
  void Place(const TweenPtr& t, float at);
  void RenderLocal(float from, float to, bool callbacks);

  std::vector<Item> items_;
  float lastStart_ = 0;
  float local_ = 0;  // last shown timeline position
  int lastCycle_ = 0;
  bool zeroFired_ = false;  // a sequence of zero length has run its parts
};

// The library as a whole: defaults, the global time scale, and operations on every tween of a
// target or an id.
class Tweens {
 public:
  static inline Ease defaultEaseType = Ease::OutQuad;
  static inline bool defaultAutoPlay = true;
  static inline bool defaultAutoKill = true;
  static inline LoopType defaultLoopType = LoopType::Restart;
  // Multiplies the time of every tween (on top of the game time scale for game-time tweens).
  static inline float timeScale = 1;

  // Back to the default settings (tweens that exist are left alone).
  static void Init();

  // A tween of any value by getter and setter.
  static std::shared_ptr<FloatTweener> To(std::function<float()> get, std::function<void(float)> set, float end,
                                          float duration);
  static std::shared_ptr<Vector2Tweener> To(std::function<Vector2()> get, std::function<void(Vector2)> set,
                                            Vector2 end, float duration);
  static std::shared_ptr<Vector3Tweener> To(std::function<Vector3()> get, std::function<void(Vector3)> set,
                                            Vector3 end, float duration);
  static std::shared_ptr<ColorTweener> To(std::function<Color()> get, std::function<void(Color)> set, Color end,
                                          float duration);
  static SequencePtr Sequence() { return Engine::Sequence::Make(); }

  // By target: every tween whose target is `target` (not the tweens inside sequences). Each
  // returns how many tweens it acted on.
  template <class T>
  static int Kill(T* target, bool complete = false) {
    return KillBy(detail::TargetKey(target), nullptr, complete);
  }
  template <class T>
  static int Play(T* target) { return Do(Op::Play, detail::TargetKey(target), nullptr); }
  template <class T>
  static int Play(T* target, const std::string& id) { return Do(Op::Play, detail::TargetKey(target), &id); }
  template <class T>
  static int Pause(T* target) { return Do(Op::Pause, detail::TargetKey(target), nullptr); }
  template <class T>
  static int TogglePause(T* target) { return Do(Op::TogglePause, detail::TargetKey(target), nullptr); }
  template <class T>
  static int PlayBackwards(T* target) { return Do(Op::PlayBackwards, detail::TargetKey(target), nullptr); }
  template <class T>
  static int PlayForward(T* target) { return Do(Op::PlayForward, detail::TargetKey(target), nullptr); }
  template <class T>
  static int Flip(T* target) { return Do(Op::Flip, detail::TargetKey(target), nullptr); }
  template <class T>
  static int Restart(T* target, bool includeDelay = true) {
    return Do(includeDelay ? Op::Restart : Op::RestartNoDelay, detail::TargetKey(target), nullptr);
  }
  template <class T>
  static int Rewind(T* target, bool includeDelay = true) {
    return Do(includeDelay ? Op::Rewind : Op::RewindNoDelay, detail::TargetKey(target), nullptr);
  }
  template <class T>
  static int Complete(T* target) { return Do(Op::Complete, detail::TargetKey(target), nullptr); }
  template <class T>
  static bool IsTweening(T* target, bool alsoCheckIfIsPlaying = false) {
    return IsTweeningKey(detail::TargetKey(target), alsoCheckIfIsPlaying);
  }
  template <class T>
  static std::vector<TweenPtr> TweensByTarget(T* target, bool playingOnly = false) {
    return ByKey(detail::TargetKey(target), nullptr, playingOnly);
  }

  // By id (exact, case-sensitive text).
  static int Kill(const std::string& id, bool complete = false) { return KillBy(nullptr, &id, complete); }
  static int Kill(const char* id, bool complete = false) { return Kill(std::string(id), complete); }
  static int Play(const std::string& id) { return Do(Op::Play, nullptr, &id); }
  static int Play(const char* id) { return Play(std::string(id)); }
  static int Pause(const std::string& id) { return Do(Op::Pause, nullptr, &id); }
  static int Pause(const char* id) { return Pause(std::string(id)); }
  static int TogglePause(const std::string& id) { return Do(Op::TogglePause, nullptr, &id); }
  static int PlayBackwards(const std::string& id) { return Do(Op::PlayBackwards, nullptr, &id); }
  static int PlayForward(const std::string& id) { return Do(Op::PlayForward, nullptr, &id); }
  static int Flip(const std::string& id) { return Do(Op::Flip, nullptr, &id); }
  static int Restart(const std::string& id, bool includeDelay = true) {
    return Do(includeDelay ? Op::Restart : Op::RestartNoDelay, nullptr, &id);
  }
  static int Restart(const char* id, bool includeDelay = true) { return Restart(std::string(id), includeDelay); }
  static int Rewind(const std::string& id, bool includeDelay = true) {
    return Do(includeDelay ? Op::Rewind : Op::RewindNoDelay, nullptr, &id);
  }
  static int Rewind(const char* id, bool includeDelay = true) { return Rewind(std::string(id), includeDelay); }
  static int Complete(const std::string& id) { return Do(Op::Complete, nullptr, &id); }
  static int Complete(const char* id) { return Complete(std::string(id)); }
  static std::vector<TweenPtr> TweensById(const std::string& id, bool playingOnly = false) {
    return ByKey(nullptr, &id, playingOnly);
  }

  static int KillAll(bool complete = false) { return KillBy(nullptr, nullptr, complete, true); }
  static int TotalActiveTweens();
  static int TotalPlayingTweens();
  // The generator behind the random swings of shakes; a seed makes them repeat.
  static void SetRandomSeed(std::uint32_t seed);
  static float RandomRange(float lo, float hi);

  // Advances every tween by a frame: game-time tweens by `scaledDelta`, the independent ones by
  // `unscaledDelta`. The runtime calls it at the start of every frame.
  static void Update(float scaledDelta, float unscaledDelta);

 private:
  enum class Op { Play, Pause, TogglePause, PlayBackwards, PlayForward, Flip, Restart, RestartNoDelay,
                  Rewind, RewindNoDelay, Complete };
  static int Do(Op op, const void* key, const std::string* id, bool all = false);
  static int KillBy(const void* key, const std::string* id, bool complete, bool all = false);
  static bool IsTweeningKey(const void* key, bool playing);
  static std::vector<TweenPtr> ByKey(const void* key, const std::string* id, bool playingOnly);
};

// ---- tweens of scene objects (the target is the transform, or the colour/offset target) ----
std::shared_ptr<Vector3Tweener> DOMove(Transform& t, Vector3 end, float duration, bool snapping = false);
std::shared_ptr<FloatTweener> DOMoveX(Transform& t, float end, float duration, bool snapping = false);
std::shared_ptr<FloatTweener> DOMoveY(Transform& t, float end, float duration, bool snapping = false);
std::shared_ptr<Vector3Tweener> DOLocalMove(Transform& t, Vector3 end, float duration, bool snapping = false);
std::shared_ptr<FloatTweener> DOLocalMoveX(Transform& t, float end, float duration, bool snapping = false);
std::shared_ptr<FloatTweener> DOLocalMoveY(Transform& t, float end, float duration, bool snapping = false);
// Rotation about the view axis, in degrees; a Vector3 is read as Euler angles (its z counts).
std::shared_ptr<FloatTweener> DORotate(Transform& t, float endZ, float duration, RotateMode mode = RotateMode::Fast);
std::shared_ptr<FloatTweener> DORotate(Transform& t, Vector3 endEuler, float duration,
                                       RotateMode mode = RotateMode::Fast);
std::shared_ptr<FloatTweener> DOLocalRotate(Transform& t, float endZ, float duration,
                                            RotateMode mode = RotateMode::Fast);
std::shared_ptr<FloatTweener> DOLocalRotate(Transform& t, Vector3 endEuler, float duration,
                                            RotateMode mode = RotateMode::Fast);
// Local scale: uniform, or per axis.
std::shared_ptr<Vector3Tweener> DOScale(Transform& t, float end, float duration);
std::shared_ptr<Vector3Tweener> DOScale(Transform& t, Vector3 end, float duration);
std::shared_ptr<FloatTweener> DOFade(IColorTarget& target, float endAlpha, float duration);
std::shared_ptr<ColorTweener> DOColor(IColorTarget& target, Color end, float duration);
std::shared_ptr<Vector2Tweener> DOOffset(ITextureOffsetTarget& target, Vector2 end, float duration);

// ---- shakes and punches: the value swings about where it stands and comes back to it ----
// Shake: about vibrato swings per second in random directions (randomness in degrees, 0..180,
// how far each swing may turn from straight back), shrinking to nothing when fadeOut. Positions
// and scales shake in x and y; rotations by up to `strength` degrees.
TweenPtr DOShakePosition(Transform& t, float duration, Vector3 strength = {1, 1, 0}, int vibrato = 10,
                         float randomness = 90, bool fadeOut = true);
TweenPtr DOShakeRotation(Transform& t, float duration, float strength = 90, int vibrato = 10,
                         float randomness = 90, bool fadeOut = true);
TweenPtr DOShakeRotation(Transform& t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                         bool fadeOut = true);  // Euler strength: its z counts
TweenPtr DOShakeScale(Transform& t, float duration, Vector3 strength = {1, 1, 1}, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
// Punch: first out by the full punch, then `vibrato` swings back and forth, each `elasticity`
// (0..1) of the punch at most and shrinking, ending where it started. Local values.
TweenPtr DOPunchPosition(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr DOPunchRotation(Transform& t, float punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr DOPunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);

// Replaces a held tween: kills the one held (without completing it) and holds the new one.
inline void ReplaceTween(TweenPtr& holder, TweenPtr value) {
  if (holder) holder->Kill();
  holder = std::move(value);
}

}  // namespace Engine
