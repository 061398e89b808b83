/*
 * Pins down the rotation conventions of the quaternion type: which way a positive angle turns, in
 * what order Euler angles apply, and what degenerate input gives. Many checks rotate a known axis
 * and compare the resulting vector, which does not depend on the sign of the quaternion. Where two
 * quaternions are compared as rotations, ExpectSameRotation accepts either sign, while EXPECT_EQ
 * asks for equality under the type's own operator.
 */
#include "engine/math/Quaternion.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Same rotation, either sign.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float tol = 1e-4f) {
    // For unit quaternions the dot product is the cosine of half the angle between them, and q and
    // -q are the same rotation, hence fabs. The default 1e-4 allows about 1.6 degrees.
    EXPECT_GT(std::fabs(Quaternion::Dot(a, b)), 1.0f - tol) << a << " vs " << b;
}
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
}
}  // namespace

TEST(Quaternion, AxisConventions) {
    const struct {
        Vector3 euler, in, out;
    } cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},  // yaw right
        {{0, -90, 0}, Vector3::forward(), Vector3::left()},
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},  // pitch down
        {{0, 0, 90}, Vector3::right(), Vector3::up()},      // roll
        {{0, 180, 0}, Vector3::forward(), Vector3::back()},
        {{0, 90, 0}, Vector3::up(), Vector3::up()},
        // z first, then x, then y: roll right into up, pitch leaves up... then yaw.
        {{90, 90, 0}, Vector3::forward(), Vector3::down()},
        {{0, 90, 90}, Vector3::right(), Vector3::up()},
        {{90, 0, 90}, Vector3::right(), Vector3::forward()},
    };
    // The last three rows separate the orders. For (90, 0, 90) roll takes right to up and pitch
    // then takes up to forward; with pitch first the result would stay at up.
    for (const auto& c : cases) ExpectNear(Quaternion::Euler(c.euler) * c.in, c.out);
    EXPECT_EQ(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectSameRotation(Quaternion::Euler(30, 40, 50),
                       Quaternion::Euler(0, 40, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 50));
    ExpectSameRotation(Quaternion::AngleAxis(90, Vector3::up()), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(Quaternion(), Quaternion::identity());
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    const struct {
        Vector3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},           {{10, 20, 30}, {10, 20, 30}},  {{-10, -20, -30}, {350, 340, 330}},
        {{45, 370, 720}, {45, 10, 0}},    {{89, 0, 0}, {89, 0, 0}},      {{-89, 180, 45}, {271, 180, 45}},
        {{0, 359.5f, 0}, {0, 359.5f, 0}}, {{120, 0, 0}, {60, 180, 180}},  // pitch past vertical reads back the
                                                                          // equivalent form
    };
    for (const auto& c : cases) {
        const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        // The comparison does not wrap, so a 0 read back as 359.99 would fail. The limit is wider
        // than the default because rounding grows near vertical pitch, as in the 89 degree rows.
        ExpectNear(e, c.out, 2e-3f);
        // Angles are reported in [0, 360), so a roll of 720 reads 0 and a pitch of -10 reads 350.
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
    }
    // Any rotation, including straight up/down, survives q -> euler -> q.
    const Vector3 samples[] = {{90, 30, 0}, {270, 10, 20}, {90, 0, 45}, {33, 201, 147}, {-60, 300, -170}};
    for (const Vector3& s : samples) {
        const Quaternion q = Quaternion::Euler(s);
        // At pitch 90 yaw and roll turn about the same line, so many triples describe one
        // rotation; the rotations are compared, not the angles.
        ExpectSameRotation(Quaternion::Euler(q.eulerAngles()), q);
    }
}

