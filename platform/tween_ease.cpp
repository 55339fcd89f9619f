/*
 * Turns a time fraction into animation progress, either by a named formula or by a curve through
 * key frames. EaseValue settles both ends first, so its formulas work on fractions between 0 and
 * 1, with the bounce and elastic cases leaning on the small helpers. AnimationCurve puts each new
 * key through AddKey, which keeps the keys sorted with one per time; the binary search in Evaluate
 * depends on that order. EvaluateEase stretches a fraction over the curve's length and passes it
 * to Evaluate.
 */
#include "platform/tween_ease.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr float kEasePi = 3.14159265358979f;
constexpr float kHalfPi = kEasePi / 2;
constexpr float kTwoPi = kEasePi * 2;

// Four parabolas of equal steepness, each shifted to its own centre and raised so that neighbours
// meet at 1. At t = 2/2.75 the second gives 7.5625 * (0.5/2.75)^2 + 0.75 = 0.25 + 0.75 = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Elastic swing with amplitude a (>= 1) and period p (fraction of the duration).
float ElasticShift(float a, float p) { return a <= 1 ? p / 4 : p / kTwoPi * std::asin(1 / a); }

}  // namespace

float EaseValue(Ease ease, float t, float overshootOrAmplitude, float period) {
  // The ends are returned exactly because some formulas miss them: InExpo at 0 would give 2^-10,
  // about 0.001. INTERNAL_Zero is let through so that it yields 1 at the start too.
  if (t <= 0 && ease != Ease::INTERNAL_Zero) return 0;
  if (t >= 1) return 1;
  // NaN means no value was given. The one parameter serves as overshoot for the Back eases and as
  // amplitude for the Elastic ones.
  const bool usual = std::isnan(overshootOrAmplitude);
  const float s = usual ? kDefaultBackOvershoot : overshootOrAmplitude;  // Back overshoot
  const float amp = usual ? 1.f : overshootOrAmplitude;                   // Elastic amplitude
  switch (ease) {
    case Ease::Linear:
    case Ease::INTERNAL_Custom:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kEasePi * t) - 1);
    case Ease::InQuad:
      return t * t;
    case Ease::Unset:
    case Ease::OutQuad:
      return -t * (t - 2);
    case Ease::InOutQuad:
      // The InOut cases double t and join two half-height curves at 1. Here t = 0.75 becomes 1.5,
      // then 0.5, and gives -0.5 * (0.5 * -1.5 - 1) = 0.875.
      t *= 2;
      if (t < 1) return 0.5f * t * t;
      t -= 1;
      return -0.5f * (t * (t - 2) - 1);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      t -= 1;
      return t * t * t + 1;
    case Ease::InOutCubic:
      t *= 2;
      if (t < 1) return 0.5f * t * t * t;
      t -= 2;
      return 0.5f * (t * t * t + 2);
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      t -= 1;
      // An even power drops the sign of the shifted t, so the outer minus is needed here, unlike
      // in the cubic and quintic forms.
      return -(t * t * t * t - 1);
    case Ease::InOutQuart:
      t *= 2;
      if (t < 1) return 0.5f * t * t * t * t;
      t -= 2;
      return -0.5f * (t * t * t * t - 2);
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint:
      t -= 1;
      return t * t * t * t * t + 1;
    case Ease::InOutQuint:
      t *= 2;
      if (t < 1) return 0.5f * t * t * t * t * t;
      t -= 2;
      return 0.5f * (t * t * t * t * t + 2);
    case Ease::InExpo:
      return std::pow(2.f, 10 * (t - 1));
    case Ease::OutExpo:
      return 1 - std::pow(2.f, -10 * t);
    case Ease::InOutExpo:
      t *= 2;
      if (t < 1) return 0.5f * std::pow(2.f, 10 * (t - 1));
      return 0.5f * (2 - std::pow(2.f, -10 * (t - 1)));
    case Ease::InCirc:
      return -(std::sqrt(1 - t * t) - 1);
    case Ease::OutCirc:
      t -= 1;
      return std::sqrt(1 - t * t);
    case Ease::InOutCirc:
      t *= 2;
      if (t < 1) return -0.5f * (std::sqrt(1 - t * t) - 1);
      t -= 2;
      return 0.5f * (std::sqrt(1 - t * t) + 1);
    case Ease::InElastic: {
      // A period of zero, below zero or NaN selects the default.
      float p = period > 0 ? period : 0.3f;
      // An amplitude under 1 is raised to 1, which also keeps 1 / a within the domain of asin.
      float a = std::max(1.f, amp);
      float sh = ElasticShift(a, p);
      t -= 1;
      return -(a * std::pow(2.f, 10 * t) * std::sin((t - sh) * kTwoPi / p));
    }
    case Ease::OutElastic: {
      float p = period > 0 ? period : 0.3f;
      float a = std::max(1.f, amp);
      // The shift makes the sine equal -1 / a at t = 0, so the curve starts at a * (-1 / a) + 1 =
      // 0.
      float sh = ElasticShift(a, p);
      return a * std::pow(2.f, -10 * t) * std::sin((t - sh) * kTwoPi / p) + 1;
    }
    case Ease::InOutElastic: {
      float p = period > 0 ? period : 0.45f;
      float a = std::max(1.f, amp);
      float sh = ElasticShift(a, p);
      // Now runs from -1 to 1, and both branches approach 0.5 at the middle.
      t = t * 2 - 1;
      if (t < 0) return -0.5f * (a * std::pow(2.f, 10 * t) * std::sin((t - sh) * kTwoPi / p));
      return a * std::pow(2.f, -10 * t) * std::sin((t - sh) * kTwoPi / p) * 0.5f + 1;
    }
    case Ease::InBack:
      // With a positive s the result goes below 0 while t < s / (s + 1): for s = 1 and t = 0.25 it
      // is 0.0625 * (0.5 - 1) = -0.03125. Callers must accept progress outside 0 to 1.
      return t * t * ((s + 1) * t - s);
    case Ease::OutBack:
      t -= 1;
      return t * t * ((s + 1) * t + s) + 1;
    case Ease::InOutBack: {
      float s2 = s * 1.525f;
      t *= 2;
      if (t < 1) return 0.5f * (t * t * ((s2 + 1) * t - s2));
      t -= 2;
      return 0.5f * (t * t * ((s2 + 1) * t + s2) + 2);
    }
    case Ease::InBounce:
      // The same bounce played backwards and turned upside down.
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      if (t < 0.5f) return (1 - OutBounce(1 - t * 2)) * 0.5f;
      return OutBounce(t * 2 - 1) * 0.5f + 0.5f;
    case Ease::INTERNAL_Zero:
      return 1;
  }
  // A value that no case handles is treated as linear.
  return t;
}

