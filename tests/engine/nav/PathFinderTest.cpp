/*
 * Checks PathFinder against a plain Dijkstra search written here, on small hand-drawn grids and on
 * random ones. FromRows turns text into a GridGraph, FindPath fills a vector of node indices, and
 * Cost walks that vector, checking its steps while adding up their price. Dijkstra uses the same
 * prices and the same corner rule, so the two totals can be compared as whole numbers. Each test
 * reuses its PathFinder and path vector, so a result must not depend on what an earlier call left
 * behind.
 */
#include "engine/nav/PathFinder.h"

#include <gtest/gtest.h>

#include <queue>
#include <random>
#include <string>

using engine::nav::GridGraph;
using engine::nav::PathFinder;

namespace {

// Builds a graph from rows of text, first row at z = 0: '.' walkable, '#' blocked.
GridGraph FromRows(const std::vector<std::string>& rows) {
    // The width comes from the first row alone, so at least one row is needed and the others must
    // be as long.
    GridGraph g(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 25, {0, 0, 0});
    for (int z = 0; z < g.depth(); ++z)
        for (int x = 0; x < g.width(); ++x) g.SetWalkable(x, z, rows[z][x] == '.');
    return g;
}

std::int64_t Cost(const GridGraph& g, const std::vector<int>& path) {
    std::int64_t c = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const int dx = std::abs(g.XOf(path[i]) - g.XOf(path[i - 1]));
        const int dz = std::abs(g.ZOf(path[i]) - g.ZOf(path[i - 1]));
        EXPECT_LE(dx, 1);
        EXPECT_LE(dz, 1);
        EXPECT_TRUE(g.IsWalkable(path[i]));
        if (dx == 1 && dz == 1) {
            // never through a blocked corner
            EXPECT_TRUE(g.IsWalkable(g.XOf(path[i]), g.ZOf(path[i - 1])));
            EXPECT_TRUE(g.IsWalkable(g.XOf(path[i - 1]), g.ZOf(path[i])));
        }
        c += dx + dz == 2 ? 1414 : 1000;
    }
    return c;
}

// Returns the cheapest cost from s to t, or -1 if t is never reached. It does not test whether s
// is walkable, so the caller has to.
std::int64_t Dijkstra(const GridGraph& g, int s, int t) {
    std::vector<std::int64_t> d(g.nodeCount(), -1);
    std::priority_queue<std::pair<std::int64_t, int>, std::vector<std::pair<std::int64_t, int>>, std::greater<>> q;
    q.push({0, s});
    std::vector<bool> done(g.nodeCount());
    while (!q.empty()) {
        auto [c, i] = q.top();
        q.pop();
        // A node can be queued several times at different costs; the cheapest copy comes out first
        // and settles it.
        if (done[i]) continue;
        done[i] = true;
        if (i == t) return c;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                const int x = g.XOf(i) + dx, z = g.ZOf(i) + dz;
                if ((dx == 0 && dz == 0) || !g.IsWalkable(x, z)) continue;
                if (dx != 0 && dz != 0 &&
                    (!g.IsWalkable(g.XOf(i) + dx, g.ZOf(i)) || !g.IsWalkable(g.XOf(i), g.ZOf(i) + dz)))
                    continue;
                q.push({c + (dx != 0 && dz != 0 ? 1414 : 1000), g.Index(x, z)});
            }
    }
    return -1;
}

}  // namespace

TEST(PathFinderTest, GoesAroundAWallAndThroughItsGap) {
    const GridGraph g = FromRows({
        "..........",
        "..........",
        "####.#####",
        "..........",
        "..........",
    });
    PathFinder pf;
    std::vector<int> path;
    ASSERT_TRUE(pf.FindPath(g, g.Index(0, 0), g.Index(9, 4), path));
    EXPECT_EQ(path.front(), g.Index(0, 0));
    EXPECT_EQ(path.back(), g.Index(9, 4));
    EXPECT_NE(std::find(path.begin(), path.end(), g.Index(4, 2)), path.end());  // the gap
    // The gap can only be crossed straight, from (4, 1) to (4, 3), as its side nodes are blocked:
    // 4414 + 2000 + 5414 = 11828.
    EXPECT_EQ(Cost(g, path), Dijkstra(g, g.Index(0, 0), g.Index(9, 4)));
    // Start equals goal: one node.
    ASSERT_TRUE(pf.FindPath(g, g.Index(3, 3), g.Index(3, 3), path));
    EXPECT_EQ(path, std::vector<int>{g.Index(3, 3)});
}

TEST(PathFinderTest, DiagonalGapsBetweenCornersAreClosed) {
    // The only opening is a diagonal squeeze between two blocked corners.
    const GridGraph g = FromRows({
        "...#",
        "...#",
        "..#.",
        "##..",
    });
    PathFinder pf;
    std::vector<int> path;
    // The step (2, 1) to (3, 2) has both side nodes blocked, and so has (1, 2) to (2, 3).
    EXPECT_FALSE(pf.FindPath(g, g.Index(0, 0), g.Index(3, 3), path));
    EXPECT_TRUE(path.empty());
}

TEST(PathFinderTest, UnreachableAndBlockedEnds) {
    const GridGraph g = FromRows({
        "..#..",
        "..#..",
        "..#..",
    });
    PathFinder pf;
    std::vector<int> path;
    EXPECT_FALSE(pf.FindPath(g, g.Index(0, 0), g.Index(4, 2), path));
    EXPECT_FALSE(pf.FindPath(g, g.Index(0, 0), g.Index(2, 1), path));  // goal blocked
    EXPECT_FALSE(pf.FindPath(g, g.Index(2, 0), g.Index(0, 0), path));  // start blocked
    EXPECT_FALSE(pf.FindPath(g, -1, g.Index(0, 0), path));
    EXPECT_TRUE(pf.FindPath(g, g.Index(0, 0), g.Index(1, 2), path));
}

TEST(PathFinderTest, ShortestOnRandomGridsAndAfterEdits) {
    std::mt19937 rng(21);
    PathFinder pf;  // reused across graphs of different sizes
    std::vector<int> path;
    for (int round = 0; round < 60; ++round) {
        GridGraph g(5 + rng() % 30, 5 + rng() % 30, 40, {0, 0, 0});
        for (int i = 0; i < g.nodeCount(); ++i)
            if (rng() % 100 < 30) g.SetWalkable(g.XOf(i), g.ZOf(i), false);
        for (int k = 0; k < 10; ++k) {
            const int s = rng() % g.nodeCount(), t = rng() % g.nodeCount();
            // A blocked end has to give -1 here, because Dijkstra would happily start from a
            // blocked node.
            const std::int64_t want = g.IsWalkable(s) && g.IsWalkable(t) ? Dijkstra(g, s, t) : -1;
            const bool found = pf.FindPath(g, s, t, path);
            ASSERT_EQ(found, want >= 0) << "round " << round;
            if (found) {
                // Costs are compared, not nodes, since several different paths can tie for
                // shortest.
                ASSERT_EQ(Cost(g, path), want);
            }
            // Editing the grid refreshes what is connected.
            g.SetWalkable(g.XOf(t), g.ZOf(t), !g.IsWalkable(t));
        }
    }
}
