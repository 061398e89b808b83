/*
 * Pins down what PhysicsWorld answers to overlap and ray queries, with hand-placed shapes and with
 * a brute-force scan over the same shapes. Each test builds its own world, adds shapes with a
 * layer, a trigger flag and an order key, and keeps the returned handles to compare with the query
 * results. Layers are chosen by a bit mask, so 1u << 8 selects layer 8 alone. Output vectors are
 * reused from one query to the next without clearing, so a query has to replace the old contents,
 * also when it finds nothing. The later tests use huge, far and non-finite values, where a grid
 * walk could run on without end.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "tests/support/TestSupport.h"

using namespace engine::physics;

// The three shapes near the origin sit 0.01 from the query's centre, well within the summed radii
// of 0.01 + 0.02, so only mask, trigger flag and active state decide who is reported. The shape at
// x = 1 has the lowest key, 5, but is out of reach until it is moved.
TEST(PhysicsWorldTest, ResultsFollowCreationOrderLayersAndTriggers) {
    PhysicsWorld w;
    // Added out of order: the order key, not the handle, sorts the results.
    const int c = w.Add(Shape::Sphere({0.01, 0, 0}, 0.02), 9, false, 30);
    const int a = w.Add(Shape::Sphere({0, 0.01, 0}, 0.02), 8, false, 10);
    const int t = w.Add(Shape::Sphere({0, 0, 0.01}, 0.02), 8, true, 20);
    const int far = w.Add(Shape::Sphere({1, 0, 0}, 0.02), 8, false, 5);
    std::vector<int> out;
    const Shape q = Shape::Sphere({0, 0, 0}, 0.01);

    w.Overlap(q, ~0u, true, out);
    EXPECT_EQ(out, (std::vector<int>{a, t, c}));
    w.Overlap(q, 1u << 8, true, out);
    EXPECT_EQ(out, (std::vector<int>{a, t}));
    // With triggers excluded, t drops out although its layer still matches.
    w.Overlap(q, 1u << 8, false, out);
    EXPECT_EQ(out, (std::vector<int>{a}));
    w.Overlap(q, 0, true, out);
    EXPECT_TRUE(out.empty());
    // The only shape on layer 9 is c, and it is no trigger, so it counts even with triggers
    // excluded. Layer 10 holds nothing.
    EXPECT_TRUE(w.Any(q, 1u << 9, false));
    EXPECT_FALSE(w.Any(q, 1u << 10, true));

    w.SetActive(a, false);
    w.Overlap(q, ~0u, true, out);
    EXPECT_EQ(out, (std::vector<int>{t, c}));
    w.SetActive(a, true);
    // Moving a shape keeps its order key: with key 5 it now comes before a, t and c with 10, 20
    // and 30.
    w.SetShape(far, Shape::Sphere({0, 0, 0}, 0.001));
    w.Overlap(q, ~0u, true, out);
    EXPECT_EQ(out, (std::vector<int>{far, a, t, c}));
    w.Remove(c);
    w.Overlap(q, ~0u, true, out);
    EXPECT_EQ(out, (std::vector<int>{far, a, t}));
}

// A second removal would hand the freed slot out twice; it is reported and changes nothing.
TEST(PhysicsWorldTest, ASecondRemovalIsReportedAndIgnored) {
    PhysicsWorld w;
    const int a = w.Add(Shape::Sphere({0, 0, 0}, 0.02), 8, false, 1);
    w.Remove(a);
    // Capture starts after the valid removal, so the two messages expected below come from the
    // repeated Remove and from SetActive on the removed handle.
    testsupport::LogCapture log(engine::LogType::Assert);
    w.Remove(a);
    w.SetActive(a, true);
    EXPECT_EQ(log.messages().size(), 2u);
    EXPECT_TRUE(log.Contains("a proxy is removed once")) << ::testing::PrintToString(log.texts());
    EXPECT_EQ(w.count(), 0);
    // If the slot had entered the free list twice, these two adds would get the same handle and
    // share one proxy.
    const int b = w.Add(Shape::Sphere({0, 0, 0}, 0.02), 8, false, 2);
    const int c = w.Add(Shape::Sphere({0, 0, 0}, 0.02), 8, false, 3);
    EXPECT_NE(b, c);
}

// From y = 5 straight down, the roof's top at 1.05 is 3.95 away and the ground's top at 0 is 5
// away. The twins are the same box, with tops at y = 1, so both are hit at 4 and only the order
// key can separate them.
TEST(PhysicsWorldTest, RaycastTakesTheNearestAndOlderOnTies) {
    PhysicsWorld w;
    const int ground = w.Add(Shape::AxisBox({0, -0.5, 0}, {5, 0.5, 5}), 8, false, 1);
    const int roof = w.Add(Shape::AxisBox({0, 1, 0}, {0.1, 0.05, 0.1}), 13, false, 2);
    const int twinA = w.Add(Shape::AxisBox({3, 0.5, 0}, {0.1, 0.5, 0.1}), 9, false, 4);
    const int twinB = w.Add(Shape::AxisBox({3, 0.5, 0}, {0.1, 0.5, 0.1}), 9, false, 3);
    WorldRayHit h;
    const double inf = PhysicsWorld::kInfinity;
    ASSERT_TRUE(w.Raycast({0, 5, 0}, {0, -1, 0}, inf, ~0u, true, h));
    EXPECT_EQ(h.proxy, roof);
    ASSERT_TRUE(w.Raycast({0, 5, 0}, {0, -1, 0}, inf, 1u << 8, true, h));
    EXPECT_EQ(h.proxy, ground);
    EXPECT_NEAR(h.distance, 5, 1e-12);
    // The length limit of 4.9 ends the ray 0.1 above the ground, and the mask leaves out the roof.
    EXPECT_FALSE(w.Raycast({0, 5, 0}, {0, -1, 0}, 4.9, 1u << 8, true, h));
    ASSERT_TRUE(w.Raycast({3, 5, 0}, {0, -1, 0}, inf, 1u << 9, true, h));
    // twinB was added later but has the lower key, 3 against 4, so the key breaks the tie and not
    // the order of the Add calls.
    EXPECT_EQ(h.proxy, twinB);
    std::vector<WorldRayHit> all;
    w.RaycastAll({3, 5, 0}, {0, -1, 0}, inf, ~0u, true, all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].proxy, twinB);
    EXPECT_EQ(all[1].proxy, twinA);
    EXPECT_EQ(all[2].proxy, ground);
}

// The fixed seed makes each run repeat the same shapes, moves and queries. Order keys equal the
// loop index, so a plain scan by index yields the same order that the world has to return.
TEST(PhysicsWorldTest, BroadPhaseAgreesWithBruteForceWhileThingsMove) {
    PhysicsWorld w;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> pos(-2, 2), rad(0.005, 0.05), step(-0.01, 0.01);
    std::vector<Shape> shapes;
    std::vector<int> ids;
    for (int i = 0; i < 3000; ++i) {
        const Vec3d c{pos(rng), pos(rng) * 0.1, pos(rng)};
        Shape s = i % 3 == 0   ? Shape::Sphere(c, rad(rng))
                  : i % 3 == 1 ? Shape::Capsule(c, c + Vec3d{0, 0.05, 0}, rad(rng))
                               : Shape::AxisBox(c, {rad(rng), rad(rng), rad(rng)});
        shapes.push_back(s);
        ids.push_back(w.Add(s, i % 4, false, static_cast<std::uint64_t>(i)));
    }
    std::vector<int> out;
    for (int round = 0; round < 20; ++round) {
        // Every second shape moves a little each round while the odd ones stay, so the broad phase
        // has to keep both moved and resting entries right. The changed copy goes to the world and
        // also serves the brute-force scan, which keeps both sides on equal data.
        for (int i = 0; i < 3000; i += 2) {
            const Vec3d d{step(rng), 0, step(rng)};
            shapes[i].p0 += d;
            shapes[i].p1 += d;
            w.SetShape(ids[i], shapes[i]);
        }
        for (int k = 0; k < 20; ++k) {
            const Shape q = Shape::Capsule({pos(rng), 0, pos(rng)}, {pos(rng), 0.1, pos(rng)}, rad(rng));
            // The mask 0b0101 picks layers 0 and 2, which are the even indices and so exactly the
            // shapes that move.
            w.Overlap(q, 0b0101, true, out);
            std::vector<int> want;
            for (int i = 0; i < 3000; ++i)
                if ((i % 4 == 0 || i % 4 == 2) && Overlaps(q, shapes[i])) want.push_back(ids[i]);
            ASSERT_EQ(out, want) << "round " << round;
        }
        for (int k = 0; k < 20; ++k) {
            // Origins reach 3 units out while shapes start within 2, so rays begin both inside and
            // outside the populated area. The small y parts keep the rays nearly level, since the
            // shapes fill only a thin slab.
            const Vec3d o{pos(rng) * 1.5, pos(rng) * 0.05, pos(rng) * 1.5};
            const Vec3d d = Vec3d{pos(rng), pos(rng) * 0.01, pos(rng)}.Normalized();
            WorldRayHit hit;
            const bool got = w.Raycast(o, d, PhysicsWorld::kInfinity, ~0u, true, hit);
            double best = PhysicsWorld::kInfinity;
            int bestId = -1;
            for (int i = 0; i < 3000; ++i) {
                ShapeRayHit h;
                // The strict comparison keeps the lowest index when distances are equal, matching
                // the world's rule that the lower order key wins.
                if (RaycastShape(shapes[i], o, d, PhysicsWorld::kInfinity, h) && h.distance < best) {
                    best = h.distance;
                    bestId = ids[i];
                }
            }
            ASSERT_EQ(got, bestId >= 0) << "ray " << k;
            if (got) {
                ASSERT_EQ(hit.proxy, bestId);
            }
        }
    }
}

// A query that covers far more space than the shapes occupy must not visit every cell of it. NaN
// input matches nothing, while an infinite radius matches everything here.
TEST(PhysicsWorldTest, HugeAndNonFiniteQueriesEnd) {
    PhysicsWorld w;
    const int a = w.Add(Shape::Sphere({0, 0, 0}, 0.01), 0, false, 1);
    const int b = w.Add(Shape::Sphere({100, 0, -100}, 0.01), 0, false, 2);
    std::vector<int> out;
    w.Overlap(Shape::Sphere({0, 0, 0}, 1e30), ~0u, true, out);
    EXPECT_EQ(out, (std::vector<int>{a, b}));
    w.Overlap(Shape::Sphere({0, 0, 0}, std::numeric_limits<double>::infinity()), ~0u, true, out);
    EXPECT_EQ(out.size(), 2u);
    w.Overlap(Shape::Sphere({std::nan(""), 0, 0}, 0.01), ~0u, true, out);
    EXPECT_TRUE(out.empty());
    WorldRayHit h;
    EXPECT_FALSE(w.Raycast({std::nan(""), 0, 0}, {1, 0, 0}, PhysicsWorld::kInfinity, ~0u, true, h));
    // An ordinary ray after the odd queries shows that the world still answers: it meets the
    // sphere at the origin.
    EXPECT_TRUE(w.Raycast({-5, 0, 0}, {1, 0, 0}, PhysicsWorld::kInfinity, ~0u, true, h));
    EXPECT_EQ(h.proxy, a);
}

TEST(PhysicsWorldTest, RaysFromFarOriginsEnd) {
    // At 1e16 and beyond a cell's step no longer moves the ray's distance; every such ray still
    // ends. A block of small colliders, one a cell, makes the grid walk cell by cell.
    PhysicsWorld w;
    for (int i = 0; i < 20; ++i)
        for (int k = 0; k < 20; ++k) w.Add(Shape::Sphere({i * 0.125 + 0.0625, 0, k * 0.125 + 0.0625}, 0.05), 0, false, 1);
    // The lines at 1.25 run midway between two rows of centres, 0.0625 from each, and so pass the
    // spheres of radius 0.05. The x = z diagonal runs through centres, and it is what gives the
    // test its hits.
    const double r = 1 / std::sqrt(2.0), c = 1.25;
    int hits = 0;
    // Near 1e16 neighbouring doubles are 2 apart, so adding a step of 0.125 changes nothing.
    for (double far : {1e16, 1e30, -3e38}) {
        // Points from the far origin back towards the block, whichever side it lies on. The fifth
        // ray uses the opposite sign and leads away; the last one starts inside the block.
        const double in = far > 0 ? -1 : 1;
        const Vec3d rays[][2] = {{{far, 0, c}, {in, 0, 0}},          {{c, 0, far}, {0, 0, in}},
                                 {{far, 0, far}, {in * r, 0, in * r}}, {{far, 0, -far}, {in * r, 0, -in * r}},
                                 {{far, 0, c}, {-in, 0, 0}},         {{c, 0, c}, {in, 0, 0}}};
        for (const auto& ray : rays) {
            SCOPED_TRACE(testing::Message() << "origin " << ray[0].x << ", " << ray[0].z);
            WorldRayHit h;
            hits += w.Raycast(ray[0], ray[1], PhysicsWorld::kInfinity, ~0u, true, h);
            std::vector<WorldRayHit> all;
            w.RaycastAll(ray[0], ray[1], PhysicsWorld::kInfinity, ~0u, true, all);
            // With 400 spheres, a larger count would mean that one of them was reported twice.
            EXPECT_LE(all.size(), 400u);
        }
    }
    EXPECT_GT(hits, 0);
}

TEST(PhysicsWorldTest, FarAndNonFiniteShapes) {
    PhysicsWorld w;
    const int near = w.Add(Shape::AxisBox({0, 0, 0}, {0.05, 0.05, 0.05}), 0, false, 1);
    const int far = w.Add(Shape::AxisBox({2e9, 0, 0}, {0.1, 0.1, 0.1}), 0, false, 2);
    const int mid = w.Add(Shape::AxisBox({0, 0, 3e7}, {0.1, 0.1, 0.1}), 0, false, 3);
    WorldRayHit h;
    // The ray starts beyond the near box, so the first face ahead is at 2e9 - 0.1, which is 2e9 -
    // 1.1 from x = 1.
    ASSERT_TRUE(w.Raycast({1, 0, 0}, {1, 0, 0}, PhysicsWorld::kInfinity, ~0u, true, h));
    EXPECT_EQ(h.proxy, far);
    EXPECT_NEAR(h.distance, 2e9 - 1.1, 1e-3);
    ASSERT_TRUE(w.Raycast({0, 0, 1}, {0, 0, 1}, PhysicsWorld::kInfinity, ~0u, true, h));
    EXPECT_EQ(h.proxy, mid);
    ASSERT_TRUE(w.Raycast({0, 0, 3e7 + 5}, {0, 0, -1}, PhysicsWorld::kInfinity, ~0u, true, h));
    EXPECT_EQ(h.proxy, mid);
    // Starting 5 short of the middle box and looking back, the ray leaves that box behind it and
    // has to cross 3e7 units to the one at the origin.
    ASSERT_TRUE(w.Raycast({0, 0, 3e7 - 5}, {0, 0, -1}, PhysicsWorld::kInfinity, ~0u, true, h));
    EXPECT_EQ(h.proxy, near);

    // A box with a NaN placement is left out; it comes back once finite again.
    const double nan = std::nan("");
    const int bad = w.Add(Shape::AxisBox({nan, 0, 0}, {0.1, 0.1, 0.1}), 0, false, 4);
    EXPECT_FALSE(w.finite(bad));
    EXPECT_FALSE(w.active(bad));
    std::vector<int> out;
    w.Overlap(Shape::Sphere({0, 0, 0}, 0.2), ~0u, true, out);
    EXPECT_EQ(out, (std::vector<int>{near}));
    // The box now spans x from 0.1 to 0.3 and meets the sphere of radius 0.2. No SetActive call is
    // needed to bring it back.
    w.SetShape(bad, Shape::AxisBox({0.2, 0, 0}, {0.1, 0.1, 0.1}));
    w.Overlap(Shape::Sphere({0, 0, 0}, 0.2), ~0u, true, out);
    EXPECT_EQ(out, (std::vector<int>{near, bad}));
    // A NaN size takes the box out just as a NaN centre did.
    w.SetShape(bad, Shape::AxisBox({0.2, 0, 0}, {nan, 0.1, 0.1}));
    w.Overlap(Shape::Sphere({0, 0, 0}, 0.2), ~0u, true, out);
    EXPECT_EQ(out, (std::vector<int>{near}));
    // Capsule queries with a non-finite end find nothing (not the box at the origin).
    w.Overlap(Shape::Capsule({0, 0, 0}, {nan, 0, 0}, 0.01), ~0u, true, out);
    EXPECT_TRUE(out.empty());
    w.Overlap(Shape::Capsule({0, 0, 0}, {std::numeric_limits<double>::infinity(), 0, 0}, 0.01), ~0u, true, out);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(w.Any(Shape::Capsule({0, 0, 0}, {nan, 0, 0}, 0.01), ~0u, true));
}
