#pragma once
// Where a new member stands: on a free walkable node of the level graph around its birth
// point, so that a crowd born at a few points neither stacks up (bodies inside each other,
// every member a crowding risk of every other) nor walls itself in.
//
// A node is free when no recorded member's body overlaps a body of the newcomer's size placed
// there (horizontal distance at least the sum of the radii). Nodes are tried nearest first
// (ties by node index), within the connected region of the node nearest to the birth point,
// so nobody is born on the far side of a wall. When the region has no such node left, the
// spacing relaxes, first to one radius (no centre inside another body), then to one member per
// node; a full region puts the newcomer on the nearest node. Nothing here is random: the same
// flock and graph give the same places.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine::nav {
class GridGraph;
}

namespace Runtime {

class BirthPlacement {
public:
    // Forgets every recorded member: the next births see only what is recorded after this.
    void Clear();
    // A member that stands at `position` with a body of the given radius.
    void Occupy(const engine::Vector3& position, float radius);
    // The node where a newcomer of the given radius is born around `anchor`, recorded as taken,
    // or none without a graph or a walkable node. The node's height is returned in y.
    bool Place(const engine::Vector3& anchor, float radius, engine::Vector3& out);
    // How many births since the last Clear could not keep bodies apart (the graph was full).
    int crowdedBirths() const { return crowded_; }

private:
    static constexpr int kTiers = 3;
    struct Member {
        float x, z, radius;
        std::int64_t cell;
        int next;
    };
    // Nodes around one birth node, nearest first, grown ring by ring as births need them.
    struct Ring {
        int center = -1, region = -1;
        int reach = -1;  // nodes out to this many node steps are listed
        bool complete = false;
        std::vector<int> nodes;
        std::uint64_t generation = 0;
        std::size_t cursor[kTiers] = {0, 0, 0};
    };

    void UseGraph(const std::shared_ptr<const engine::nav::GridGraph>& graph);
    bool Grow(Ring& ring) const;
    bool Free(float x, float z, float radius, int tier) const;
    std::int64_t CellKey(std::int64_t cx, std::int64_t cz) const { return cx * 0x1000003 + cz; }
    void CellOf(float x, float z, std::int64_t& cx, std::int64_t& cz) const;
    void Insert(int index);
    void Rehash(float cellSize);

    std::shared_ptr<const engine::nav::GridGraph> graph_;
    float nodeSpacing_ = 0;  // world units between neighbouring nodes
    std::unordered_map<int, Ring> rings_;
    std::uint64_t generation_ = 1;
    int crowded_ = 0;

    // Recorded members, bucketed by square cells at least as wide as any spacing asked for.
    std::vector<Member> members_;
    std::unordered_map<std::int64_t, int> cells_;
    float cellSize_ = 0;
    float maxRadius_ = 0;
};

}  // namespace Runtime
