/*
 * Checks the geometry routines on world-space shapes: overlap, closest points, ray hits and
 * push-out. Hand-computed cases sit just on either side of contact, while random ones are compared
 * with a slow ternary search that shares no code with the routine under test. The closest-point
 * functions return squared distances, so the tests take a root before comparing. Random engines
 * have fixed seeds, so a reported iteration can be run again with the same input.
 */
#include "engine/physics/Collision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

using namespace engine::physics;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Box rotated by Euler angles in degrees, applied z, then x, then y.
Shape RotatedBox(const Vec3d& c, const Vec3d& half, double ex, double ey, double ez) {
    // Each stage works on the result of the one before, so the order of the three blocks is part
    // of the meaning of the angles.
    auto rot = [&](Vec3d v) {
        const double cz = std::cos(ez * kPi / 180), sz = std::sin(ez * kPi / 180);
        v = {v.x * cz - v.y * sz, v.x * sz + v.y * cz, v.z};
        const double cx = std::cos(ex * kPi / 180), sx = std::sin(ex * kPi / 180);
        v = {v.x, v.y * cx - v.z * sx, v.y * sx + v.z * cx};
        const double cy = std::cos(ey * kPi / 180), sy = std::sin(ey * kPi / 180);
        return Vec3d{v.x * cy + v.z * sy, v.y, -v.x * sy + v.z * cy};
    };
    // The box gets its axes as the rotated unit vectors. With ey = 45 the local x axis becomes
    // about (0.707, 0, -0.707).
    return Shape::Box(c, rot({1, 0, 0}), rot({0, 1, 0}), rot({0, 0, 1}), half);
}

// Ground slab with its top face at y = 0.
const Shape kGround = Shape::AxisBox({0, -0.5, 0}, {5, 0.5, 5});
const double kR2 = std::sqrt(2.0);

// One row of the truth table; the name is printed on failure, since the loop has no other way to
// tell the rows apart.
struct OverlapCase {
    std::string name;
    Shape a, b;
    bool expected;
};

}  // namespace

