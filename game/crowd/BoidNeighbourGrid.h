#pragma once
// Buckets flock members by their horizontal cell so that the crowding neighbours of every
// member are found by looking at the 3 x 3 cells around it instead of at the whole flock.
// A flock that stands within a bounded area (the usual case) is counting-sorted into a dense
// grid over its bounding box; one spread out far gets a hashed grid instead.
// The cell side is at least the search radius, so no neighbour is missed; candidates come in
// flock order, so the neighbours are listed as a scan of the whole flock would list them.
// Members of one cell share its candidate list, which is built once per Build without any
// sorting: a packed crowd costs no sort per member. Buffers are kept between frames, so a
// steady flock does not allocate.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Vector3.h"

namespace Runtime {

class BoidNeighbourGrid {
public:
    // Buckets the points by (x, z) in cells of the given side (> 0).
    void Build(const std::vector<engine::Vector3>& points, float cellSize);

    // The indices of the points bucketed in the 3 x 3 cells around the cell of `center`, in
    // ascending order: every point nearer to `center` than the cell side is among them (as it
    // stood at Build; horizontal moves since are not seen). Valid until the next Build or
    // Candidates call.
    std::span<const int> Candidates(const engine::Vector3& center);

    // Indices of the points nearer than `radius` (<= the cell side) to `center`, other than
    // `self`, in ascending order. `positionOf(j)` gives the current position of point j, so
    // height changes since Build are seen exactly.
    template <class PositionOf>
    void Query(const engine::Vector3& center, float radius, int self, PositionOf&& positionOf, std::vector<int>& out) {
        const std::span<const int> candidates = Candidates(center);
        out.resize(candidates.size());
        const float within = SquaredLimit(radius);
        std::size_t found = 0;
        // Written always and kept on a hit: neighbours and others interleave unpredictably.
        for (const int j : candidates) {
            const engine::Vector3 p = positionOf(j);
            const float ddx = p.x - center.x, ddy = p.y - center.y, ddz = p.z - center.z;
            out[found] = j;
            found += static_cast<std::size_t>((ddx * ddx + ddy * ddy + ddz * ddz <= within) & (j != self));
        }
        out.resize(found);
    }

    // The largest squared distance d with sqrt(d) < limit, so that `dx*dx + dy*dy + dz*dz <= it`
    // decides exactly as the distance comparison would (a square of the limit can be off by
    // an ulp either way). Negative when nothing is nearer than the limit.
    static float SquaredLimit(float limit);

    float cellSize() const { return cellSize_; }

private:
    std::int32_t CellCoord(float v) const;
    std::size_t Bucket(std::int32_t x, std::int32_t z) const {
        const std::uint64_t key =
            static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32 | static_cast<std::uint32_t>(z);
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    static constexpr int kMaxRuns = 9;
    // Appends the points of the 3 x 3 cells around cell (cx, cz) to `v`, cell by cell, each
    // cell's points ascending, and merges those runs into one ascending list.
    void Gather(std::int64_t cx, std::int64_t cz, std::vector<int>& v);
    // Merges the ascending runs of `v` ending at `ends` (offsets from `v`, ascending) into one
    // ascending list.
    void MergeRuns(int* v, std::size_t* ends, int runs);

    float cellSize_ = 0;
    std::size_t count_ = 0;
    // Dense grid: cells of the bounding box in rows of `width_`, points sorted by cell.
    bool dense_ = false;
    std::int32_t minX_ = 0, minZ_ = 0;
    std::int64_t width_ = 0, depth_ = 0;
    std::vector<int> cellStart_;
    std::vector<int> order_;
    // Per dense cell, where the candidates of an occupied one lie in `windows_`.
    std::vector<int> windowStart_;
    std::vector<int> windows_;
    // Hashed grid: chains of points per bucket.
    float inverseCell_ = 0;
    int shift_ = 60;
    std::vector<int> head_;
    std::vector<int> next_;
    std::vector<std::int32_t> cellX_, cellZ_;
    // Candidates of a point outside the dense grid or of a hashed grid, and merge space.
    std::vector<int> loose_;
    std::vector<int> merged_;
};

}  // namespace Runtime
