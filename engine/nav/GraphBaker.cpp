/*
 * Samples the physics scene into a GridGraph. The ground colliders give the highest point and,
 * when the settings name no area, the extent of the grid. Each node then casts a ray down for its
 * height and tests a standing capsule for obstacles. Sizes are converted to whole thousandths
 * first, so that the sampled points match the graph's own node positions.
 */
#include "engine/nav/GraphBaker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace engine::nav {

GridGraph BakeGraph(const BakeSettings& s) {
    // Written as a negated comparison so that NaN is rejected too. The minimum guarantees a size
    // of at least one thousandth after rounding.
    if (!(s.nodeSize >= 0.001f)) throw ArgumentException("Bake node size must be at least 0.001");
    if (!(s.agentRadius > 0) || !(s.agentHeight >= 2 * s.agentRadius))
        throw ArgumentException("Bake agent needs a positive radius and a height of at least two radii");
    // Must come before the bounds and queries below, so that they see the colliders at their
    // current transforms.
    Physics::SyncTransforms();

    // Area and top of the ground.
    double minX = s.minX, minZ = s.minZ, maxX = s.maxX, maxZ = s.maxZ;
    double top = -1e30;
    bool any = false;
    double gx0 = 1e30, gz0 = 1e30, gx1 = -1e30, gz1 = -1e30;
    for (Collider* c : Physics::activeColliders()) {
        // A layer counts when its bit is set: the mask 1 << 8 accepts layer 8 alone.
        if (c->isTrigger() || ((s.groundMask >> c->gameObject()->GetLayer()) & 1) == 0) continue;
        const physics::Aabb b = c->WorldShape().Bounds();
        any = true;
        top = std::max(top, b.max.y);
        gx0 = std::min(gx0, b.min.x);
        gz0 = std::min(gz0, b.min.z);
        gx1 = std::max(gx1, b.max.x);
        gz1 = std::max(gz1, b.max.z);
    }
    // Needed even when the settings give an area, because top decides where the rays start.
    if (!any) throw ArgumentException("Nothing to bake: no collider on the ground layers");
    // One empty axis is enough to replace the area on both axes.
    if (!(minX < maxX && minZ < maxZ)) {
        minX = gx0;
        minZ = gz0;
        maxX = gx1;
        maxZ = gz1;
    }
    const std::int32_t size = static_cast<std::int32_t>(std::lround(s.nodeSize * 1000.0));
    // Taken from the rounded size, so the node count matches the real spacing: 0.0254 becomes 25
    // thousandths and a step of 0.025.
    const double step = size / 1000.0;
    // Bounds arrive as floats: an extent a rounding error past a whole number of nodes (1.6f is
    // 1.6000000238) still gets that whole number.
    auto nodesAcross = [&](double extent) { return std::max(1, static_cast<int>(std::ceil(extent / step - 1e-3))); };
    const int width = nodesAcross(maxX - minX);
    const int depth = nodesAcross(maxZ - minZ);
    if (width > GridGraph::kMaxSide || depth > GridGraph::kMaxSide)
        throw ArgumentException("Bake area of " + std::to_string(width) + " x " + std::to_string(depth) +
                                " nodes is too large; raise the node size");
    // Node centres sit half a node inside the area.
    const Int3 origin{static_cast<std::int32_t>(std::lround(minX * 1000.0)) + size / 2, 0,
                      static_cast<std::int32_t>(std::lround(minZ * 1000.0)) + size / 2};
    // The origin's y is 0, so node heights are world heights in thousandths.
    GridGraph g(width, depth, size, origin);
    // One unit above the highest ground bound, so no ray starts inside the ground.
    const float rayStart = static_cast<float>(top + 1.0);
    const float r = s.agentRadius;
    for (int z = 0; z < depth; ++z) {
        for (int x = 0; x < width; ++x) {
            const float wx = (origin.x + x * size) / 1000.0f, wz = (origin.z + z * size) / 1000.0f;
            RaycastHit hit;
            if (!Physics::Raycast({wx, rayStart, wz}, {0, -1, 0}, hit, Mathf::Infinity, s.groundMask, false)) {
                g.SetWalkable(x, z, false);
                continue;
            }
            const float y = hit.point.y;
            // Stored before the obstacle test, so a blocked node keeps its ground height; a node
            // without ground stays at 0.
            g.SetHeight(x, z, static_cast<std::int32_t>(std::lround(y * 1000.0)));
            const bool blocked =
                Physics::CheckCapsule({wx, y + r, wz}, {wx, y + s.agentHeight - r, wz}, r, s.obstacleMask, false);
            if (blocked) g.SetWalkable(x, z, false);
        }
    }
    return g;
}

}  // namespace engine::nav
