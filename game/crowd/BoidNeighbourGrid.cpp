#include "game/crowd/BoidNeighbourGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Runtime {

std::int32_t BoidNeighbourGrid::CellCoord(float v) const {
    // Far-off or broken coordinates clamp into the outermost cells rather than overflow.
    const double c = std::floor(static_cast<double>(v) * inverseCell_);
    constexpr double lo = std::numeric_limits<std::int32_t>::min() / 2, hi = std::numeric_limits<std::int32_t>::max() / 2;
    if (!(c > lo)) return static_cast<std::int32_t>(lo);
    if (c > hi) return static_cast<std::int32_t>(hi);
    return static_cast<std::int32_t>(c);
}

void BoidNeighbourGrid::Build(const std::vector<engine::Vector3>& points, float cellSize) {
    cellSize_ = cellSize > 0 ? cellSize : 0;
    inverseCell_ = cellSize_ > 0 ? 1.0f / cellSize_ : 0;
    const std::size_t n = points.size();
    count_ = n;
    cellX_.resize(n);
    cellZ_.resize(n);
    std::int32_t minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::int32_t x = CellCoord(points[k].x), z = CellCoord(points[k].z);
        cellX_[k] = x;
        cellZ_[k] = z;
        if (k == 0) {
            minX = maxX = x;
            minZ = maxZ = z;
        } else {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minZ = std::min(minZ, z);
            maxZ = std::max(maxZ, z);
        }
    }
    if (n == 0) return;

    const std::int64_t width = std::int64_t{maxX} - minX + 1, depth = std::int64_t{maxZ} - minZ + 1;
    const std::int64_t cells = width * depth;
    dense_ = cells <= std::max<std::int64_t>(8 * static_cast<std::int64_t>(n), 1 << 16);
    if (dense_) {
        minX_ = minX;
        minZ_ = minZ;
        width_ = width;
        depth_ = depth;
        cellStart_.assign(static_cast<std::size_t>(cells) + 1, 0);
        for (std::size_t k = 0; k < n; ++k)
            ++cellStart_[static_cast<std::size_t>((cellZ_[k] - minZ) * width + (cellX_[k] - minX)) + 1];
        for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
        order_.resize(n);
        // Filled in ascending index order, so each cell lists its points in flock order.
        std::vector<int>& cursor = next_;
        cursor.assign(cellStart_.begin(), cellStart_.end() - 1);
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t c = static_cast<std::size_t>((cellZ_[k] - minZ) * width + (cellX_[k] - minX));
            order_[static_cast<std::size_t>(cursor[c]++)] = static_cast<int>(k);
        }
        return;
    }

    std::size_t buckets = 16;
    int bits = 4;
    while (buckets < n * 2) {
        buckets <<= 1;
        ++bits;
    }
    shift_ = 64 - bits;
    head_.assign(buckets, -1);
    next_.resize(n);
    // Inserted from the back so every chain runs in ascending index order.
    for (std::size_t k = n; k-- > 0;) {
        const std::size_t b = Bucket(cellX_[k], cellZ_[k]);
        next_[k] = head_[b];
        head_[b] = static_cast<int>(k);
    }
}

void BoidNeighbourGrid::SortSmall(std::vector<int>& v) {
    // Nine short ascending runs: insertion sort beats a general sort at these sizes.
    if (v.size() > 48) {
        std::sort(v.begin(), v.end());
        return;
    }
    for (std::size_t i = 1; i < v.size(); ++i) {
        int key = v[i];
        std::size_t j = i;
        while (j > 0 && v[j - 1] > key) {
            v[j] = v[j - 1];
            --j;
        }
        v[j] = key;
    }
}

}  // namespace Runtime
