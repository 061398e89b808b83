#pragma once
// Buckets flock members by their horizontal cell so that the crowding neighbours of every
// member are found by looking at the 3 x 3 cells around it instead of at the whole flock.
// A flock that stands within a bounded area (the usual case) is counting-sorted into a dense
// grid over its bounding box; one spread out far gets a hashed grid instead.
// The cell side is at least the search radius, so no neighbour is missed; candidates are
// tested with the full 3-D distance and come back in flock order, as a scan of the whole flock
// would list them. Buffers are kept between frames, so a steady flock does not allocate.
#include <algorithm>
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
        if (cellSize_ <= 0 || count_ == 0) return;
        const float r2 = radius * radius;
        const std::int32_t cx = CellCoord(center.x), cz = CellCoord(center.z);
        auto test = [&](int j) {
            if (j == self) return;
            const engine::Vector3 p = positionOf(j);
            const float ddx = p.x - center.x, ddy = p.y - center.y, ddz = p.z - center.z;
            if (ddx * ddx + ddy * ddy + ddz * ddz < r2) out.push_back(j);
        };
        if (dense_) {
            // Three rows of three neighbouring cells, each row one contiguous run.
            const std::int64_t x0 = std::max<std::int64_t>(std::int64_t{cx} - 1 - minX_, 0);
            const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{cx} + 1 - minX_, width_ - 1);
            if (x0 > x1) return;
            for (std::int64_t dz = -1; dz <= 1; ++dz) {
                const std::int64_t row = std::int64_t{cz} + dz - minZ_;
                if (row < 0 || row >= depth_) continue;
                const std::size_t base = static_cast<std::size_t>(row * width_);
                for (int k = cellStart_[base + static_cast<std::size_t>(x0)]; k < cellStart_[base + static_cast<std::size_t>(x1) + 1]; ++k)
                    test(order_[static_cast<std::size_t>(k)]);
            }
        } else {
            for (std::int32_t dz = -1; dz <= 1; ++dz) {
                for (std::int32_t dx = -1; dx <= 1; ++dx) {
                    const std::int32_t qx = cx + dx, qz = cz + dz;
                    for (int j = head_[Bucket(qx, qz)]; j >= 0; j = next_[j])
                        if (cellX_[j] == qx && cellZ_[j] == qz) test(j);
                }
            }
        }
        if (out.size() > 1) SortSmall(out);
    }

    float cellSize() const { return cellSize_; }

private:
    std::int32_t CellCoord(float v) const;
    std::size_t Bucket(std::int32_t x, std::int32_t z) const {
        const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32 | static_cast<std::uint32_t>(z);
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    static void SortSmall(std::vector<int>& v);

    float cellSize_ = 0;
    std::size_t count_ = 0;
    // Dense grid: cells of the bounding box in rows of `width_`, points sorted by cell.
    bool dense_ = false;
    std::int32_t minX_ = 0, minZ_ = 0;
    std::int64_t width_ = 0, depth_ = 0;
    std::vector<int> cellStart_;
    std::vector<int> order_;
    // Hashed grid: chains of points per bucket.
    float inverseCell_ = 0;
    int shift_ = 60;
    std::vector<int> head_;
    std::vector<int> next_;
    std::vector<std::int32_t> cellX_, cellZ_;
};

}  // namespace Runtime
