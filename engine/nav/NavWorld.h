#pragma once
// The scene-wide active grid graph that path requesters search. A level replaces it by
// loading its graph bytes; a failed load keeps the previous graph.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/Path.h"

namespace engine::nav {

class NavWorld {
public:
    static void SetGraph(std::shared_ptr<const GridGraph> graph);
    // Parses and installs graph bytes; throws FormatException (naming `source`) and keeps the
    // current graph when the bytes are damaged.
    static void LoadGraphBytes(std::span<const std::uint8_t> bytes, const std::string& source = "graph");
    static std::shared_ptr<const GridGraph> graph();
    static void Clear();

    // World position of the walkable node nearest to the point (horizontal distance), or none
    // without a graph or a walkable node.
    static std::optional<Vector3> GetNearest(const Vector3& point);

    // A path from start to end, computed now. Ends on blocked nodes or off the graph move to
    // the nearest walkable node; an end in a region the start cannot reach is an error.
    // Waypoints: the start (at its node's height), the turning nodes, the end.
    static Path FindPath(const Vector3& start, const Vector3& end);
};

}  // namespace engine::nav
