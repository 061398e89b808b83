/*
 * Supplies the non-template parts of the body correction: the parting direction for coincident
 * centres, the flat grid that Resolve walks through ForEachNear, and a brute-force overlap
 * measure. The grid is a counting sort on x and z over reused buffers, built once per Resolve call
 * before its passes. When BuildCells returns false, its tables must not be read and Resolve fills
 * the hashed grid instead.
 */
#include "game/crowd/BodySeparation.h"

#include <algorithm>
#include <cmath>

namespace Runtime {

// The remainder keeps the factor below 360, so the float angle stays precise at large indices;
// pair (1, 2) gives 7921 % 360 = 1, hence 2.4 radians.
engine::Vector3 BodySeparation::SplitDirection(std::size_t a, std::size_t b) {
    // The golden angle spreads the pairs of a pile evenly round the circle.
    const float angle = static_cast<float>((a * 7919 + b) % 360) * 2.39996323f;
    return {std::cos(angle), 0, std::sin(angle)};
}

bool BodySeparation::BuildCells(const std::vector<Body>& bodies, float side) {
    const std::size_t n = bodies.size();
    cellOf.assign(n, -1);
    const double inverse = 1.0 / side;
    std::int64_t loX = 0, hiX = -1, loZ = 0, hiZ = -1;
    bool first = true;
    for (std::size_t i = 0; i < n; ++i) {
        if (!(bodies[i].radius > 0)) continue;
        // The negated test below also rejects NaN, and its bound keeps width * depth within 64
        // bits.
        const double fx = std::floor(bodies[i].position.x * inverse), fz = std::floor(bodies[i].position.z * inverse);
        // Far-off or broken positions: the hashed grid copes with those.
        if (!(std::fabs(fx) < 1e9 && std::fabs(fz) < 1e9)) return false;
        const auto x = static_cast<std::int64_t>(fx), z = static_cast<std::int64_t>(fz);
        if (first) {
            loX = hiX = x;
            loZ = hiZ = z;
            first = false;
        }
        loX = std::min(loX, x), hiX = std::max(hiX, x), loZ = std::min(loZ, z), hiZ = std::max(hiZ, z);
    }
    minX = loX, minZ = loZ, width = hiX - loX + 1, depth = hiZ - loZ + 1;
    // With nobody taking part, one empty cell remains.
    if (first) width = depth = 1;
    const std::int64_t cells = width * depth;
    if (cells > 8 * static_cast<std::int64_t>(n) + 4096) return false;
    start.assign(static_cast<std::size_t>(cells) + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (!(bodies[i].radius > 0)) continue;
        const auto x = static_cast<std::int64_t>(std::floor(bodies[i].position.x * inverse)) - minX;
        const auto z = static_cast<std::int64_t>(std::floor(bodies[i].position.z * inverse)) - minZ;
        cellOf[i] = static_cast<std::int32_t>(z * width + x);
        // Counting one slot up makes the running sum yield each cell's first index: counts 2, 0, 1
        // become 0, 2, 2, 3.
        ++start[static_cast<std::size_t>(cellOf[i]) + 1];
    }
    for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    order.resize(static_cast<std::size_t>(start.back()));
    std::vector<int>& fill = scratchFill;
    // Placing bodies advances this copy, so start keeps the cell bounds.
    fill.assign(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < n; ++i)
        if (cellOf[i] >= 0) order[static_cast<std::size_t>(fill[static_cast<std::size_t>(cellOf[i])]++)] = static_cast<int>(i);
    return true;
}

float BodySeparation::WorstOverlap(const std::vector<Body>& bodies) {
    float worst = 0;
    for (std::size_t i = 0; i < bodies.size(); ++i)
        for (std::size_t j = i + 1; j < bodies.size(); ++j) {
            const float dx = bodies[j].position.x - bodies[i].position.x;
            const float dz = bodies[j].position.z - bodies[i].position.z;
            const float overlap = bodies[i].radius + bodies[j].radius - std::sqrt(dx * dx + dz * dz);
            const float smaller = std::min(bodies[i].radius, bodies[j].radius);
            // Radii 1 and 0.5 with centres 1.25 apart overlap by 0.25, giving 0.5.
            if (overlap > 0 && smaller > 0) worst = std::max(worst, overlap / smaller);
        }
    return worst;
}

}  // namespace Runtime
