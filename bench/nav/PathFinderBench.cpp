// Paths across 64 x 64 and 256 x 256 grids with building-sized obstacles.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/nav/PathFinder.h"

using namespace engine::nav;

namespace {

// Seeding the generator with the side gives a size the same obstacles in each benchmark that asks
// for it, so their figures share one map.
GridGraph MakeGrid(int side) {
    GridGraph g(side, side, 25, {0, 0, 0});
    // The number of blocks follows the area: side 64 gives 4096 / 160 = 25 blocks and 81 posts,
    // side 256 gives 409 and 1310.
    std::mt19937 rng(static_cast<unsigned>(side));
    // Rectangular blocks covering about a quarter of the grid, plus scattered posts.
    for (int b = 0; b < side * side / 160; ++b) {
        const int w = 2 + rng() % 8, d = 2 + rng() % 8;
        const int x0 = rng() % side, z0 = rng() % side;
        // A block is 2 to 9 cells wide and deep and may start in the last row or column, so it is
        // cut at the grid's edge.
        for (int x = x0; x < std::min(side, x0 + w); ++x)
            for (int z = z0; z < std::min(side, z0 + d); ++z) g.SetWalkable(x, z, false);
    }
    for (int i = 0; i < side * side / 50; ++i) g.SetWalkable(rng() % side, rng() % side, false);
    // Keep the corners open.
    for (int x = 0; x < 3; ++x)
        for (int z = 0; z < 3; ++z) {
            // This comes after the blocks and posts, which may have covered these cells. It frees
            // the ends of BM_PathCornerToCorner but not a way between them.
            g.SetWalkable(x, z, true);
            g.SetWalkable(side - 1 - x, side - 1 - z, true);
        }
    return g;
}

void BM_PathCornerToCorner(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const GridGraph g = MakeGrid(side);
    PathFinder pf;
    std::vector<int> path;
    const int s = g.Index(0, 0), t = g.Index(side - 1, side - 1);
    // Once skipped with an error, the timed loop below runs no iteration.
    if (g.Region(s) != g.Region(t)) state.SkipWithError("corners not connected");
    for (auto _ : state) benchmark::DoNotOptimize(pf.FindPath(g, s, t, path));
    state.counters["expanded"] = pf.lastExpanded();
    state.counters["length"] = static_cast<double>(path.size());
}
BENCHMARK(BM_PathCornerToCorner)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_PathRandomPairs(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const GridGraph g = MakeGrid(side);
    PathFinder pf;
    std::vector<int> path;
    std::mt19937 rng(1);
    std::vector<std::pair<int, int>> pairs;
    // Pairs are drawn until 64 have both ends walkable and in one region, so each timed search has
    // a path to find.
    while (pairs.size() < 64) {
        const int s = rng() % g.nodeCount(), t = rng() % g.nodeCount();
        if (g.IsWalkable(s) && g.IsWalkable(t) && g.Region(s) == g.Region(t)) pairs.push_back({s, t});
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const auto [s, t] = pairs[i++ % pairs.size()];
        benchmark::DoNotOptimize(pf.FindPath(g, s, t, path));
    }
}
BENCHMARK(BM_PathRandomPairs)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_NearestWalkable(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const GridGraph g = MakeGrid(side);
    std::mt19937 rng(2);
    // For side 64 the upper end is 64 * 0.025 + 0.2 = 1.8, so points are drawn from -0.2 to 1.8.
    std::uniform_real_distribution<double> p(-0.2, side * 0.025 + 0.2);
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < 1024; ++i) pts.push_back({p(rng), p(rng)});
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index because the number of points, 1024, is a power of two; another
        // count would need a modulo.
        const auto [x, z] = pts[i++ & 1023];
        benchmark::DoNotOptimize(g.NearestWalkable(x, z));
    }
}
BENCHMARK(BM_NearestWalkable)->Arg(64)->Arg(256);

}  // namespace
BENCHMARK_MAIN();
