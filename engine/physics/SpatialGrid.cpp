/*
 * Keeps the cell lists that the queries read up to date. A box becomes a range of cells on x and
 * z, its height ignored, and the id goes either into each cell of that range or into the sorted
 * large_ list. Unlink finds the id again through the range and large flag stored in its entry, so
 * a linked entry must be unlinked before its range changes.
 */
#include "engine/physics/SpatialGrid.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

int SpatialGrid::CellIndex(double v) const {
    // Floor rather than truncation keeps cells equally wide across zero: with cell size 0.125,
    // -0.05 scales to -0.4 and lands in cell -1, not 0.
    const double c = std::floor(v * inv_);
    if (std::isnan(c)) return 0;
    return static_cast<int>(std::clamp(c, -kCellLimit, kCellLimit));
}

SpatialGrid::Range SpatialGrid::RangeOf(const Aabb& b) const {
    return {CellIndex(b.min.x), CellIndex(b.min.z), CellIndex(b.max.x), CellIndex(b.max.z)};
}

std::uint32_t SpatialGrid::NextStamp() const {
    if (seen_.size() < entries_.size()) seen_.resize(entries_.size(), 0);
    // When the counter wraps to 0, old marks could match new stamps, so all are cleared and
    // counting restarts at 1; 0 stays the mark for never seen.
    if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        stamp_ = 1;
    }
    return stamp_;
}

void SpatialGrid::Link(int id) {
    Entry& e = entries_[id];
    const Range& r = e.range;
    // Counted in 64 bits, since clamped indices can span about two billion cells per axis.
    const std::int64_t cells = (std::int64_t{r.x1} - r.x0 + 1) * (std::int64_t{r.z1} - r.z0 + 1);
    // Beyond the cell limit indices clamp, so such colliders are checked by every query instead.
    const bool clamped = std::abs(r.x0) >= kCellLimit || std::abs(r.x1) >= kCellLimit || std::abs(r.z0) >= kCellLimit ||
                         std::abs(r.z1) >= kCellLimit;
    e.large = cells > kLargeCells || clamped;
    if (e.large) {
        large_.insert(std::lower_bound(large_.begin(), large_.end(), id), id);
        return;
    }
    for (int z = r.z0; z <= r.z1; ++z)
        for (int x = r.x0; x <= r.x1; ++x) cells_[Key(x, z)].push_back(id);
    // A maximum below the minimum means no cell was used yet, so the first range replaces the
    // bounds instead of being merged with them.
    if (cellMax_[0] < cellMin_[0]) {
        cellMin_[0] = r.x0;
        cellMin_[1] = r.z0;
        cellMax_[0] = r.x1;
        cellMax_[1] = r.z1;
        return;
    }
    cellMin_[0] = std::min(cellMin_[0], r.x0);
    cellMin_[1] = std::min(cellMin_[1], r.z0);
    cellMax_[0] = std::max(cellMax_[0], r.x1);
    cellMax_[1] = std::max(cellMax_[1], r.z1);
}

void SpatialGrid::Unlink(int id) {
    Entry& e = entries_[id];
    if (e.large) {
        large_.erase(std::lower_bound(large_.begin(), large_.end(), id));
        return;
    }
    const Range& r = e.range;
    for (int z = r.z0; z <= r.z1; ++z)
        for (int x = r.x0; x <= r.x1; ++x) {
            const auto it = cells_.find(Key(x, z));
            auto& v = it->second;
            const auto pos = std::find(v.begin(), v.end(), id);
            *pos = v.back();
            v.pop_back();
            // An emptied cell stays, with its capacity, for the next body that walks in.
        }
}

void SpatialGrid::Insert(int id, const Aabb& box) {
    if (id >= static_cast<int>(entries_.size())) entries_.resize(id + 1);
    if (entries_[id].in) Unlink(id);
    entries_[id].range = RangeOf(box);
    entries_[id].in = true;
    Link(id);
}

void SpatialGrid::Remove(int id) {
    if (!Contains(id)) return;
    Unlink(id);
    entries_[id].in = false;
}

void SpatialGrid::Move(int id, const Aabb& box) {
    const Range r = RangeOf(box);
    if (!Contains(id)) {
        Insert(id, box);
        return;
    }
    // Moving within the same cells leaves the lists untouched.
    if (entries_[id].range == r) return;
    Unlink(id);
    entries_[id].range = r;
    Link(id);
}

}  // namespace engine::physics
