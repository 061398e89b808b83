/*
 * Keeps a slot table of proxies in step with one spatial grid per layer and answers overlap and
 * ray queries from those grids. A change of shape, layer or active state updates the grid entry,
 * the count of proxies in that layer's grid and the layer's change counter together, because
 * queries skip layers whose count is zero. Queries narrow down in stages: the grids yield
 * candidates, Accepts filters them by layer, trigger flag and owner, and the exact shape test
 * decides. Handles are slot indices that get reused, so one must not be kept after Remove.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine::physics {

int PhysicsWorld::Add(const Shape& shape, int layer, bool isTrigger, std::uint64_t order, void* user) {
    int id;
    // The slot freed last is reused first: after removing 4 and then 7, the next Add returns 7.
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<int>(proxies_.size());
        proxies_.emplace_back();
    }
    // Taken only after the table has grown, since emplace_back may move the proxies and leave an
    // earlier reference dangling.
    Proxy& p = proxies_[id];
    p = Proxy{};
    p.shape = shape;
    p.bounds = shape.Bounds();
    p.order = order;
    p.user = user;
    // Keeps the index within the 32 grids; layer 33 becomes 1.
    p.layer = layer & 31;
    p.isTrigger = isTrigger;
    p.live = true;
    p.finite = shape.IsFinite();
    // Comes after the fields are filled in, because SyncGrid reads the layer, bounds and flags to
    // place the proxy.
    SyncGrid(id);
    ++live_;
    return id;
}

// Compares where the proxy should be with where it is, then inserts, removes or moves it. A proxy
// that is unwanted and already out needs nothing.
void PhysicsWorld::SyncGrid(int proxy) {
    Proxy& p = proxies_[proxy];
    // Counted before the cases below, so reshaping a proxy that stays out of the grid raises the
    // counter too.
    ++layerChanges_[static_cast<std::size_t>(p.layer)];
    SpatialGrid& grid = GridOf(proxy);
    const bool want = InGridWanted(p), in = grid.Contains(proxy);
    if (want && !in) {
        grid.Insert(proxy, p.bounds);
        Count(p.layer, 1);
    } else if (!want && in) {
        grid.Remove(proxy);
        Count(p.layer, -1);
    } else if (in) {
        grid.Move(proxy, p.bounds);
    }
}

void PhysicsWorld::Remove(int proxy) {
    Proxy& p = proxies_[proxy];
    // Colliders remove their proxy once (Physics::Deactivate); a second removal would free the
    // slot twice.
    if (!ENGINE_ASSERT(p.live, "a proxy is removed once")) return;
    ++layerChanges_[static_cast<std::size_t>(p.layer)];
    if (GridOf(proxy).Contains(proxy)) {
        GridOf(proxy).Remove(proxy);
        Count(p.layer, -1);
    }
    // The reset puts the layer back to 0, so the grid removal above has to come first or GridOf
    // would look in the wrong grid.
    p = Proxy{};
    free_.push_back(proxy);
    --live_;
}

void PhysicsWorld::SetShape(int proxy, const Shape& shape) {
    Proxy& p = proxies_[proxy];
    p.shape = shape;
    p.bounds = shape.Bounds();
    p.finite = shape.IsFinite();
    SyncGrid(proxy);
}

void PhysicsWorld::SetLayer(int proxy, int layer) {
    Proxy& p = proxies_[proxy];
    // GridOf follows p.layer, so the proxy leaves its old grid before the layer changes and enters
    // the new one after.
    const bool inGrid = GridOf(proxy).Contains(proxy);
    if (inGrid) {
        GridOf(proxy).Remove(proxy);
        Count(p.layer, -1);
    }
    ++layerChanges_[static_cast<std::size_t>(p.layer)];
    p.layer = layer & 31;
    // Both layers count a change, as answers for the old one and the new one may differ now.
    ++layerChanges_[static_cast<std::size_t>(p.layer)];
    if (inGrid) {
        GridOf(proxy).Insert(proxy, p.bounds);
        Count(p.layer, 1);
    }
}

void PhysicsWorld::SetActive(int proxy, bool active) {
    Proxy& p = proxies_[proxy];
    if (!ENGINE_ASSERT(p.live, "only a live proxy is switched on or off")) return;
    // Remembered apart from the finite flag: a proxy switched on with a non-finite shape enters
    // the grid once SetShape makes it finite.
    p.wanted = active;
    SyncGrid(proxy);
}

void PhysicsWorld::Overlap(const Shape& query, std::uint32_t mask, bool includeTriggers, std::vector<int>& out) const {
    out.clear();
    if (!query.IsUsableQuery()) return;
    // Widened by the tolerance so the box test doesn't reject a shape that the touching rule still
    // counts as contact.
    const Aabb qb = query.Bounds().Expanded(kContactTolerance);
    ForEachLayer(mask, [&](const SpatialGrid& grid) {
        grid.Query(qb, [&](int id) {
            const Proxy& p = proxies_[id];
            if (Accepts(p, mask, includeTriggers) && qb.Overlaps(p.bounds) && Overlaps(query, p.shape))
                out.push_back(id);
        });
    });
    std::sort(out.begin(), out.end(), [&](int a, int b) { return proxies_[a].order < proxies_[b].order; });
}

std::uint64_t PhysicsWorld::ChangesOn(std::uint32_t mask) const {
    std::uint64_t sum = 0;
    // m &= m - 1 clears the lowest set bit, so mask 0b101 adds layers 0 and 2. Compare sums of the
    // same mask only.
    for (std::uint32_t m = mask; m != 0; m &= m - 1) sum += layerChanges_[static_cast<unsigned>(__builtin_ctz(m))];
    return sum;
}

bool PhysicsWorld::Any(const Shape& query, std::uint32_t mask, bool includeTriggers) const {
    // The grid walk has no early exit; a hit only skips the exact tests that would follow.
    bool found = false;
    if (!query.IsUsableQuery()) return false;
    const Aabb qb = query.Bounds().Expanded(kContactTolerance);
    ForEachLayer(mask, [&](const SpatialGrid& grid) {
        if (found) return;
        grid.Query(qb, [&](int id) {
            // Without this return a later miss would overwrite found with false.
            if (found) return;
            const Proxy& p = proxies_[id];
            found = Accepts(p, mask, includeTriggers) && qb.Overlaps(p.bounds) && Overlaps(query, p.shape);
        });
    });
    return found;
}

void PhysicsWorld::AnyEach(std::span<const Shape> queries, std::uint32_t mask, bool includeTriggers,
                           std::span<std::uint8_t> hits) const {
    Aabb all;
    bool any = false;
    for (std::size_t i = 0; i < queries.size(); ++i) {
        hits[i] = 0;
        if (!queries[i].IsUsableQuery()) continue;
        const Aabb qb = queries[i].Bounds().Expanded(kContactTolerance);
        // The first usable box replaces the default one, which would otherwise stretch the union.
        all = any ? Aabb::Union(all, qb) : qb;
        any = true;
    }
    if (!any) return;
    // A member buffer keeps its capacity between calls; as this const method writes to it, calls
    // on one world must not run at the same time.
    std::vector<int>& near = nearScratch_;
    near.clear();
    ForEachLayer(mask, [&](const SpatialGrid& grid) {
        grid.Query(all, [&](int id) {
            const Proxy& p = proxies_[id];
            if (Accepts(p, mask, includeTriggers) && all.Overlaps(p.bounds)) near.push_back(id);
        });
    });
    // Many colliders near the crowd (a wide level): the grid sorts them out better per query.
    constexpr std::size_t kNearLimit = 32;
    for (std::size_t i = 0; i < queries.size(); ++i) {
        const Shape& query = queries[i];
        if (!query.IsUsableQuery()) continue;
        // 32 gathered proxies are still scanned directly; from 33 on each query walks the grids
        // itself.
        if (near.size() > kNearLimit) {
            hits[i] = Any(query, mask, includeTriggers) ? 1 : 0;
            continue;
        }
        const Aabb qb = query.Bounds().Expanded(kContactTolerance);
        for (const int id : near) {
            const Proxy& p = proxies_[id];
            // Accepts already ran while gathering, so only the geometry is left to test.
            if (qb.Overlaps(p.bounds) && Overlaps(query, p.shape)) {
                hits[i] = 1;
                break;
            }
        }
    }
}

bool PhysicsWorld::Raycast(const Vec3d& origin, const Vec3d& dir, double maxDistance, std::uint32_t mask,
                           bool includeTriggers, WorldRayHit& hit) const {
    bool found = false;
    if (!IsFinite(origin) || !IsFinite(dir) || std::isnan(maxDistance)) return false;
    std::uint64_t bestOrder = 0;
    double bestT = maxDistance;
    // The nearest hit so far shortens the walk of the layers after it.
    ForEachLayer(mask, [&](const SpatialGrid& grid) {
        grid.RayQuery(origin, dir, bestT, [&](int id) {
            const Proxy& p = proxies_[id];
            ShapeRayHit h;
            if (Accepts(p, mask, includeTriggers) && RaycastShape(p.shape, origin, dir, bestT, h)) {
                // With a hit at 5 of order 7, another at 5 of order 3 replaces it, while one at 6
                // doesn't. The !found test lets a first hit at exactly maxDistance count.
                if (!found || h.distance < bestT || (h.distance == bestT && p.order < bestOrder)) {
                    found = true;
                    bestT = h.distance;
                    bestOrder = p.order;
                    hit = {id, h.distance, h.point, h.normal};
                }
            }
            return bestT;
        });
    });
    return found;
}

void PhysicsWorld::RaycastAll(const Vec3d& origin, const Vec3d& dir, double maxDistance, std::uint32_t mask,
                              bool includeTriggers, std::vector<WorldRayHit>& out) const {
    out.clear();
    if (!IsFinite(origin) || !IsFinite(dir) || std::isnan(maxDistance)) return;
    ForEachLayer(mask, [&](const SpatialGrid& grid) {
        grid.RayQuery(origin, dir, maxDistance, [&](int id) {
            const Proxy& p = proxies_[id];
            ShapeRayHit h;
            if (Accepts(p, mask, includeTriggers) && RaycastShape(p.shape, origin, dir, maxDistance, h))
                out.push_back({id, h.distance, h.point, h.normal});
            // The limit stays constant here, since farther hits are wanted too.
            return maxDistance;
        });
    });
    std::sort(out.begin(), out.end(), [&](const WorldRayHit& a, const WorldRayHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return proxies_[a.proxy].order < proxies_[b.proxy].order;
    });
}

}  // namespace engine::physics
