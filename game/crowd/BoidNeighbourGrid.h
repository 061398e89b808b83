#pragma once
// Buckets flock members by their horizontal cell so that the crowding neighbours of every
// member are found by looking at the 3 x 3 cells around it instead of at the whole flock.
// The cell side is at least the search radius, so no neighbour is missed; candidates are
// tested with the full 3-D distance and come back in flock order, as a scan of the whole flock
// would list them. Buffers are kept between frames, so a steady flock does not allocate.
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"

namespace Runtime {

class BoidNeighbourGrid {
public:
    // Buckets the points by (x, z) in cells of the given side (> 0).
    void Build(const std::vector<engine::Vector3>& points, float cellSize);

    // Indices of the points nearer than `radius` (<= the cell side) to `center`, other than
    // `self`, in ascending order. `positionOf(j)` gives the current position of point j, so
    // height changes since Build are seen exactly; horizontal moves since Build are not.
    template <class PositionOf>
    void Query(const engine::Vector3& center, float radius, int self, PositionOf&& positionOf, std::vector<int>& out) {
        out.clear();
        if (cellSize_ <= 0 || head_.empty()) return;
        const float r2 = radius * radius;
        const std::int32_t cx = CellCoord(center.x), cz = CellCoord(center.z);
        for (std::int32_t dz = -1; dz <= 1; ++dz) {
            for (std::int32_t dx = -1; dx <= 1; ++dx) {
                const std::int32_t qx = cx + dx, qz = cz + dz;
                for (int j = head_[Bucket(qx, qz)]; j >= 0; j = next_[j]) {
                    if (cellX_[j] != qx || cellZ_[j] != qz || j == self) continue;
                    const engine::Vector3 p = positionOf(j);
                    const float ddx = p.x - center.x, ddy = p.y - center.y, ddz = p.z - center.z;
                    if (ddx * ddx + ddy * ddy + ddz * ddz < r2) out.push_back(j);
                }
            }
        }
        if (out.size() > 1) SortSmall(out);
    }

    float cellSize() const { return cellSize_; }

private:
    std::int32_t CellCoord(float v) const;
    std::size_t Bucket(std::int32_t x, std::int32_t z) const {
        std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(z) * 19349663u;
        return h & mask_;
    }
    static void SortSmall(std::vector<int>& v);

    float cellSize_ = 0;
    float inverseCell_ = 0;
    std::uint32_t mask_ = 0;
    std::vector<int> head_;
    std::vector<int> next_;
    std::vector<std::int32_t> cellX_, cellZ_;
};

}  // namespace Runtime
