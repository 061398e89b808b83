// Navigation graph bytes: any bytes either give a graph or a format error; a graph that reads
// answers nearest-node and path queries and writes back to the same bytes.
#include <span>

#include "engine/nav/GridGraph.h"
#include "engine/nav/PathFinder.h"
#include "tests/fuzz/FuzzSupport.h"

using engine::nav::GridGraph;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GridGraph graph;
    if (fuzz::Refused([&] { graph = GridGraph::FromBytes(std::span<const uint8_t>(data, size), "fuzz"); })) return 0;
    std::vector<uint8_t> bytes = graph.ToBytes();
    fuzz::Check(bytes.size() == size && std::equal(bytes.begin(), bytes.end(), data), "a graph writes other bytes");

    // What the flock asks of a level graph: the nodes at and nearest to points on and off the
    // grid, their positions, regions and a path between two of them.
    const int last = graph.nodeCount() - 1;
    double x = 0, y = 0, z = 0;
    graph.NodeWorldPosition(0, x, y, z);
    double farX = 0, farY = 0, farZ = 0;
    graph.NodeWorldPosition(last, farX, farY, farZ);
    int start = graph.NearestWalkable(x, z);
    int goal = graph.NearestWalkable(farX + 1.0, farZ + 1.0);
    (void)graph.NodeAt(0.0, 0.0);
    (void)graph.NearestWalkable(0.0, 0.0);
    fuzz::Check((start < 0) == (graph.walkableCount() == 0), "no nearest node on a graph with walkable nodes");
    if (start < 0) return 0;
    fuzz::Check(graph.IsWalkable(start) && graph.IsWalkable(goal), "a nearest node is blocked");
    std::vector<int> path;
    engine::nav::PathFinder finder;
    bool found = finder.FindPath(graph, start, goal, path);
    fuzz::Check(found == (graph.Region(start) == graph.Region(goal)), "a path exists exactly within one region");
    if (found) fuzz::Check(path.front() == start && path.back() == goal, "a path runs from start to goal");
    return 0;
}