TEST(Quaternion, LookRotation) {
    const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 2, 3}, {-4, -1, 0.5f}, {0, 0, 1}};
    for (const Vector3& d : dirs) {
        const Quaternion q = Quaternion::LookRotation(d);
        ExpectNear(q * Vector3::forward(), d.normalized());
        const Vector3 up = q * Vector3::up();
        // Holds because no direction in the list is vertical; looking straight up would put up.y
        // at 0.
        EXPECT_GT(up.y, 0.0f) << d;
        EXPECT_NEAR((q * Vector3::right()).y, 0.0f, 1e-5f) << "no roll for " << d;
    }
    ExpectSameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0));
    ExpectSameRotation(Quaternion::LookRotation(Vector3(0, -1, 1)), Quaternion::Euler(45, 0, 0));
    // Custom up rolls the frame.
    ExpectNear(Quaternion::LookRotation(Vector3::forward(), Vector3::right()) * Vector3::up(), Vector3::right());
    // Forward parallel to up still looks that way; zero forward is no rotation.
    ExpectNear(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());
    ExpectNear(Quaternion::LookRotation(Vector3::down()) * Vector3::forward(), Vector3::down());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
}

TEST(Quaternion, FromToRotation) {
    const struct {
        Vector3 from, to;
    } cases[] = {
        {Vector3::forward(), Vector3::right()}, {Vector3::up(), Vector3(1, 1, 1)},
        {Vector3::forward(), Vector3::back()},  {Vector3::up(), Vector3::down()},
        {Vector3(2, 0, 0), Vector3(2, 0, 0)},   {Vector3(1, 2, 3), Vector3(-1, -2, -3)},
    };
    // Lengths are ignored and only directions take part. For opposite vectors the cross product is
    // zero and gives no axis, yet the rotation must still land on the target.
    for (const auto& c : cases)
        ExpectNear(Quaternion::FromToRotation(c.from, c.to) * c.from.normalized(), c.to.normalized());
    // A half turn from forward to back is a turn about up.
    ExpectNear(Quaternion::FromToRotation(Vector3::forward(), Vector3::back()) * Vector3::up(), Vector3::up());
}

TEST(Quaternion, AngleRotateTowardsAndInterpolation) {
    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(b, Quaternion(-b.x, -b.y, -b.z, -b.w)), 0.0f, 1e-3f);

    Quaternion q = a;
    int steps = 0;
    // Needs RotateTowards to land on b closely enough for ==: 90 degrees in steps of 10 takes 9.
    // The cap of 100 ends the loop if that does not happen.
    while (q != b && steps < 100) {
        const Quaternion next = Quaternion::RotateTowards(q, b, 10.0f);
        EXPECT_LE(Quaternion::Angle(q, next), 10.0f + 1e-2f);
        q = next;
        ++steps;
    }
    EXPECT_EQ(steps, 9);
    EXPECT_EQ(Quaternion::RotateTowards(a, b, 1000.0f), b);

    ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
    ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), b);
    ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0));
    ExpectSameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
    // Interpolation takes the short way even when b has the opposite sign.
    const Quaternion negB(-b.x, -b.y, -b.z, -b.w);
    // Without the sign flip, halfway to -b would be a yaw of -135 instead of 45.
    ExpectSameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0));

    const Quaternion r = Quaternion::Euler(10, 70, -30);
    ExpectSameRotation(r * Quaternion::Inverse(r), Quaternion::identity());
    ExpectNear(Quaternion::Inverse(r) * (r * Vector3(1, 2, 3)), Vector3(1, 2, 3));
    EXPECT_EQ(Quaternion::Normalize(Quaternion(0, 0, 0, 0)), Quaternion::identity());
    // Dividing by sqrt(8) gives (0, 0.7071, 0, 0.7071), a half angle of 45 and so a yaw of 90.
    ExpectSameRotation(Quaternion::Normalize(Quaternion(0, 2, 0, 2)), Quaternion::Euler(0, 90, 0));

    float angle = 0;
    Vector3 axis;
    Quaternion::AngleAxis(75.0f, Vector3(0, 0, -2)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 75.0f, 1e-3f);
    ExpectNear(axis, Vector3::back());
}
