/*
 * Sorts flock positions into horizontal cells and answers which points lie in the 3 x 3 cells
 * around a place. Build has to come before Candidates: it picks the dense or the hashed layout and
 * fills the tables that Candidates reads. Candidates returns a ready list for an occupied dense
 * cell and otherwise falls back to Gather, whose per-cell runs MergeRuns puts in ascending order.
 * SquaredLimit stands apart and needs no Build.
 */
#include "game/crowd/BoidNeighbourGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Runtime {

// Floors instead of truncating, so cells stay equally wide across zero: with side 2, -0.5 gives
// cell -1 and 0.5 gives cell 0.
std::int32_t BoidNeighbourGrid::CellCoord(float v) const {
    // Far-off or broken coordinates clamp into the outermost cells rather than overflow.
    const double c = std::floor(static_cast<double>(v) * inverseCell_);
    // Half the int32 range leaves room for the cells one step further out, which Gather casts back
    // to int32.
    constexpr double lo = std::numeric_limits<std::int32_t>::min() / 2,
                     hi = std::numeric_limits<std::int32_t>::max() / 2;
    // Negated so that NaN, which fails the comparison, lands in the lowest cell too.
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
    // An empty flock leaves the tables of the previous Build in place; a count_ of 0 keeps
    // Candidates from reading them.
    if (n == 0) return;

    const std::int64_t width = std::int64_t{maxX} - minX + 1, depth = std::int64_t{maxZ} - minZ + 1;
    const std::int64_t cells = width * depth;
    // The dense tables cost memory and time even for empty cells, so they are capped at 65536
    // cells or 8 per point, whichever is larger: 20 points spread over 300 x 300 cells (90000) get
    // the hashed layout.
    dense_ = cells <= std::max<std::int64_t>(8 * static_cast<std::int64_t>(n), 1 << 16);
    if (dense_) {
        minX_ = minX;
        minZ_ = minZ;
        width_ = width;
        depth_ = depth;
        // Counts go in one slot late, so the running sum turns them into start offsets: cells
        // holding 2, 0 and 3 points give 0, 2, 2, 5.
        cellStart_.assign(static_cast<std::size_t>(cells) + 1, 0);
        for (std::size_t k = 0; k < n; ++k)
            ++cellStart_[static_cast<std::size_t>((cellZ_[k] - minZ) * width + (cellX_[k] - minX)) + 1];
        for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
        order_.resize(n);
        // Filled in ascending index order, so each cell lists its points in flock order.
        std::vector<int>& cursor = next_;
        // Holds the next free slot per cell; a copy is advanced because count and Gather still
        // need cellStart_ intact. The hashed layout's next_ can serve as the buffer, since a Build
        // fills one layout only.
        cursor.assign(cellStart_.begin(), cellStart_.end() - 1);
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t c = static_cast<std::size_t>((cellZ_[k] - minZ) * width + (cellX_[k] - minX));
            order_[static_cast<std::size_t>(cursor[c]++)] = static_cast<int>(k);
        }
        // Every occupied cell lists the points of the 3 x 3 cells around it: the points are
        // dealt out in ascending order to the cells around their own, so each list ascends.
        auto count = [&](std::size_t c) { return cellStart_[c + 1] - cellStart_[c]; };
        // Empty cells keep size 0, which tells Candidates to gather on demand.
        windowStart_.assign(static_cast<std::size_t>(cells) + 1, 0);
        for (std::int64_t z = 0; z < depth; ++z)
            for (std::int64_t x = 0; x < width; ++x) {
                const std::size_t c = static_cast<std::size_t>(z * width + x);
                if (count(c) == 0) continue;
                int size = 0;
                for (std::int64_t qz = std::max<std::int64_t>(z - 1, 0); qz <= std::min(z + 1, depth - 1); ++qz)
                    for (std::int64_t qx = std::max<std::int64_t>(x - 1, 0); qx <= std::min(x + 1, width - 1); ++qx)
                        size += count(static_cast<std::size_t>(qz * width + qx));
                windowStart_[c + 1] = size;
            }
        for (std::size_t c = 1; c < windowStart_.size(); ++c) windowStart_[c] += windowStart_[c - 1];
        windows_.resize(static_cast<std::size_t>(windowStart_.back()));
        cursor.assign(windowStart_.begin(), windowStart_.end() - 1);
        // Being neighbours is mutual, so dealing each point to the occupied cells around it fills
        // exactly the slots counted above.
        for (std::size_t k = 0; k < n; ++k) {
            const std::int64_t x = cellX_[k] - minX, z = cellZ_[k] - minZ;
            for (std::int64_t qz = std::max<std::int64_t>(z - 1, 0); qz <= std::min(z + 1, depth - 1); ++qz)
                for (std::int64_t qx = std::max<std::int64_t>(x - 1, 0); qx <= std::min(x + 1, width - 1); ++qx) {
                    const std::size_t c = static_cast<std::size_t>(qz * width + qx);
                    if (count(c) != 0) windows_[static_cast<std::size_t>(cursor[c]++)] = static_cast<int>(k);
                }
        }
        return;
    }

    // A power of two at least twice the point count, so the top bits of the hash index it
    // directly: 20 points give 64 buckets, 6 bits and a shift of 58.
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

