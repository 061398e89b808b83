#pragma once
// The collision world without any scene objects: proxies with a world shape, a layer, a
// trigger flag and a creation order, kept in a uniform grid. The engine's colliders
// feed it; tools and benchmarks may use it directly.
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/physics/SpatialGrid.h"

namespace engine::physics {

struct WorldRayHit {
    int proxy = -1;
    double distance = 0;
    Vec3d point;
    Vec3d normal;
};

class PhysicsWorld {
public:
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();

    // Lets the owner of the proxies answer their layer and whether they may take part at the
    // moment of a query (scene objects change layer or die without telling the world).
    using LayerSource = int (*)(const void* user);
    using UsableSource = bool (*)(const void* user);
    void SetSources(LayerSource layer, UsableSource usable) {
        layerSource_ = layer;
        usableSource_ = usable;
    }

    // Adds a proxy; `order` sorts query results (the collider's creation order). The proxy
    // starts active. Returns its handle.
    int Add(const Shape& shape, int layer, bool isTrigger, std::uint64_t order, void* user = nullptr);
    void Remove(int proxy);
    // A shape with a non-finite placement keeps its proxy out of the grid until it is finite again.
    void SetShape(int proxy, const Shape& shape);
    void SetLayer(int proxy, int layer);
    void SetTrigger(int proxy, bool isTrigger) { proxies_[proxy].isTrigger = isTrigger; }
    // Inactive proxies leave the grid and take part in nothing.
    void SetActive(int proxy, bool active);

    const Shape& shape(int proxy) const { return proxies_[proxy].shape; }
    void* user(int proxy) const { return proxies_[proxy].user; }
    bool isTrigger(int proxy) const { return proxies_[proxy].isTrigger; }
    bool active(int proxy) const { return GridOf(proxy).Contains(proxy); }
    bool finite(int proxy) const { return proxies_[proxy].finite; }
    int layer(int proxy) const { return proxies_[proxy].layer; }
    int count() const { return live_; }

    // Queries with a non-finite shape, origin or direction find nothing.
    // Proxies on `layerMask` overlapping `query`, in creation order.
    void Overlap(const Shape& query, std::uint32_t layerMask, bool includeTriggers, std::vector<int>& out) const;
    bool Any(const Shape& query, std::uint32_t layerMask, bool includeTriggers) const;
    // Any() for many queries of one mask at once (a crowd's probes), hits[i] for queries[i]: the
    // proxies near any of them are gathered by one walk of the grids, then each query is tested
    // against those. Answers as Any() gives them one by one.
    // Rises whenever a proxy on one of the mask's layers is added, removed, reshaped, moved,
    // switched on or off or moved to another layer: answers found for these layers still hold
    // while it stays the same.
    std::uint64_t ChangesOn(std::uint32_t layerMask) const;
    void AnyEach(std::span<const Shape> queries, std::uint32_t layerMask, bool includeTriggers,
                 std::span<std::uint8_t> hits) const;
    // Nearest hit along origin + t * dir (dir of unit length); ties go to the older proxy.
    bool Raycast(const Vec3d& origin, const Vec3d& dir, double maxDistance, std::uint32_t layerMask,
                 bool includeTriggers, WorldRayHit& hit) const;
    // Every hit along the ray, nearest first.
    void RaycastAll(const Vec3d& origin, const Vec3d& dir, double maxDistance, std::uint32_t layerMask,
                    bool includeTriggers, std::vector<WorldRayHit>& out) const;

private:
    struct Proxy {
        Shape shape;
        Aabb bounds;
        std::uint64_t order = 0;
        void* user = nullptr;
        int layer = 0;
        bool isTrigger = false;
        bool live = false;
        bool wanted = true;  // active as far as its owner is concerned
        bool finite = true;
    };
    bool InGridWanted(const Proxy& p) const { return p.live && p.wanted && p.finite; }
    void SyncGrid(int proxy);

    bool Accepts(const Proxy& p, std::uint32_t mask, bool includeTriggers) const {
        const int layer = layerSource_ ? (layerSource_(p.user) & 31) : p.layer;
        return (mask >> layer & 1u) != 0 && (includeTriggers || !p.isTrigger) &&
               (!usableSource_ || usableSource_(p.user));
    }
    LayerSource layerSource_ = nullptr;
    UsableSource usableSource_ = nullptr;

    std::vector<Proxy> proxies_;
    std::vector<int> free_;
    // One grid per layer: a query walks only the layers of its mask, so a crowd on its own layer
    // costs nothing to a ground probe.
    std::array<SpatialGrid, 32> grids_;
    const SpatialGrid& GridOf(int proxy) const { return grids_[proxies_[proxy].layer]; }
    SpatialGrid& GridOf(int proxy) { return grids_[proxies_[proxy].layer]; }
    std::array<int, 32> layerCounts_{};  // proxies in each layer's grid
    std::uint32_t occupied_ = 0;         // layers whose grid holds any
    void Count(int layer, int delta) {
        layerCounts_[layer] += delta;
        if (layerCounts_[layer] > 0)
            occupied_ |= 1u << layer;
        else
            occupied_ &= ~(1u << layer);
    }
    template <class Fn>
    void ForEachLayer(std::uint32_t mask, Fn&& fn) const {
        for (std::uint32_t m = mask & occupied_; m != 0; m &= m - 1)
            fn(grids_[static_cast<unsigned>(__builtin_ctz(m))]);
    }
    int live_ = 0;
    mutable std::vector<int> nearScratch_;
    std::array<std::uint64_t, 32> layerChanges_{};
};

}  // namespace engine::physics