TEST(CollisionTest, OverlapTruthTableForEveryShapePair) {
    const double r = 0.02;
    // A 45-degree box about y: its corner sticks out along +x at 0.1 * sqrt(2).
    const Shape diamond = RotatedBox({0, 0, 0}, {0.1, 0.1, 0.1}, 0, 45, 0);
    const double corner = 0.1 * kR2;
    // The segment runs from 0.02 to 0.08 and the radius adds 0.02 at both ends, so the capsule
    // spans y = 0 to 0.1 and just stands on kGround.
    const Shape capsuleY = Shape::Capsule({0, 0.02, 0}, {0, 0.08, 0}, r);
    // Pairs of rows bracket the contact rule: a gap of 5e-7 still counts as touching, one of 1e-5
    // does not. Two rows with the diamond are easy to misread. The sphere at (0.09, 0, 0.09) is
    // 0.1273 from the centre along a face normal, more than 0.1 + 0.01, so it misses. The diagonal
    // capsule follows x + z = 0.1, which passes 0.0707 from the centre, so it cuts the box.
    const std::vector<OverlapCase> cases = {
        // sphere against sphere
        {"sphere-sphere deep", Shape::Sphere({0, 0, 0}, r), Shape::Sphere({0.01, 0, 0}, r), true},
        {"sphere-sphere touching", Shape::Sphere({0, 0, 0}, 0.25), Shape::Sphere({0.5, 0, 0}, 0.25), true},
        {"sphere-sphere within tolerance", Shape::Sphere({0, 0, 0}, 0.25), Shape::Sphere({0.5000005, 0, 0}, 0.25),
         true},
        {"sphere-sphere gap 1e-5", Shape::Sphere({0, 0, 0}, 0.25), Shape::Sphere({0.50001, 0, 0}, 0.25), false},
        {"sphere-sphere same centre", Shape::Sphere({1, 1, 1}, 0.01), Shape::Sphere({1, 1, 1}, 0.01), true},
        // sphere against capsule
        {"sphere-capsule side touching", Shape::Sphere({0.04, 0.05, 0}, r), capsuleY, true},
        {"sphere-capsule side gap", Shape::Sphere({0.04001, 0.05, 0}, r), capsuleY, false},
        {"sphere-capsule cap touching", Shape::Sphere({0, 0.12, 0}, r), capsuleY, true},
        {"sphere-capsule cap gap", Shape::Sphere({0, 0.12002, 0}, r), capsuleY, false},
        {"sphere inside capsule", Shape::Sphere({0, 0.05, 0}, 0.001), capsuleY, true},
        // sphere against box
        {"sphere resting on ground", Shape::Sphere({0, 0.02, 0}, 0.02), kGround, true},
        {"sphere raised by half a step", Shape::Sphere({0, 0.02005, 0}, 0.02), kGround, false},
        {"sphere lowered by a step", Shape::Sphere({0, 0.0199, 0}, 0.02), kGround, true},
        {"sphere inside box", Shape::Sphere({0, -0.5, 0}, 0.02), kGround, true},
        {"sphere at box edge touching", Shape::Sphere({5 + 0.02 / kR2, 0.02 / kR2, 0}, 0.02), kGround, true},
        {"sphere at box edge gap", Shape::Sphere({5 + 0.0201 / kR2, 0.0201 / kR2, 0}, 0.02), kGround, false},
        {"sphere at rotated corner touching", Shape::Sphere({corner + r, 0, 0}, r), diamond, true},
        {"sphere at rotated corner gap", Shape::Sphere({corner + r + 1e-5, 0, 0}, r), diamond, false},
        {"sphere inside rotated box's AABB only", Shape::Sphere({0.09, 0, 0.09}, 0.01), diamond, false},
        // capsule against capsule
        {"capsule-capsule parallel touching", capsuleY, Shape::Capsule({0.04, 0, 0}, {0.04, 1, 0}, r), true},
        {"capsule-capsule parallel gap", capsuleY, Shape::Capsule({0.04002, 0, 0}, {0.04002, 1, 0}, r), false},
        {"capsule-capsule crossing", Shape::Capsule({-1, 0, 0}, {1, 0, 0}, 0.01),
         Shape::Capsule({0, 0, -1}, {0, 0, 1}, 0.01), true},
        {"capsule-capsule skew touching", Shape::Capsule({-1, 0, 0}, {1, 0, 0}, 0.01),
         Shape::Capsule({0, 0.02, -1}, {0, 0.02, 1}, 0.01), true},
        {"capsule-capsule skew gap", Shape::Capsule({-1, 0, 0}, {1, 0, 0}, 0.01),
         Shape::Capsule({0, 0.02002, -1}, {0, 0.02002, 1}, 0.01), false},
        {"capsule-capsule end to end", Shape::Capsule({0, 0, 0}, {0, 1, 0}, 0.25),
         Shape::Capsule({0, 1.5, 0}, {0, 3, 0}, 0.25), true},
        // capsule against box
        {"capsule standing on ground", capsuleY, kGround, true},
        {"capsule lifted off ground", Shape::Capsule({0, 0.0201, 0}, {0, 0.08, 0}, r), kGround, false},
        {"capsule lying on ground touching", Shape::Capsule({-1, 0.02, 0}, {1, 0.02, 0}, r), kGround, true},
        {"capsule through box", Shape::Capsule({-10, -0.5, 0}, {10, -0.5, 0}, 0.001), kGround, true},
        {"capsule at rotated edge touching", Shape::Capsule({corner + r, -1, 0}, {corner + r, 1, 0}, r), diamond, true},
        {"capsule at rotated edge gap", Shape::Capsule({corner + r + 1e-5, -1, 0}, {corner + r + 1e-5, 1, 0}, r),
         diamond, false},
        {"capsule diagonal past rotated box", Shape::Capsule({0.3, 0, -0.2}, {-0.2, 0, 0.3}, 0.01), diamond, true},
        // box against box
        {"box-box touching faces", Shape::AxisBox({0, 0.5, 0}, {0.5, 0.5, 0.5}), kGround, true},
        {"box-box gap", Shape::AxisBox({0, 0.50001, 0}, {0.5, 0.5, 0.5}), kGround, false},
        {"box-box rotated corner touching", diamond, Shape::AxisBox({corner + 0.5, 0, 0}, {0.5, 0.5, 0.5}), true},
        {"box-box rotated corner gap", diamond, Shape::AxisBox({corner + 0.50001, 0, 0}, {0.5, 0.5, 0.5}), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Overlaps(c.a, c.b), c.expected) << c.name << " gap " << Gap(c.a, c.b);
        // The shapes may be of different kinds, so the swapped call makes sure the answer does not
        // hang on which one comes first.
        EXPECT_EQ(Overlaps(c.b, c.a), c.expected) << c.name << " (swapped)";
    }
}

