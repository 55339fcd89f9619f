#pragma once
// Easing for the tweening library: the numbered ease set and hand-made curves.
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <vector>

namespace Engine {

// The ease set, numbered as stored in animation data.
enum class Ease {
  Unset = 0,  // takes the library's default ease
  Linear = 1,
  InSine = 2,
  OutSine = 3,
  InOutSine = 4,
  InQuad = 5,
  OutQuad = 6,
  InOutQuad = 7,
  InCubic = 8,
  OutCubic = 9,
  InOutCubic = 10,
  InQuart = 11,
  OutQuart = 12,
  InOutQuart = 13,
  InQuint = 14,
  OutQuint = 15,
  InOutQuint = 16,
  InExpo = 17,
  OutExpo = 18,
  InOutExpo = 19,
  InCirc = 20,
  OutCirc = 21,
  InOutCirc = 22,
  InElastic = 23,
  OutElastic = 24,
  InOutElastic = 25,
  InBack = 26,
  OutBack = 27,
  InOutBack = 28,
  InBounce = 29,
  OutBounce = 30,
  InOutBounce = 31,
  INTERNAL_Zero = 32,    // jumps straight to the end
  INTERNAL_Custom = 33,  // eased by a curve
};

// The overshoot of the Back eases when none is given.
constexpr float kDefaultBackOvershoot = 1.70158f;
// "No overshoot or amplitude given": Back takes kDefaultBackOvershoot, Elastic amplitude 1.
constexpr float kEaseUsual = std::numeric_limits<float>::quiet_NaN();

// The eased progress (0 at the start, 1 at the end; Back and Elastic leave that range on the
// way) at progress t in 0..1. `overshootOrAmplitude` is the overshoot of the Back eases and the
// amplitude of the Elastic ones (below 1 counts as 1); kEaseUsual takes the usual value of each.
// `period` is the Elastic period as a fraction of the duration (0 takes the usual 0.3, or 0.45
// for InOutElastic). Unset eases as OutQuad; INTERNAL_Custom (which needs a curve) as Linear.
float EaseValue(Ease ease, float t, float overshootOrAmplitude = kEaseUsual, float period = 0);
// The name of an ease ("OutCubic"), or "" for a number outside the set.
const char* EaseName(Ease ease);

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving it; an infinite slope holds the value up to the next key
  constexpr Keyframe() = default;
  constexpr Keyframe(float time_, float value_, float in = 0, float out = 0)
      : time(time_), value(value_), inTangent(in), outTangent(out) {}
  constexpr bool operator==(const Keyframe&) const = default;
};

// A curve through keyframes, cubic Hermite between neighbours using their tangents.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (t0, v0) to (t1, v1): both tangents are the line's slope.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // An S-curve from (t0, v0) to (t1, v1): both tangents zero.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  // Keeps the keys in time order; a key at the time of an existing one replaces it. Returns the
  // index of the key.
  int AddKey(Keyframe key);
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  void RemoveKey(int index);
  void Clear() { keys_.clear(); }
  int length() const { return static_cast<int>(keys_.size()); }
  const std::vector<Keyframe>& keys() const { return keys_; }
  const Keyframe& operator[](int i) const { return keys_[static_cast<std::size_t>(i)]; }
  bool operator==(const AnimationCurve&) const = default;

  // The value at `time`; before the first key the first value, after the last the last value;
  // 0 for an empty curve.
  float Evaluate(float time) const;
  // The curve used as an ease: progress 0..1 is spread over the curve's keys, from time 0 to
  // the last key's time.
  float EvaluateEase(float t) const;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace Engine
