/*
 * Pins the ease functions and the animation curve to exact numbers. A table checks eases at single
 * points, and a loop over their numbers checks that each starts at 0, ends at 1 and has no jump at
 * either end. The curve tests cover the interpolation between keys, the order of keys, the hold of
 * step tangents and the use of a curve as an ease.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/tween_ease.h"

using namespace Engine;

namespace {
// One row of the table: the progress t runs from 0 to 1. For InOutQuad at 0.25 the first half is 2
// * t * t = 0.125, and at 0.75 its mirror is 1 - 0.125 = 0.875.
struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

// Reference values worked out by hand from the closed forms of each ease.
const EaseCase kEaseCases[] = {
    {Ease::Unset, 0.5f, 0.75f},  // the default ease, OutQuad
    {Ease::Linear, 0.3f, 0.3f},
    {Ease::InSine, 0.5f, 0.29289322f},
    {Ease::OutSine, 0.5f, 0.70710678f},
    {Ease::InOutSine, 0.25f, 0.14644661f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InOutCubic, 0.75f, 0.9375f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.75f, 0.984375f},
    {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InOutExpo, 0.75f, 0.984375f},
    {Ease::InCirc, 0.5f, 0.13397460f},
    {Ease::OutCirc, 0.5f, 0.86602540f},
    {Ease::InOutCirc, 0.25f, 0.06698730f},
    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.0996818f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 0.2f, 0.3025f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
    {Ease::InOutBounce, 0.75f, 0.8828125f},
};
}  // namespace

TEST(TweenEase, ValuesAtChosenPoints) {
  for (const auto& c : kEaseCases) {
    // The name and t are printed because all rows share this one check.
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 2e-6f) << EaseName(c.ease) << " at " << c.t;
  }
}

TEST(TweenEase, EveryEaseStartsAtZeroAndEndsAtOne) {
  // INTERNAL_Zero is left out of the range because it already gives 1 at t = 0, as checked after
  // the loop.
  for (int i = 1; i <= 31; ++i) {
    Ease e = static_cast<Ease>(i);
    EXPECT_FLOAT_EQ(EaseValue(e, 0.f), 0.f) << EaseName(e);
    EXPECT_FLOAT_EQ(EaseValue(e, 1.f), 1.f) << EaseName(e);
    // Each is continuous near both ends.
    EXPECT_NEAR(EaseValue(e, 1e-4f), 0.f, 0.02f) << EaseName(e);
    // The margin has to be this wide for the circular eases, which are steep at one end: InCirc is
    // about 0.0141 short of 1 here.
    EXPECT_NEAR(EaseValue(e, 1 - 1e-4f), 1.f, 0.02f) << EaseName(e);
  }
  EXPECT_FLOAT_EQ(EaseValue(Ease::INTERNAL_Zero, 0.f), 1.f);
}

TEST(TweenEase, NumbersAndNamesFollowTheStoredNumbering) {
  // Stored values refer to an ease by its number, so a new entry in the middle of the enum would
  // shift the later ones and change their meaning.
  EXPECT_EQ(static_cast<int>(Ease::OutCubic), 9);
  EXPECT_EQ(static_cast<int>(Ease::OutBack), 27);
  EXPECT_EQ(static_cast<int>(Ease::INTERNAL_Custom), 33);
  EXPECT_STREQ(EaseName(Ease::InOutQuart), "InOutQuart");
  // A number past the last ease gives an empty name, not a null pointer.
  EXPECT_STREQ(EaseName(static_cast<Ease>(34)), "");
}

TEST(TweenEase, OvershootChangesBackAndAmplitudeElastic) {
  // InBack is t * t * ((s + 1) * t - s). With s = 0 that leaves t cubed, 0.125 at one half.
  EXPECT_NEAR(EaseValue(Ease::InBack, 0.5f, 0.f), 0.125f, 1e-6f);  // no overshoot: plain cubic
  EXPECT_NE(EaseValue(Ease::OutElastic, 0.1f, 2.f), EaseValue(Ease::OutElastic, 0.1f, 1.f));
  EXPECT_NE(EaseValue(Ease::OutElastic, 0.2f, 1.f, 0.5f), EaseValue(Ease::OutElastic, 0.2f, 1.f, 0.3f));
}

TEST(TweenCurve, HermiteBetweenKeysAndClampedOutside) {
  AnimationCurve smooth{Keyframe(0, 0), Keyframe(1, 1)};  // zero tangents: an S-curve
  EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
  // With zero tangents the curve is 3t² - 2t³: 0.1875 - 0.03125 = 0.15625.
  EXPECT_FLOAT_EQ(smooth.Evaluate(0.25f), 0.15625f);
  EXPECT_FLOAT_EQ(smooth.Evaluate(-1.f), 0.f);
  EXPECT_FLOAT_EQ(smooth.Evaluate(2.f), 1.f);

  AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(line.Evaluate(0.25f), 0.25f);
  EXPECT_FLOAT_EQ(line[0].outTangent, 1.f);
  EXPECT_FLOAT_EQ(line[1].inTangent, 1.f);

  // A curve without keys gives 0.
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0.f);
}

TEST(TweenCurve, KeysStayInTimeOrderAndStepTangentsHold) {
  AnimationCurve c;
  c.AddKey(1.f, 10.f);
  c.AddKey(0.f, 0.f);
  // AddKey returns the index at which the key lands: 0.5 sorts between the keys at 0 and 1.
  EXPECT_EQ(c.AddKey(0.5f, 2.f), 1);
  ASSERT_EQ(c.length(), 3);
  EXPECT_FLOAT_EQ(c[0].time, 0.f);
  EXPECT_FLOAT_EQ(c[2].time, 1.f);
  c.AddKey(Keyframe(0.5f, 4.f));  // same time replaces
  EXPECT_EQ(c.length(), 3);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 4.f);

  float inf = std::numeric_limits<float>::infinity();
  // An infinite tangent holds the earlier key's value up to the next key, so 0.99 still gives 0
  // and the jump comes exactly at 1.
  AnimationCurve step{Keyframe(0, 0, 0, inf), Keyframe(1, 1, inf, 0)};
  EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 0.f);
  EXPECT_FLOAT_EQ(step.Evaluate(1.f), 1.f);
}

TEST(TweenCurve, AsAnEaseTheCurveIsSpreadOverItsKeys) {
  AnimationCurve twoSeconds = AnimationCurve::Linear(0, 0, 2, 1);
  // Progress is scaled to the time span of the keys: 0.5 reads the curve at time 1. Evaluate(0.5)
  // would give 0.25 instead.
  EXPECT_FLOAT_EQ(twoSeconds.EvaluateEase(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(twoSeconds.EvaluateEase(1.f), 1.f);
}
