#pragma once
// Builds a level's grid graph from the colliders in the loaded scenes: each node's ground
// height comes from a ray cast down onto the ground layers, and a node is blocked when no
// ground lies under it or when an upright agent capsule standing there overlaps a collider
// of the obstacle layers (triggers do not block).
#include "engine/nav/GridGraph.h"

namespace engine::nav {

struct BakeSettings {
    float nodeSize = 0.025f;
    // Grid area in world x and z; when empty (minX >= maxX or minZ >= maxZ) the area of the
    // ground colliders is used.
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    int groundMask = 1 << 8;                  // "Ground"
    int obstacleMask = (1 << 9) | (1 << 13);  // "Obstacle", "Building"
    float agentRadius = 0.02f;
    float agentHeight = 0.1f;
};

// Throws ArgumentException for bad settings or when there is no ground to bake.
GridGraph BakeGraph(const BakeSettings& settings);

}  // namespace engine::nav
