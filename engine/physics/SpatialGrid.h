#pragma once
// Broad phase: a uniform grid over the ground plane (x, z), hashed so that it needs no
// bounds. The game's colliders are a few hundredths of a unit across, so each sits in one to
// four cells and a query visits about two; colliders wider than a few cells (ground slabs,
// buildings) live in a short list of their own instead of filling hundreds of cells.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/physics/Shapes.h"

namespace engine::physics {

class SpatialGrid {
public:
    explicit SpatialGrid(double cellSize = 0.125) : cell_(cellSize), inv_(1 / cellSize) {}

    void Insert(int id, const Aabb& box);
    void Remove(int id);
    void Move(int id, const Aabb& box);
    bool Contains(int id) const { return id < static_cast<int>(entries_.size()) && entries_[id].in; }

    // Calls fn(id) once for every id whose cells meet the box (a superset of the overlaps).
    template <class Fn>
    void Query(const Aabb& box, Fn&& fn) const {
        const std::uint32_t stamp = NextStamp();
        for (int id : large_) fn(id);
        const Range r = RangeOf(box);
        const std::int64_t cells = (std::int64_t{r.x1} - r.x0 + 1) * (std::int64_t{r.z1} - r.z0 + 1);
        if (cells > static_cast<std::int64_t>(cells_.size())) {
            // A query wider than the cells ever used walks those instead.
            for (const auto& [key, ids] : cells_) {
                const int x = static_cast<int>(static_cast<std::uint32_t>(key >> 32));
                const int z = static_cast<int>(static_cast<std::uint32_t>(key));
                if (x < r.x0 || x > r.x1 || z < r.z0 || z > r.z1) continue;
                for (int id : ids) {
                    if (seen_[id] == stamp) continue;
                    seen_[id] = stamp;
                    fn(id);
                }
            }
            return;
        }
        for (int z = r.z0; z <= r.z1; ++z)
            for (int x = r.x0; x <= r.x1; ++x) {
                const auto it = cells_.find(Key(x, z));
                if (it == cells_.end()) continue;
                for (int id : it->second) {
                    if (seen_[id] == stamp) continue;
                    seen_[id] = stamp;
                    fn(id);
                }
            }
    }

    // Calls fn(id) for ids along the ray's cells in order of distance; fn returns the new
    // maximum distance, so traversal stops once a hit is nearer than the next cell.
    template <class Fn>
    void RayQuery(const Vec3d& o, const Vec3d& d, double maxT, Fn&& fn) const {
        const std::uint32_t stamp = NextStamp();
        for (int id : large_) maxT = fn(id);
        if (cells_.empty()) return;
        // Clip the ray to the occupied cells so that an unlimited ray ends.
        double t0 = 0, t1 = maxT;
        const double lo[2] = {cellMin_[0] * cell_, cellMin_[1] * cell_};
        const double hi[2] = {(cellMax_[0] + 1) * cell_, (cellMax_[1] + 1) * cell_};
        const double oc[2] = {o.x, o.z}, dc[2] = {d.x, d.z};
        for (int a = 0; a < 2; ++a) {
            if (dc[a] == 0) {
                if (oc[a] < lo[a] || oc[a] > hi[a]) return;
                continue;
            }
            double ta = (lo[a] - oc[a]) / dc[a], tb = (hi[a] - oc[a]) / dc[a];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
        }
        if (t0 > t1) return;
        const double walk = (std::abs(d.x) + std::abs(d.z)) * (t1 - t0) * inv_ + 2;
        if (walk > static_cast<double>(cells_.size())) {
            // A walk longer than the cells ever used visits those instead, nearest first.
            RayQuerySparse(o, d, t0, t1, maxT, stamp, fn);
            return;
        }
        // The walk runs from the entry point, so that distances stay small next to the step even
        // when the origin lies far out (t0 of 1e16 would not move by a cell's step), and it ends
        // once it leaves the occupied cells, which bounds it for every finite input.
        const double px = o.x + d.x * t0, pz = o.z + d.z * t0;
        int cx = std::clamp(CellIndex(px), cellMin_[0], cellMax_[0]);
        int cz = std::clamp(CellIndex(pz), cellMin_[1], cellMax_[1]);
        const int stepX = d.x > 0 ? 1 : -1, stepZ = d.z > 0 ? 1 : -1;
        const double inf = std::numeric_limits<double>::infinity();
        auto nextBoundary = [&](int c, double pa, double da, int step) {
            if (da == 0) return inf;
            const double edge = (static_cast<double>(c) + (step > 0 ? 1 : 0)) * cell_;
            return std::max(0.0, (edge - pa) / da);
        };
        double tx = nextBoundary(cx, px, d.x, stepX), tz = nextBoundary(cz, pz, d.z, stepZ);
        const double dtx = d.x != 0 ? cell_ / std::abs(d.x) : inf, dtz = d.z != 0 ? cell_ / std::abs(d.z) : inf;
        double s = 0;  // distance past t0
        // Hits inside a cell may lie beyond its exit (tall or overhanging colliders), so a cell
        // is visited while its entry distance is within the best hit so far.
        while (s <= std::min(maxT, t1) - t0) {
            VisitCell(Key(cx, cz), stamp, maxT, fn);
            if (tx < tz) {
                s = tx;
                tx += dtx;
                cx += stepX;
            } else {
                s = tz;
                tz += dtz;
                cz += stepZ;
            }
            if (s == inf || cx < cellMin_[0] || cx > cellMax_[0] || cz < cellMin_[1] || cz > cellMax_[1]) break;
        }
    }

private:
    struct Range {
        int x0, z0, x1, z1;
        bool operator==(const Range&) const = default;
    };
    struct Entry {
        Range range{};
        bool in = false, large = false;
    };
    static constexpr int kLargeCells = 16;
    static constexpr double kCellLimit = 1e9;

