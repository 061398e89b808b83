/*
 * Exercises the vector types, mainly Vector3, with small inputs worked out by hand. The tests move
 * from arithmetic and the tolerance built into ==, through cross product and angle signs, to
 * projections and the functions that step a value towards a target. Many EXPECT_EQ lines lean on
 * that tolerant ==, so tightening it could break tests that seem unrelated. Where more rounding is
 * expected, ExpectNear or EXPECT_NEAR sets the limit.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

using namespace engine;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Vector3, BasicsAndApproximateEquality) {
    Vector3 v(1, 2, 3);
    v += Vector3::one();
    v *= 2.0f;
    EXPECT_EQ(v, Vector3(4, 6, 8));
    EXPECT_EQ(2.0f * Vector3(1, 2, 3), Vector3(1, 2, 3) * 2.0f);
    EXPECT_EQ(-Vector3(1, 2, 3) / 2.0f, Vector3(-0.5f, -1, -1.5f));
    // A difference of 1e-6 counts as equal and 1e-4 as different; the threshold lies somewhere
    // between.
    EXPECT_EQ(Vector3(1, 1, 1), Vector3(1 + 1e-6f, 1, 1));
    EXPECT_NE(Vector3(1, 1, 1), Vector3(1 + 1e-4f, 1, 1));
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).magnitude(), 7.0f);
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
    EXPECT_EQ(Vector3(0, 0, 5).normalized(), Vector3::forward());
    EXPECT_EQ(v[2], 8.0f);
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_EQ(Vector3(1, 2.345f, -3).ToString(), "(1.00, 2.35, -3.00)");
    EXPECT_EQ(Vector2(Vector3(1, 2, 3)), Vector2(1, 2));
    EXPECT_EQ(Vector3(Vector2(1, 2), 3), Vector3(1, 2, 3));
    EXPECT_EQ(Vector4(Vector3(1, 2, 3), 1).w, 1.0f);
    EXPECT_EQ(Vector3(Vector4(1, 2, 3, 4)), Vector3(1, 2, 3));
}

TEST(Vector3, LeftHandedCross) {
    // With forward as +z, the usual component formula gives x = 1 * 1 - 0 * 0 = 1 here, which is
    // right. Swapping the operands would flip the sign.
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up());
}

TEST(Vector3, AngleAndSignedAngle) {
    const struct {
        Vector3 a, b;
        float deg;
    } cases[] = {
        {Vector3::forward(), Vector3::right(), 90.0f}, {Vector3::forward(), Vector3(1, 0, 1), 45.0f},
        {Vector3::up(), Vector3::down(), 180.0f},      {Vector3(3, 0, 0), Vector3(7, 0, 0), 0.0f},
        {Vector3::zero(), Vector3::right(), 0.0f},     {Vector3(1e-9f, 0, 0), Vector3(0, 1e-9f, 0), 0.0f},
    };
    // The rows with a zero or 1e-9 long vector expect 0, not 90 or NaN, because such input counts
    // as having no direction.
    for (const auto& c : cases) EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.deg, 1e-3f) << c.a << c.b;
    // Turning right about up is positive (clockwise seen from above).
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::Angle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
    // In 2D the positive sense is counter-clockwise, with x to the right and y up.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90.0f, 1e-4f);
}

TEST(Vector3, ProjectionsAndReflect) {
    const struct {
        Vector3 v, n, onPlane, onNormal;
    } cases[] = {
        {{1, 2, 3}, {0, 1, 0}, {1, 0, 3}, {0, 2, 0}},
        {{1, 2, 3}, {0, 5, 0}, {1, 0, 3}, {0, 2, 0}},  // normal need not be unit length
        {{1, 1, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}},
        {{1, 2, 3}, {0, 0, 0}, {1, 2, 3}, {0, 0, 0}},  // degenerate normal
    };
    // In each row onPlane plus onNormal gives back v. The normal (0, 5, 0) yields 10 / 25 * 5 = 2
    // along y, and a zero normal leaves v whole on the plane side.
    for (const auto& c : cases) {
        ExpectNear(Vector3::ProjectOnPlane(c.v, c.n), c.onPlane);
        ExpectNear(Vector3::Project(c.v, c.n), c.onNormal);
    }
    EXPECT_EQ(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up()), Vector3(1, 1, 0));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 10, 0), 2), Vector3(0, 2, 0));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 1, 0), 2), Vector3(0, 1, 0));
    EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12));
    EXPECT_EQ(Vector3::Min(Vector3(1, 5, 3), Vector3(2, 3, 4)), Vector3(1, 3, 3));
    EXPECT_EQ(Vector3::Max(Vector3(1, 5, 3), Vector3(2, 3, 4)), Vector3(2, 5, 4));
}

TEST(Vector3, MoveLerpAndRotateTowards) {
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero(), Vector3(10, 0, 0), 3), Vector3(3, 0, 0));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero(), Vector3(1, 0, 0), 3), Vector3(1, 0, 0));
    EXPECT_EQ(Vector3::Lerp(Vector3::zero(), Vector3::one(), 1.5f), Vector3::one());
    EXPECT_EQ(Vector3::LerpUnclamped(Vector3::zero(), Vector3::one(), 1.5f), Vector3::one() * 1.5f);

    const float quarter = 3.14159265f / 4.0f;
    // 45 degrees of the 90 between forward and right, length 1 -> 3 by at most 0.5.
    const Vector3 r = Vector3::RotateTowards(Vector3::forward(), Vector3::right() * 3.0f, quarter, 0.5f);
    // Length steps separately from direction: 1 + 0.5 = 1.5.
    EXPECT_NEAR(r.magnitude(), 1.5f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(r, Vector3::forward()), 45.0f, 1e-3f);
    EXPECT_NEAR(r.y, 0.0f, 1e-6f);
    EXPECT_GT(r.x, 0.0f);
    // A large step lands exactly on the target.
    ExpectNear(Vector3::RotateTowards(Vector3::forward(), Vector3::right() * 3.0f, 10.0f, 10.0f),
               Vector3::right() * 3.0f);
    // Opposite directions still turn (no NaN) and keep turning on later steps.
    const Vector3 flip = Vector3::RotateTowards(Vector3::forward(), Vector3::back(), quarter, 0.0f);
    // Opposite vectors span no unique plane, so only the angle is checked and not the side it
    // turns to.
    EXPECT_NEAR(Vector3::Angle(flip, Vector3::forward()), 45.0f, 1e-3f);
    EXPECT_NEAR(flip.magnitude(), 1.0f, 1e-5f);
    // Slerp keeps direction on the arc and blends length.
    const Vector3 mid = Vector3::Slerp(Vector3::forward(), Vector3::right() * 3.0f, 0.5f);
    EXPECT_NEAR(mid.magnitude(), 2.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(mid, Vector3::forward()), 45.0f, 1e-3f);
}

TEST(Vector3, SmoothDampConvergesWithoutOvershoot) {
    const Vector3 target(3, -2, 5);
    // The last two steps are longer than the 0.2 smooth time, where a naive spring would
    // overshoot.
    for (float dt : {1.0f / 60.0f, 0.25f, 1.0f}) {
        Vector3 pos = Vector3::zero();
        // SmoothDamp updates the velocity through this variable, so it has to be carried from step
        // to step and start fresh for each dt.
        Vector3 vel = Vector3::zero();
        float lastDistance = Vector3::Distance(pos, target);
        for (int i = 0; i < 400; ++i) {
            pos = Vector3::SmoothDamp(pos, target, vel, 0.2f, Mathf::Infinity, dt);
            // Never past the target along the approach direction.
            ASSERT_GE(Vector3::Dot(target - pos, target), -1e-4f) << "dt " << dt << " step " << i;
            const float d = Vector3::Distance(pos, target);
            ASSERT_LE(d, lastDistance + 1e-6f);
            lastDistance = d;
        }
        // At 1/60 the 400 steps cover about 6.7 seconds, over 30 smooth times.
        EXPECT_LT(lastDistance, 1e-3f) << "dt " << dt;
    }
    Vector3 vel = Vector3::zero();
    const Vector3 step = Vector3::SmoothDamp(Vector3::zero(), Vector3(100, 0, 0), vel, 1.0f, 1.0f, 0.1f);
    // A speed limit of 1 over 0.1 seconds allows at most 0.1 of travel.
    EXPECT_LE(step.magnitude(), 0.1f + 1e-5f);
    Vector3 still = Vector3::zero();
    EXPECT_EQ(Vector3::SmoothDamp(target, target, still, 0.3f, Mathf::Infinity, 0.0f), target);
    // With no time elapsed, taking velocity as distance over dt would be 0 / 0 and leave NaN for
    // later calls.
    EXPECT_FALSE(std::isnan(still.x));
}

TEST(Vector3, OrthoNormalize) {
    Vector3 n(0, 3, 0);
    Vector3 t(1, 1, 0);
    // Both arguments change in place: n becomes unit length, and t loses its part along n, (1, 1,
    // 0) - (0, 1, 0) = (1, 0, 0).
    Vector3::OrthoNormalize(n, t);
    EXPECT_EQ(n, Vector3::up());
    EXPECT_EQ(t, Vector3::right());
}
