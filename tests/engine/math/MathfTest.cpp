/*
 * Checks scalar math helpers against tables of expected values, with most weight on ties,
 * wrap-around, clamping and zero input. The smoothing tests differ in that they call a function
 * repeatedly, feeding its result and the velocity it updates back in, and check every step as well
 * as the end.
 */
#include "engine/math/Mathf.h"

#include <cmath>

#include <gtest/gtest.h>

using engine::Mathf;

TEST(Mathf, RoundGoesToEvenOnHalves) {
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while 2.4999 and 2.5001
    // simply go to the nearest.
    const struct {
        float in, out;
    } cases[] = {
        {0.5f, 0.0f},   {1.5f, 2.0f},    {2.5f, 2.0f},    {3.5f, 4.0f},   {-0.5f, 0.0f}, {-1.5f, -2.0f},
        {-2.5f, -2.0f}, {2.4999f, 2.0f}, {2.5001f, 3.0f}, {-2.6f, -3.0f}, {7.0f, 7.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::Round(c.in), c.out) << c.in;
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.out)) << c.in;
    }
    // Floor goes down even below zero; a plain cast to int would give 0 here.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
}

TEST(Mathf, ApproximatelyScalesWithMagnitude) {
    // The tolerance grows with the values: a gap of 0.5 counts as equal at a million, while
    // 0.00001 is too much at 1. Next to zero only a tiny gap passes.
    const struct {
        float a, b;
        bool same;
    } cases[] = {
        {1.0f, 1.0f + 1e-7f, true}, {1.0f, 1.00001f, false}, {1e6f, 1e6f + 0.5f, true},    {1e6f, 1e6f + 2.0f, false},
        {0.0f, 0.0f, true},         {0.0f, 1e-30f, false},   {0.0f, Mathf::Epsilon, true}, {-3.0f, 3.0f, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

TEST(Mathf, AnglesWrapTheShortWay) {
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    // Half a turn is equally far both ways and is reported as positive.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 720.0f + 90.0f), 90.0f);
    // The result is not wrapped: 350 plus half of 20 is 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // The step exceeds the 20 degrees left, so the target is returned as it was given, 10 and not
    // 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
    // Negative input wraps to the top of the range, where fmod would keep the sign and return -1.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 360.0f), 359.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(725.0f, 360.0f), 5.0f);
    // The value rises to 2 and falls back to 0 over a span of 4, so 3 is on the way down and 5 on
    // the next way up.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(5.0f, 2.0f), 1.0f);
}

TEST(Mathf, ScalarHelpers) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 2.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    // Equal ends leave no range to divide by; the result is 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-1.0f), 0.0f);
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 1.0f, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, -1.0f, 5.0f), -1.0f);
    // Zero is not a power of two, yet the next one from it is 1. Exact powers return themselves.
    const struct {
        int in, next;
        bool pow2;
    } cases[] = {
        {0, 1, false}, {1, 1, true}, {2, 2, true}, {3, 4, false}, {64, 64, true}, {65, 128, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.in), c.next) << c.in;
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.in), c.pow2) << c.in;
    }
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    const struct {
        float from, to, smoothTime, dt;
    } cases[] = {
        {0.0f, 10.0f, 0.3f, 1.0f / 60.0f},
        {10.0f, -4.0f, 0.1f, 1.0f / 30.0f},
        {0.0f, 1.0f, 0.05f, 0.5f},  // step far longer than the smoothing time
        {0.0f, 1.0f, 0.0f, 0.02f},  // zero smoothing time is clamped, not a division by zero
    };
    for (const auto& c : cases) {
        float value = c.from;
        float velocity = 0.0f;
        // Flips the sign for falling cases, so that the same two checks catch overshoot and
        // backward motion in both directions.
        const float dir = c.to > c.from ? 1.0f : -1.0f;
        float previous = value;
        for (int i = 0; i < 600; ++i) {
            value = Mathf::SmoothDamp(value, c.to, velocity, c.smoothTime, Mathf::Infinity, c.dt);
            ASSERT_LE((value - c.to) * dir, 0.0f) << "overshoot at step " << i;
            ASSERT_GE((value - previous) * dir, 0.0f) << "moved backwards at step " << i;
            previous = value;
        }
        EXPECT_NEAR(value, c.to, 1e-4f);
    }
}

TEST(Mathf, SmoothDampHonoursMaxSpeedAndPause) {
    float velocity = 0.0f;
    float value = 0.0f;
    for (int i = 0; i < 10; ++i) {
        const float next = Mathf::SmoothDamp(value, 100.0f, velocity, 0.5f, 2.0f, 0.1f);
        // At a top speed of 2 a step of 0.1 seconds may cover 0.2 at most; the small extra allows
        // for rounding.
        EXPECT_LE(next - value, 2.0f * 0.1f + 1e-5f);
        value = next;
    }
    // A paused frame (timeScale 0) at the target must not poison the velocity.
    float v = 0.0f;
    // No distance over no time is 0/0, and a NaN velocity would spoil every later call that takes
    // it in.
    EXPECT_EQ(Mathf::SmoothDamp(5.0f, 5.0f, v, 0.3f, Mathf::Infinity, 0.0f), 5.0f);
    EXPECT_EQ(v, 0.0f);
    float angleVel = 0.0f;
    float angle = 350.0f;
    for (int i = 0; i < 300; ++i)
        angle = Mathf::SmoothDampAngle(angle, 10.0f, angleVel, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
    // The angle itself ends near 370, so it is compared by its difference from 10 and not by
    // value.
    EXPECT_NEAR(Mathf::DeltaAngle(angle, 10.0f), 0.0f, 1e-3f);
    EXPECT_GT(angle, 350.0f);  // went up through 360, not down through 180
}