TEST(CollisionTest, SegmentBoxDistanceMatchesBruteForce) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1), ang(0, 360), size(0.01, 0.5);
    for (int iter = 0; iter < 2000; ++iter) {
        const Shape box =
            RotatedBox({u(rng), u(rng), u(rng)}, {size(rng), size(rng), size(rng)}, ang(rng), ang(rng), ang(rng));
        const Vec3d a{u(rng), u(rng), u(rng)}, b{u(rng), u(rng), u(rng)};
        Vec3d ps, pb;
        const double got = ClosestSegmentBox(a, b, box, ps, pb);
        // The distance along the segment is convex: a ternary search finds its minimum.
        auto pointDist = [&](double t) {
            // The point is taken relative to the box centre, then measured along the box's own
            // axes, where the box is a plain range of -half to half.
            const Vec3d p = a + (b - a) * t - box.p0;
            double s = 0;
            for (int i = 0; i < 3; ++i) {
                const double l = p.Dot(box.axis[i]);
                // Only the part that sticks out beyond the half size counts. A point inside on all
                // three axes therefore gives 0.
                const double e = std::max(0.0, std::abs(l) - box.half[i]);
                s += e * e;
            }
            return s;
        };
        double lo = 0, hi = 1;
        // Each round keeps two thirds of the range, so 200 rounds shrink it to the limit of double
        // precision. When both samples are equal the minimum lies between them, and dropping the
        // part below m1 cannot lose it.
        for (int k = 0; k < 200; ++k) {
            const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
            if (pointDist(m1) < pointDist(m2))
                hi = m2;
            else
                lo = m1;
        }
        // The ends are sampled too, because a minimum at t = 1 may only be approached by lo.
        const double want = std::min({pointDist(lo), pointDist(0), pointDist(1)});
        ASSERT_NEAR(std::sqrt(got), std::sqrt(want), 1e-9) << "iteration " << iter;
        // The two points handed back must really be as far apart as the returned squared distance
        // says.
        ASSERT_NEAR((ps - pb).SqrLength(), got, 1e-12);
    }
}

TEST(CollisionTest, SegmentSegmentDistanceMatchesBruteForce) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int iter = 0; iter < 1000; ++iter) {
        const Vec3d p0{u(rng), u(rng), u(rng)}, q0{u(rng), u(rng), u(rng)};
        Vec3d p1{u(rng), u(rng), u(rng)}, q1{u(rng), u(rng), u(rng)};
        if (iter % 5 == 0) p1 = p0;                    // point against segment
        // When iter is a multiple of 35 both changes apply: p1 equals p0, so q1 equals q0 and the
        // two segments are single points.
        if (iter % 7 == 0) q1 = q0 + (p1 - p0) * 0.5;  // parallel segments
        Vec3d a, b;
        const double got = ClosestSegmentSegment(p0, p1, q0, q1, a, b);
        // For a fixed point on the first segment the nearest point of the second has a closed
        // form: project and clamp to 0..1. That leaves one parameter to search.
        auto inner = [&](double s) {
            const Vec3d p = p0 + (p1 - p0) * s;
            const Vec3d d = q1 - q0;
            // A second segment of zero length would divide by zero, so its start point is used
            // instead.
            const double t = d.SqrLength() > 0 ? std::clamp((p - q0).Dot(d) / d.SqrLength(), 0.0, 1.0) : 0.0;
            return (p - (q0 + d * t)).SqrLength();
        };
        double lo = 0, hi = 1;
        for (int k = 0; k < 200; ++k) {
            const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
            if (inner(m1) < inner(m2))
                hi = m2;
            else
                lo = m1;
        }
        const double want = std::min({inner(lo), inner(0), inner(1)});
        ASSERT_NEAR(std::sqrt(got), std::sqrt(want), 1e-9) << "iteration " << iter;
    }
}

