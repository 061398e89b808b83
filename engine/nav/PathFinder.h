#pragma once
// A* over a grid graph with 8-neighbour moves. A diagonal move needs both orthogonal
// neighbours walkable, so paths never cut a blocked corner. Costs: 1000 per straight step,
// 1414 per diagonal; the octile heuristic keeps the search exact. Costs are integers and the
// heuristic is consistent, so the open list is a ring of buckets by f (pushes land at most
// two diagonal steps above the current f): constant-time pushes and pops.
#include <cstdint>
#include <vector>

#include "engine/nav/GridGraph.h"

namespace engine::nav {

class PathFinder {
public:
    // Node indices from start to goal, both included; false when the goal cannot be reached
    // (or either node is blocked). Buffers are kept between calls.
    bool FindPath(const GridGraph& graph, int start, int goal, std::vector<int>& path);
    // Nodes expanded by the last search (for benchmarks).
    int lastExpanded() const { return expanded_; }

private:
    struct Open {
        std::int64_t g;
        int node;
    };
    static constexpr int kBuckets = 4096;  // > 2 * 1414, a power of two
    std::vector<std::int64_t> g_;
    std::vector<int> parent_;
    std::vector<std::uint32_t> seen_, closed_;
    std::vector<std::vector<Open>> buckets_;
    std::vector<int> touched_;  // buckets that may hold entries
    std::uint32_t stamp_ = 0;
    int expanded_ = 0;
};

}  // namespace engine::nav