// The table is indexed by the enum's number, so its order must follow the enum's. A number outside
// it gives an empty string, not null.
const char* EaseName(Ease ease) {
  static const char* const names[] = {
      "Unset",        "Linear",     "InSine",     "OutSine",      "InOutSine",     "InQuad",
      "OutQuad",      "InOutQuad",  "InCubic",    "OutCubic",     "InOutCubic",    "InQuart",
      "OutQuart",     "InOutQuart", "InQuint",    "OutQuint",     "InOutQuint",    "InExpo",
      "OutExpo",      "InOutExpo",  "InCirc",     "OutCirc",      "InOutCirc",     "InElastic",
      "OutElastic",   "InOutElastic", "InBack",   "OutBack",      "InOutBack",     "InBounce",
      "OutBounce",    "InOutBounce", "INTERNAL_Zero", "INTERNAL_Custom"};
  int i = static_cast<int>(ease);
  if (i < 0 || i >= static_cast<int>(sizeof(names) / sizeof(names[0]))) return "";
  return names[i];
}

// ---------------------------------------------------------------------------------------------
AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
  // Going through AddKey sorts keys given in any order, and of two with the same time the later
  // one wins.
  for (const Keyframe& k : keys) AddKey(k);
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  for (const Keyframe& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero; with slope 0 the two keys then merge into one that holds v1.
  float slope = t1 == t0 ? 0.f : (v1 - v0) / (t1 - t0);
  return AnimationCurve{Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  // Flat tangents at both ends give a smooth start and stop: from 0 to 1, a quarter of the way in
  // yields 0.15625.
  return AnimationCurve{Keyframe(t0, v0, 0, 0), Keyframe(t1, v1, 0, 0)};
}

// Returns the key's index. An insertion moves later keys up by one, so indices obtained earlier
// may no longer fit.
int AnimationCurve::AddKey(Keyframe key) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (it != keys_.end() && it->time == key.time) {
    *it = key;
    return static_cast<int>(it - keys_.begin());
  }
  it = keys_.insert(it, key);
  return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= length()) return;
  keys_.erase(keys_.begin() + index);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  // Outside the keys the end values are held. These two exits also ensure that the search below
  // finds a key with another before it.
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  // A non-finite tangent on either side makes a step: the left value holds until the next key's
  // time. The blend below could otherwise produce infinities or NaN.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  float s = (time - a.time) / dt;
  float s2 = s * s;
  float s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Cubic Hermite blend. Tangents are slopes per unit of time while s runs from 0 to 1, so they
  // are multiplied by dt.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

float AnimationCurve::EvaluateEase(float t) const {
  if (keys_.empty()) return 0;
  float last = keys_.back().time;
  // With the last key at time 2, t = 0.25 reads the curve at 0.5.
  return Evaluate(t * last);
}

}  // namespace Engine
