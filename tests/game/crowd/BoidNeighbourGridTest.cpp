#include "game/crowd/BoidNeighbourGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.h"

using namespace Runtime;
using engine::Vector3;

namespace {

constexpr float kLimit = 0.025f;

// What a scan of the whole set lists for a point: every other point nearer than the limit.
std::vector<int> Scan(const std::vector<Vector3>& points, const Vector3& center, int self) {
    std::vector<int> near;
    for (int j = 0; j < static_cast<int>(points.size()); ++j)
        if (j != self && Vector3::Distance(center, points[static_cast<size_t>(j)]) < kLimit) near.push_back(j);
    return near;
}

struct Layout {
    std::string name;
    std::vector<Vector3> points;
    std::vector<Vector3> probes;  // extra query points that are not in the set
};

std::vector<Layout> Layouts() {
    std::vector<Layout> layouts;
    engine::Random::InitState(11);
    auto random = [](float lo, float hi) { return engine::Random::Range(lo, hi); };

    // A packed crowd: many members per cell, exact duplicates, height differences.
    Layout packed{"packed", {}, {}};
    for (int i = 0; i < 600; ++i) {
        Vector3 p{random(-0.08f, 0.08f), random(0.0f, 0.02f), random(-0.08f, 0.08f)};
        if (i % 40 == 1) p = packed.points.back();
        packed.points.push_back(p);
    }
    packed.probes = {{0.5f, 0, 0.5f}, {-0.09f, 0.01f, 0}, {0.0f, 0.0f, 0.0f}};
    layouts.push_back(packed);

    // Members on the nodes of a graph as wide as the limit, a little raised or shifted, so
    // that many pairs stand right at the limit: such a pair is not nearer than it.
    Layout lattice{"lattice", {}, {}};
    for (int z = -6; z < 6; ++z)
        for (int x = -6; x < 6; ++x)
            lattice.points.push_back({x * 0.025f + 0.0125f, (x + z) % 3 == 0 ? 0.0018f : 0.0f, z * 0.025f + 0.0125f});
    lattice.points.push_back({0.0f, 0.0f, 0.0f});
    lattice.points.push_back({6e-6f, 0.0f, 0.0249999985f});  // its squared distance rounds below the limit's square
    lattice.points.push_back({0.0249351151f, 0.0018f, 0.0f});
    layouts.push_back(lattice);

    // Groups far apart: too wide a box for a dense grid.
    Layout spread{"spread", {}, {}};
    for (int g = 0; g < 4; ++g) {
        const float ox = g % 2 ? 4e4f : -4e4f, oz = g / 2 ? 3e4f : -3e4f;
        for (int i = 0; i < 60; ++i)
            spread.points.push_back({ox + random(-0.05f, 0.05f), random(0.0f, 0.01f), oz + random(-0.05f, 0.05f)});
    }
    spread.points.push_back({0.0f, 0.0f, 0.0f});
    spread.probes = {{1, 0, 1}, {-4e4f, 0, -3e4f}};
    layouts.push_back(spread);
    return layouts;
}

TEST(BoidNeighbourGridTest, ListsExactlyWhatAScanListsInTheSameOrder) {
    ASSERT_EQ(Scan({{0, 0, 0}, {6e-6f, 0, 0.0249999985f}}, {0, 0, 0}, 0).size(), 0u);
    ASSERT_LT(6e-6f * 6e-6f + 0.0249999985f * 0.0249999985f, kLimit * kLimit);  // the pair a squared test gets wrong

    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(layout.name);
        BoidNeighbourGrid grid;
        grid.Build(layout.points, kLimit);
        auto positionOf = [&](int j) { return layout.points[static_cast<size_t>(j)]; };
        std::vector<int> got;
        size_t listed = 0;
        for (int i = 0; i < static_cast<int>(layout.points.size()); ++i) {
            const Vector3 center = layout.points[static_cast<size_t>(i)];
            grid.Query(center, kLimit, i, positionOf, got);
            ASSERT_EQ(got, Scan(layout.points, center, i)) << "point " << i;
            listed += got.size();
        }
        EXPECT_GT(listed, 0u);
        for (const Vector3& probe : layout.probes) {
            grid.Query(probe, kLimit, -1, positionOf, got);
            EXPECT_EQ(got, Scan(layout.points, probe, -1)) << probe.x << ", " << probe.z;
        }
    }
}

TEST(BoidNeighbourGridTest, HeightChangesSinceBuildAreSeenAndAnEmptySetListsNothing) {
    std::vector<Vector3> points{{0, 0, 0}, {0.01f, 0, 0}, {0.02f, 0, 0}};
    BoidNeighbourGrid grid;
    grid.Build(points, kLimit);
    points[1].y = 0.03f;  // lifted out of reach
    std::vector<int> got;
    grid.Query(
        points[0], kLimit, 0, [&](int j) { return points[static_cast<size_t>(j)]; }, got);
    EXPECT_EQ(got, std::vector<int>{2});

    grid.Build({}, kLimit);
    grid.Query(
        {0, 0, 0}, kLimit, -1, [&](int j) { return points[static_cast<size_t>(j)]; }, got);
    EXPECT_TRUE(got.empty());
}

TEST(BoidNeighbourGridTest, TheSquaredLimitDecidesAsTheDistanceDoes) {
    for (float limit : {0.025f, 0.1f, 1.0f, 3.0f, 1e-20f, 1e30f}) {
        const float within = BoidNeighbourGrid::SquaredLimit(limit);
        EXPECT_LT(std::sqrt(within), limit) << limit;
        EXPECT_FALSE(std::sqrt(std::nextafter(within, INFINITY)) < limit) << limit;
    }
    EXPECT_LT(BoidNeighbourGrid::SquaredLimit(0), 0);
    EXPECT_LT(BoidNeighbourGrid::SquaredLimit(-1), 0);
    EXPECT_LT(BoidNeighbourGrid::SquaredLimit(NAN), 0);
}

}  // namespace