float BoidNeighbourGrid::SquaredLimit(float limit) {
    // Zero, negative and NaN limits give -1, which no squared distance can reach.
    if (!(limit > 0)) return -1;
    constexpr float kMax = std::numeric_limits<float>::max();
    // For a limit of 2 the square 4 is rejected, as its root is not below 2, and the result is the
    // float just under 4. The cap keeps an overflowing square finite.
    float t = std::min(limit * limit, kMax);
    // The square lies within a few ulps of the bound: step down below it, then up to it.
    while (t > 0 && !(std::sqrt(t) < limit)) t = std::nextafter(t, 0.0f);
    while (t < kMax) {
        const float up = std::nextafter(t, kMax);
        if (!(std::sqrt(up) < limit)) break;
        t = up;
    }
    return t;
}

std::span<const int> BoidNeighbourGrid::Candidates(const engine::Vector3& center) {
    if (cellSize_ <= 0 || count_ == 0) return {};
    const std::int64_t cx = CellCoord(center.x), cz = CellCoord(center.z);
    if (dense_ && cx >= minX_ && cz >= minZ_ && cx - minX_ < width_ && cz - minZ_ < depth_) {
        const std::size_t cell = static_cast<std::size_t>((cz - minZ_) * width_ + (cx - minX_));
        const int begin = windowStart_[cell], end = windowStart_[cell + 1];
        // An occupied cell's list holds at least its own points.
        if (begin < end) return {windows_.data() + begin, static_cast<std::size_t>(end - begin)};
    }
    loose_.clear();
    Gather(cx, cz, loose_);
    return loose_;
}

void BoidNeighbourGrid::Gather(std::int64_t cx, std::int64_t cz, std::vector<int>& v) {
    const std::size_t begin = v.size();
    std::size_t ends[kMaxRuns];
    int runs = 0;
    for (std::int64_t qz = cz - 1; qz <= cz + 1; ++qz) {
        for (std::int64_t qx = cx - 1; qx <= cx + 1; ++qx) {
            if (dense_) {
                if (qx < minX_ || qz < minZ_ || qx - minX_ >= width_ || qz - minZ_ >= depth_) continue;
                const std::size_t c = static_cast<std::size_t>((qz - minZ_) * width_ + (qx - minX_));
                v.insert(v.end(), order_.begin() + cellStart_[c], order_.begin() + cellStart_[c + 1]);
            } else {
                const auto x = static_cast<std::int32_t>(qx), z = static_cast<std::int32_t>(qz);
                // Different cells can share a bucket, so the chain is filtered by exact cell.
                for (int k = head_[Bucket(x, z)]; k >= 0; k = next_[static_cast<std::size_t>(k)])
                    if (cellX_[static_cast<std::size_t>(k)] == x && cellZ_[static_cast<std::size_t>(k)] == z)
                        v.push_back(k);
            }
            // Only a cell that added points closes a run: cells giving 2, 0 and 3 points leave
            // ends at 2 and 5.
            if (v.size() - begin > (runs == 0 ? 0 : ends[runs - 1])) ends[runs++] = v.size() - begin;
        }
    }
    if (runs > 1) MergeRuns(v.data() + begin, ends, runs);
}

void BoidNeighbourGrid::MergeRuns(int* v, std::size_t* ends, int runs) {
    // Pairs of neighbouring runs merge pass by pass, between `v` and a kept buffer: at most
    // four passes for nine runs.
    const std::size_t size = ends[runs - 1];
    if (merged_.size() < size) merged_.resize(size);
    int* from = v;
    int* to = merged_.data();
    while (runs > 1) {
        int kept = 0;
        std::size_t begin = 0;
        for (int r = 0; r < runs; r += 2) {
            const std::size_t mid = ends[r];
            // A run without a partner has mid equal to end, so the merge just copies it across:
            // ends 2, 5, 6 become 5, 6 and then 6.
            const std::size_t end = r + 1 < runs ? ends[r + 1] : mid;
            std::merge(from + begin, from + mid, from + mid, from + end, to + begin);
            ends[kept++] = end;
            begin = end;
        }
        runs = kept;
        std::swap(from, to);
    }
    // After an odd number of passes the result sits in merged_ and has to go back to the caller's
    // buffer.
    if (from != v) std::copy(from, from + size, v);
}

}  // namespace Runtime
