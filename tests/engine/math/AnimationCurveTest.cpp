#include "engine/math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>

using namespace engine;

TEST(AnimationCurve, PassesThroughItsKeysAndFollowsTangentsBetween) {
    // A rise with flat ends and a dip with a steep slope into it.
    AnimationCurve c({Keyframe(0, 0, 0, 0), Keyframe(1, 1, 0, 0), Keyframe(2, 0.5f, -2, 3)});
    const struct { float t, v; } atKeys[] = {{0, 0}, {1, 1}, {2, 0.5f}};
    for (const auto& k : atKeys) EXPECT_FLOAT_EQ(c.Evaluate(k.t), k.v) << k.t;
    // Flat tangents on both ends of [0, 1]: the smoothstep value.
    EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-6);
    EXPECT_NEAR(c.Evaluate(0.25f), 3 * 0.0625f - 2 * 0.015625f, 1e-6);
    // Near a key the slope is its tangent.
    const float h = 1e-3f;
    EXPECT_NEAR((c.Evaluate(2) - c.Evaluate(2 - h)) / h, -2, 0.02);
    EXPECT_NEAR((c.Evaluate(1 + h) - c.Evaluate(1)) / h, 0, 0.02);
}

TEST(AnimationCurve, LinearAndEaseInOutFactories) {
    AnimationCurve lin = AnimationCurve::Linear(0, 1, 1, 0.5f);
    for (float t : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(lin.Evaluate(t), 1 - 0.5f * t, 1e-6) << t;
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 10);
    EXPECT_NEAR(ease.Evaluate(1), 5, 1e-5);
    EXPECT_LT(ease.Evaluate(0.2f), 0.2f / 2 * 10);  // slow start
    EXPECT_FLOAT_EQ(AnimationCurve::Constant(0, 1, 3).Evaluate(0.7f), 3);
}

TEST(AnimationCurve, WrapModesOutsideTheKeys) {
    AnimationCurve c = AnimationCurve::Linear(1, 0, 3, 2);  // value = t - 1 on [1, 3]
    const struct {
        WrapMode mode;
        float t, v;
    } cases[] = {
        {WrapMode::Clamp, -5, 0},         {WrapMode::Clamp, 9, 2},          {WrapMode::Loop, 3.5f, 0.5f},
        {WrapMode::Loop, 0.5f, 1.5f},     {WrapMode::Loop, -3.5f, 1.5f},    {WrapMode::PingPong, 3.5f, 1.5f},
        {WrapMode::PingPong, 5.5f, 0.5f}, {WrapMode::PingPong, 0.5f, 0.5f},
    };
    for (const auto& k : cases) {
        c.preWrapMode = c.postWrapMode = k.mode;
        EXPECT_NEAR(c.Evaluate(k.t), k.v, 1e-5) << static_cast<int>(k.mode) << " at " << k.t;
    }
}

TEST(AnimationCurve, EdgeCurves) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0);
    EXPECT_EQ(AnimationCurve({Keyframe(2, 7)}).Evaluate(-1), 7);
    // An infinite tangent holds the value until the next key.
    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve step({Keyframe(0, 1, 0, inf), Keyframe(1, 5, inf, 0)});
    EXPECT_EQ(step.Evaluate(0.99f), 1);
    EXPECT_EQ(step.Evaluate(1), 5);
    // Keys given out of order are sorted; a key at an existing time replaces it.
    AnimationCurve c({Keyframe(1, 1), Keyframe(0, 0)});
    EXPECT_EQ(c.keys().front().time, 0);
    EXPECT_EQ(c.AddKey(1, 4), 1);
    EXPECT_EQ(c.length(), 2);
    EXPECT_EQ(c.Evaluate(1), 4);
    EXPECT_EQ(c.AddKey(0.5f, 2), 1);
    c.RemoveKey(7);  // out of range: nothing
    EXPECT_EQ(c.length(), 3);
}