TEST(CollisionTest, RayHitsAndMisses) {
    const Vec3d down{0, -1, 0};
    const double inf = std::numeric_limits<double>::infinity();
    // The same hit record is reused for all the calls, so its fields are read only after a call
    // that returned true.
    ShapeRayHit h;

    // Down onto the ground from a tiny height, unlimited length.
    ASSERT_TRUE(RaycastShape(kGround, {0.3, 0.0001, 0.2}, down, inf, h));
    EXPECT_NEAR(h.distance, 0.0001, 1e-12);
    EXPECT_NEAR(h.point.y, 0, 1e-12);
    EXPECT_NEAR(h.normal.y, 1, 1e-12);
    // Too short, beside it, pointing away, from inside: no hit.
    EXPECT_FALSE(RaycastShape(kGround, {0.3, 0.0001, 0.2}, down, 0.00005, h));
    // The slab ends at x = 5, so this ray passes 0.01 beside it.
    EXPECT_FALSE(RaycastShape(kGround, {5.01, 1, 0}, down, inf, h));
    EXPECT_FALSE(RaycastShape(kGround, {0, 1, 0}, {0, 1, 0}, inf, h));
    // The origin is at the centre of the slab. A ray that starts inside does not report the face
    // it leaves through.
    EXPECT_FALSE(RaycastShape(kGround, {0, -0.5, 0}, down, inf, h));
    // Starting on the surface hits at distance zero.
    ASSERT_TRUE(RaycastShape(kGround, {0, 0, 0}, down, inf, h));
    // An exact zero is wanted here, not a value close to it.
    EXPECT_EQ(h.distance, 0);

    // Rotated box: a ray along -x meets the corner at 0.1 * sqrt(2).
    const Shape diamond = RotatedBox({0, 0, 0}, {0.1, 0.1, 0.1}, 0, 45, 0);
    ASSERT_TRUE(RaycastShape(diamond, {1, 0, 0}, {-1, 0, 0}, inf, h));
    EXPECT_NEAR(h.distance, 1 - 0.1 * kR2, 1e-12);
    // A ray along -z at x = 0.05 meets a 45-degree face; its normal is diagonal.
    ASSERT_TRUE(RaycastShape(diamond, {0.05, 0, 1}, {0, 0, -1}, inf, h));
    // The face lies on x + z = 0.1 * sqrt(2), so at x = 0.05 the ray meets it at z = 0.0914.
    EXPECT_NEAR(h.point.z, 0.1 * kR2 - 0.05, 1e-12);
    EXPECT_NEAR(std::abs(h.normal.x), 1 / kR2, 1e-12);
    EXPECT_NEAR(h.normal.z, 1 / kR2, 1e-12);

    // Sphere: front hit and miss by 1e-5 beside it.
    const Shape sphere = Shape::Sphere({0, 0, 2}, 0.02);
    ASSERT_TRUE(RaycastShape(sphere, {0, 0, 0}, {0, 0, 1}, inf, h));
    EXPECT_NEAR(h.distance, 1.98, 1e-12);
    EXPECT_NEAR(h.normal.z, -1, 1e-12);
    EXPECT_FALSE(RaycastShape(sphere, {0.02001, 0, 0}, {0, 0, 1}, inf, h));
    // Starting at the centre of the sphere gives no hit, the same rule as for the box.
    EXPECT_FALSE(RaycastShape(sphere, {0, 0, 2}, {0, 0, 1}, inf, h));

    // Capsule: the side, the cap, along the axis.
    const Shape cap = Shape::Capsule({0, 0, 0}, {0, 1, 0}, 0.1);
    ASSERT_TRUE(RaycastShape(cap, {1, 0.5, 0}, {-1, 0, 0}, inf, h));
    EXPECT_NEAR(h.distance, 0.9, 1e-12);
    EXPECT_NEAR(h.normal.x, 1, 1e-12);
    ASSERT_TRUE(RaycastShape(cap, {0, 5, 0}, down, inf, h));
    // The upper cap ends at y = 1.1, so from y = 5 the way down is 3.9.
    EXPECT_NEAR(h.distance, 3.9, 1e-12);
    EXPECT_NEAR(h.normal.y, 1, 1e-12);
    ASSERT_TRUE(RaycastShape(cap, {0.05, -3, 0}, {0, 1, 0}, inf, h));
    // Off the axis by 0.05 the ray meets the lower cap's curve, not its tip: y = -sqrt(0.1 * 0.1 -
    // 0.05 * 0.05), about -0.0866.
    EXPECT_NEAR(h.point.y, -std::sqrt(0.01 - 0.0025), 1e-12);
    // The ray runs parallel to the axis but 1e-5 outside the radius, so neither the side nor a cap
    // is met.
    EXPECT_FALSE(RaycastShape(cap, {0.10001, 5, 0}, down, inf, h));
    EXPECT_FALSE(RaycastShape(cap, {0, 0.5, 0}, down, inf, h));
}

