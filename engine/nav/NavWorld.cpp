/*
 * Answers path requests in world space over one installed grid graph. The graph, the search object
 * and a node buffer live in a State taken from the engine context and shared by the calls. A
 * request snaps both ends to walkable nodes, searches between them and thins the node list down to
 * its turns. Without a graph, with non-finite coordinates or with no route, the caller gets a Path
 * whose error flag is set.
 */
#include "engine/nav/NavWorld.h"

#include <cmath>
#include <cstdio>

#include "engine/core/EngineContext.h"
#include "engine/nav/PathFinder.h"

namespace engine::nav {
namespace {

struct State {
    std::shared_ptr<const GridGraph> graph;
    PathFinder finder;
    std::vector<int> nodes;
};

// A session's: Engine::Reset drops the graph.
State& S() { return Context().Get<State>(); }

Vector3 NodeWorld(const GridGraph& g, int index) {
    double x, y, z;
    g.NodeWorldPosition(index, x, y, z);
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

std::string Text(const Vector3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
    return buf;
}

// The node a point stands on when walkable, else the nearest walkable one.
int Snap(const GridGraph& g, const Vector3& p, bool& onNode) {
    // NodeAt gives -1 off the grid, so the sign test must precede IsWalkable, which indexes its
    // array unchecked.
    const int at = g.NodeAt(p.x, p.z);
    onNode = at >= 0 && g.IsWalkable(at);
    return onNode ? at : g.NearestWalkable(p.x, p.z);
}

Path Fail(std::string text) {
    Path p;
    p.error = true;
    p.errorText = std::move(text);
    return p;
}

}  // namespace

void NavWorld::SetGraph(std::shared_ptr<const GridGraph> graph) { S().graph = std::move(graph); }

void NavWorld::LoadGraphBytes(std::span<const std::uint8_t> bytes, const std::string& source) {
    // Parsing finishes before the shared pointer is assigned, so a throw leaves the installed
    // graph as it was.
    auto g = std::make_shared<GridGraph>(GridGraph::FromBytes(bytes, source));
    S().graph = std::move(g);
}

std::shared_ptr<const GridGraph> NavWorld::graph() { return S().graph; }

void NavWorld::Clear() { S().graph.reset(); }

std::optional<Vector3> NavWorld::GetNearest(const Vector3& point) {
    const auto g = S().graph;
    if (!g) return std::nullopt;
    const int i = g->NearestWalkable(point.x, point.z);
    if (i < 0) return std::nullopt;
    return NodeWorld(*g, i);
}

Path NavWorld::FindPath(const Vector3& start, const Vector3& end) {
    State& s = S();
    const auto g = s.graph;
    if (!g) return Fail("No navigation graph is loaded");
    for (const Vector3* p : {&start, &end})
        if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->z))
            return Fail(std::string(p == &start ? "The path's start " : "The path's end ") + Text(*p) +
                        " is not a finite point");
    bool startOnNode, endOnNode;
    const int from = Snap(*g, start, startOnNode);
    const int to = Snap(*g, end, endOnNode);
    if (from < 0 || to < 0) return Fail("The navigation graph has no walkable node");
    if (!s.finder.FindPath(*g, from, to, s.nodes))
        return Fail("No path from " + Text(start) + " to " + Text(end) + ": the target cannot be reached");

    Path path;
    auto& w = path.waypoints;
    const Vector3 first = NodeWorld(*g, from);
    w.push_back(startOnNode ? Vector3(start.x, first.y, start.z) : first);
    // Keep only the nodes where the walking direction turns.
    const auto& n = s.nodes;
    // Compares the step into each inner node with the step out: over (0,0), (1,0), (2,0), (2,1)
    // the steps are (1,0), (1,0), (0,1), so only (2,0) is kept. The form i + 1 < size also avoids
    // unsigned wrap-around on an empty list.
    for (std::size_t i = 1; i + 1 < n.size(); ++i) {
        const int dx0 = g->XOf(n[i]) - g->XOf(n[i - 1]), dz0 = g->ZOf(n[i]) - g->ZOf(n[i - 1]);
        const int dx1 = g->XOf(n[i + 1]) - g->XOf(n[i]), dz1 = g->ZOf(n[i + 1]) - g->ZOf(n[i]);
        if (dx0 != dx1 || dz0 != dz1) w.push_back(NodeWorld(*g, n[i]));
    }
    const Vector3 lastNode = NodeWorld(*g, to);
    const Vector3 last = endOnNode ? Vector3(end.x, lastNode.y, end.z) : lastNode;
    // A start and end that nearly coincide give a single waypoint; once a turn has been added, the
    // end is appended regardless.
    if (w.size() > 1 || !(w.back() == last)) w.push_back(last);
    return path;
}

}  // namespace engine::nav
