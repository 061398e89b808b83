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
    std::size_t buckets = 16;
    while (buckets < n * 2) buckets <<= 1;
    mask_ = static_cast<std::uint32_t>(buckets - 1);
    head_.assign(buckets, -1);
    next_.resize(n);
    cellX_.resize(n);
    cellZ_.resize(n);
    // Inserted from the back so every chain runs in ascending index order.
    for (std::size_t k = n; k-- > 0;) {
        const std::int32_t x = CellCoord(points[k].x), z = CellCoord(points[k].z);
        cellX_[k] = x;
        cellZ_[k] = z;
        const std::size_t b = Bucket(x, z);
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