TEST(CollisionTest, PenetrationPushesOutAlongTheShortestWay) {
    Vec3d n;
    double depth;
    // A sphere sunk 0.001 into the ground is pushed straight up by 0.001.
    ASSERT_TRUE(Penetration(Shape::Sphere({0.2, 0.019, 0}, 0.02), kGround, n, depth));
    // The normal is the direction in which the first shape has to move to get clear of the second.
    EXPECT_NEAR(n.y, 1, 1e-12);
    EXPECT_NEAR(depth, 0.001, 1e-12);
    // Touching needs no push.
    EXPECT_FALSE(Penetration(Shape::Sphere({0.2, 0.02, 0}, 0.02), kGround, n, depth));
    // A capsule into a wall on +x goes back along -x.
    const Shape wall = Shape::AxisBox({1, 0.5, 0}, {0.1, 0.5, 1});
    ASSERT_TRUE(Penetration(Shape::Capsule({0.89, 0.1, 0}, {0.89, 0.3, 0}, 0.02), wall, n, depth));
    EXPECT_NEAR(n.x, -1, 1e-12);
    // The wall's face is at x = 0.9 and the capsule reaches 0.89 + 0.02 = 0.91.
    EXPECT_NEAR(depth, 0.01, 1e-12);
    // A capsule whose axis entered the wall still leaves through the nearest face.
    ASSERT_TRUE(Penetration(Shape::Capsule({0.91, 0.1, 0}, {0.91, 0.3, 0}, 0.02), wall, n, depth));
    EXPECT_NEAR(n.x, -1, 1e-12);
    // The axis is 0.01 behind the face and the radius adds 0.02. Leaving through the far face at x
    // = 1.1 would take 0.21.
    EXPECT_NEAR(depth, 0.03, 1e-12);
    // Box body resting into a box: along the shallowest axis, pointing away from the other.
    ASSERT_TRUE(Penetration(Shape::AxisBox({0, 0.049, 0}, {0.05, 0.05, 0.05}), kGround, n, depth));
    EXPECT_NEAR(n.y, 1, 1e-12);
    // The body's underside is at 0.049 - 0.05 = -0.001.
    EXPECT_NEAR(depth, 0.001, 1e-12);
    // Box body against a sphere: the reverse of the sphere's push.
    ASSERT_TRUE(Penetration(kGround, Shape::Sphere({0.2, 0.019, 0}, 0.02), n, depth));
    // Now the slab is the first shape, so the push is downwards.
    EXPECT_NEAR(n.y, -1, 1e-12);
}

namespace {

// Independent reference for the distance of two segments: the distance from a point of the
// first to the second is convex in the parameter, so a ternary search over it is exact enough.
double ReferenceSegmentDistance(const Vec3d& p0, const Vec3d& p1, const Vec3d& q0, const Vec3d& q1) {
    auto toQ = [&](const Vec3d& p) {
        const Vec3d d = q1 - q0;
        // Divides by the squared length of the second segment, which therefore must not be a
        // single point.
        const double t = std::clamp((p - q0).Dot(d) / d.SqrLength(), 0.0, 1.0);
        return (p - (q0 + d * t)).Length();
    };
    // Returns a plain distance, not a square. For nearly parallel segments the minimum is very
    // flat, so the place found is vague, but the distance there is still accurate.
    double lo = 0, hi = 1;
    for (int i = 0; i < 200; ++i) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (toQ(p0 + (p1 - p0) * m1) < toQ(p0 + (p1 - p0) * m2))
            hi = m2;
        else
            lo = m1;
    }
    return toQ(p0 + (p1 - p0) * lo);
}

}  // namespace

