#pragma once
// Keeps the bodies of a crowd apart: a position correction run after every member has steered
// and moved, so that members ring a rival or rest around the leader side by side instead of
// standing inside one another. Each pass pushes every overlapping pair apart along the line
// between their centres (half each), and pushes members out of fixed bodies (the leader) by
// the whole overlap; a push that would put a member inside an obstacle is not made. Only the
// horizontal plane counts: heights stay as the ground gave them.
// Buffers are kept between frames, so a steady crowd does not allocate.
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"
#include "game/crowd/BoidNeighbourGrid.h"

namespace Runtime {

class BodySeparation {
public:
    struct Body {
        engine::Vector3 position;
        float radius = 0;
    };

    // Resolves overlaps among `bodies` (moved in place) and against `fixed` (never moved) in
    // `passes` rounds. `blocked(i, position)` says whether body i may not be moved there.
    // Returns how many bodies moved.
    template <class Blocked>
    int Resolve(std::vector<Body>& bodies, const std::vector<Body>& fixed, int passes, Blocked&& blocked);

    // The deepest overlap between two bodies of the list, as a fraction of the smaller radius
    // (0 when none touch): the measure a settled crowd is held to.
    static float WorstOverlap(const std::vector<Body>& bodies);

private:
    // The push that separates two coincident centres: a fixed direction per pair, so the pair
    // opens the same way on every run.
    static engine::Vector3 SplitDirection(std::size_t a, std::size_t b);

    // Buckets the bodies that take part (radius > 0) by cell of the given side over their
    // bounding box: the bodies of cell c are order[start[c]] up to order[start[c + 1]]. False
    // when the box holds too many cells for its bodies (a crowd spread far apart), which then
    // go through the hashed grid instead.
    bool BuildCells(const std::vector<Body>& bodies, float side);
    // Calls visit(j) for every body in the 3 x 3 cells around body i's cell.
    template <class Visit>
    void ForEachNear(std::size_t i, Visit&& visit);

    BoidNeighbourGrid grid;
    bool dense = false;
    std::int64_t minX = 0, minZ = 0, width = 0, depth = 0;
    std::vector<std::int32_t> cellOf;  // each body's cell, -1 for none
    std::vector<int> start;
    std::vector<int> order;
    std::vector<int> scratchFill;
    std::vector<engine::Vector3> points;
    std::vector<engine::Vector3> push;
    std::vector<std::uint8_t> pushed;
};

template <class Visit>
void BodySeparation::ForEachNear(std::size_t i, Visit&& visit) {
    if (!dense) {
        for (const int j : grid.Candidates(points[i])) visit(static_cast<std::size_t>(j));
        return;
    }
    const std::int32_t c = cellOf[i];
    if (c < 0) return;
    const std::int64_t x = c % width, z = c / width;
    for (std::int64_t qz = z > 0 ? z - 1 : 0; qz <= z + 1 && qz < depth; ++qz) {
        const std::int64_t row = qz * width;
        const auto from = static_cast<std::size_t>(start[static_cast<std::size_t>(row + (x > 0 ? x - 1 : 0))]);
        const auto to = static_cast<std::size_t>(start[static_cast<std::size_t>(row + (x + 1 < width ? x + 1 : x) + 1)]);
        // The cells of a row lie side by side in `order`.
        for (std::size_t k = from; k < to; ++k) visit(static_cast<std::size_t>(order[k]));
    }
}

template <class Blocked>
int BodySeparation::Resolve(std::vector<Body>& bodies, const std::vector<Body>& fixed, int passes, Blocked&& blocked) {
    if (bodies.empty() || passes <= 0) return 0;
    float widest = 0;
    for (const Body& b : bodies) widest = b.radius > widest ? b.radius : widest;
    if (widest <= 0) return 0;
    pushed.assign(bodies.size(), 0);
    push.resize(bodies.size());
    points.resize(bodies.size());
    int moved = 0;
    // One bucketing serves every pass: a pass moves bodies by less than a radius, well within
    // the cells' reach of twice the widest one (a pair missed this frame is met in the next).
    for (std::size_t i = 0; i < bodies.size(); ++i) points[i] = bodies[i].position;
    dense = BuildCells(bodies, 2 * widest);
    if (!dense) grid.Build(points, 2 * widest);
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t i = 0; i < bodies.size(); ++i) push[i] = engine::Vector3::zero();
        bool any = false;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            // A body of no size (a member gone this frame) takes no part.
            if (!(bodies[i].radius > 0)) continue;
            const engine::Vector3& a = bodies[i].position;
            ForEachNear(i, [&](std::size_t j) {
                if (j <= i || !(bodies[j].radius > 0)) return;
                const engine::Vector3& b = bodies[j].position;
                const float dx = b.x - a.x, dz = b.z - a.z;
                const float reach = bodies[i].radius + bodies[j].radius;
                const float d2 = dx * dx + dz * dz;
                if (d2 >= reach * reach) return;
                const float d = std::sqrt(d2);
                const engine::Vector3 dir = d > 1e-7f ? engine::Vector3{dx / d, 0, dz / d} : SplitDirection(i, j);
                const float half = 0.5f * (reach - d);
                push[i] -= dir * half;
                push[j] += dir * half;
                any = true;
            });
            for (const Body& f : fixed) {
                const float dx = a.x - f.position.x, dz = a.z - f.position.z;
                const float reach = bodies[i].radius + f.radius;
                const float d2 = dx * dx + dz * dz;
                if (d2 >= reach * reach) continue;
                const float d = std::sqrt(d2);
                const engine::Vector3 dir = d > 1e-7f ? engine::Vector3{dx / d, 0, dz / d} : SplitDirection(i, bodies.size());
                push[i] += dir * (reach - d);
                any = true;
            }
        }
        if (!any) break;
        bool movedNow = false;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            if (push[i].x == 0 && push[i].z == 0) continue;
            const engine::Vector3 to = bodies[i].position + push[i];
            if (blocked(i, to)) continue;
            bodies[i].position = to;
            movedNow = true;
            if (!pushed[i]) ++moved;
            pushed[i] = 1;
        }
        // Every push refused: a further pass would find the same and refuse it again.
        if (!movedNow) break;
    }
    return moved;
}

}  // namespace Runtime