    template <class Fn>
    void VisitCell(std::uint64_t key, std::uint32_t stamp, double& maxT, Fn& fn) const {
        const auto it = cells_.find(key);
        if (it == cells_.end()) return;
        for (int id : it->second) {
            if (seen_[id] == stamp) continue;
            seen_[id] = stamp;
            maxT = fn(id);
        }
    }

    template <class Fn>
    void RayQuerySparse(const Vec3d& o, const Vec3d& d, double t0, double t1, double& maxT, std::uint32_t stamp,
                        Fn& fn) const {
        auto& order = sparseScratch_;
        order.clear();
        const double oc[2] = {o.x, o.z}, dc[2] = {d.x, d.z};
        for (const auto& entry : cells_) {
            if (entry.second.empty()) continue;
            const int cell[2] = {static_cast<int>(static_cast<std::uint32_t>(entry.first >> 32)),
                                 static_cast<int>(static_cast<std::uint32_t>(entry.first))};
            double enter = t0, exit = t1;
            for (int a = 0; a < 2 && enter <= exit; ++a) {
                const double lo = cell[a] * cell_, hi = (cell[a] + 1) * cell_;
                if (dc[a] == 0) {
                    if (oc[a] < lo || oc[a] > hi) enter = exit + 1;
                    continue;
                }
                double ta = (lo - oc[a]) / dc[a], tb = (hi - oc[a]) / dc[a];
                if (ta > tb) std::swap(ta, tb);
                enter = std::max(enter, ta);
                exit = std::min(exit, tb);
            }
            if (enter <= exit) order.push_back({enter, entry.first});
        }
        std::sort(order.begin(), order.end());
        for (const auto& [enter, key] : order) {
            if (enter > maxT) break;
            VisitCell(key, stamp, maxT, fn);
        }
    }

    static std::uint64_t Key(int x, int z) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(z);
    }
    int CellIndex(double v) const;
    Range RangeOf(const Aabb& b) const;
    void Link(int id);
    void Unlink(int id);
    std::uint32_t NextStamp() const;

    double cell_, inv_;
    std::vector<Entry> entries_;
    std::vector<int> large_;
    std::unordered_map<std::uint64_t, std::vector<int>> cells_;
    int cellMin_[2] = {0, 0}, cellMax_[2] = {-1, -1};  // bounds of every cell ever used
    mutable std::vector<std::uint32_t> seen_;
    mutable std::vector<std::pair<double, std::uint64_t>> sparseScratch_;
    mutable std::uint32_t stamp_ = 0;
};

}  // namespace engine::physics