TEST(CollisionTest, NearlyParallelSegmentsKeepTheTouchingRule) {
    // An upright capsule and one tilted by about 6e-7 rad beside it, with gaps either side of
    // the tolerance.
    const Shape upright = Shape::Capsule({0, -0.5, 0}, {0, 0.5, 0}, 0.01);
    struct Case {
        double tiltX, radius;
    };
    // In the first case the segments are closest at y = 0.5, where x is 0.0199997 and the gap is
    // 8e-7. Measured at y = 0, as if they were parallel, it would be 1.1e-6. The last case leans
    // the other way, so there y = 0 is the right place.
    for (const Case c : {Case{0.0199994, 0.0099989}, Case{0.0199994, 0.0099900}, Case{0.0199999, 0.0099995},
                         Case{0.02, 0.0099999}, Case{0.0200006, 0.0099989}}) {
        const Vec3d a{0.02, 0, 0}, b{c.tiltX, 1, 0};
        const double gap = ReferenceSegmentDistance(a, b, upright.p0, upright.p1) - 0.01 - c.radius;
        Vec3d onP, onQ;
        const double got = std::sqrt(ClosestSegmentSegment(a, b, upright.p0, upright.p1, onP, onQ));
        EXPECT_NEAR(got - 0.01 - c.radius, gap, 1e-9) << c.tiltX;
        // The expected answer is worked out from the reference gap and kContactTolerance, so it
        // follows the constant if that changes.
        EXPECT_EQ(Overlaps(Shape::Capsule(a, b, c.radius), upright), gap <= kContactTolerance)
            << c.tiltX << " gap " << gap;
    }
    // Random nearly parallel pairs against the reference.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1), tilt(-1e-6, 1e-6);
    for (int i = 0; i < 2000; ++i) {
        const Vec3d p0{u(rng), u(rng), u(rng)}, dir{u(rng), u(rng), u(rng)};
        const Vec3d off{u(rng) * 0.05, u(rng) * 0.05, u(rng) * 0.05};
        // The second segment starts up to one length ahead of or behind the first, and its length
        // factor runs from -0.5 to 1.5. Some pairs overlap only partly or point opposite ways.
        const Vec3d p1 = p0 + dir, q0 = p0 + off + dir * u(rng),
                    q1 = q0 + dir * (0.5 + u(rng)) + Vec3d{tilt(rng), tilt(rng), tilt(rng)};
        Vec3d onP, onQ;
        const double got = std::sqrt(ClosestSegmentSegment(p0, p1, q0, q1, onP, onQ));
        ASSERT_NEAR(got, ReferenceSegmentDistance(p0, p1, q0, q1), 1e-9) << "pair " << i;
        ASSERT_NEAR((onP - onQ).Length(), got, 1e-12);
    }
}

// A start on the surface counts as a hit whichever way the ray goes, even when it leaves the
// shape. This differs from a start inside, which reports nothing.
TEST(CollisionTest, RaysFromTheSurfaceHitAtZeroWithTheOutwardNormal) {
    const double inf = std::numeric_limits<double>::infinity();
    const Shape box = Shape::AxisBox({0, 0, 0}, {0.1, 0.1, 0.1});
    const Shape capsule = Shape::Capsule({0, 0.03, 0}, {0, 0.07, 0}, 0.02);
    struct Case {
        const char* name;
        const Shape* shape;
        Vec3d origin, dir;
        // The short lengths make sure a limited ray still reports the surface it starts on.
        double maxDistance;
        Vec3d normal;
    };
    const Case cases[] = {
        {"box face, leaving", &box, {0.1, 0, 0}, {1, 0, 0}, inf, {1, 0, 0}},
        {"box face, entering", &box, {0.1, 0, 0}, {-1, 0, 0}, inf, {1, 0, 0}},
        {"box face, along it", &box, {0.1, 0, 0}, {0, 1, 0}, inf, {1, 0, 0}},
        {"box top, along it", &box, {0.02, 0.1, 0.03}, {0, 0, -1}, inf, {0, 1, 0}},
        {"capsule side, down the axis", &capsule, {0.02, 0.05, 0}, {0, -1, 0}, inf, {1, 0, 0}},
        {"capsule side, short ray", &capsule, {0.02, 0.05, 0}, {0, -1, 0}, 0.01, {1, 0, 0}},
        {"capsule side, up the axis", &capsule, {0, 0.05, -0.02}, {0, 1, 0}, 0.01, {0, 0, -1}},
        {"capsule cap, leaving", &capsule, {0, 0.09, 0}, {0, 1, 0}, 0.01, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        ShapeRayHit h;
        ASSERT_TRUE(RaycastShape(*c.shape, c.origin, c.dir, c.maxDistance, h)) << c.name;
        EXPECT_EQ(h.distance, 0) << c.name;
        EXPECT_NEAR((h.normal - c.normal).Length(), 0, 1e-9) << c.name;
    }
    // Non-finite rays hit nothing.
    ShapeRayHit h;
    EXPECT_FALSE(RaycastShape(box, {std::nan(""), 0, 0}, {1, 0, 0}, inf, h));
    EXPECT_FALSE(RaycastShape(box, {-1, 0, 0}, {std::nan(""), 0, 0}, inf, h));
    // Comparisons with NaN are false, so a simple test for "beyond the maximum" would let this one
    // through.
    EXPECT_FALSE(RaycastShape(box, {-1, 0, 0}, {1, 0, 0}, std::nan(""), h));
}
