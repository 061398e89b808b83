#pragma once
// Dynamic bounding-volume tree over integer ids: the broad phase of the physics world.
// Leaves hold slightly enlarged boxes so that small moves need no tree update.
#include <cstdint>
#include <vector>

#include "engine/physics/Shapes.h"

namespace engine::physics {

class AabbTree {
public:
    static constexpr int kNull = -1;

    // Adds a leaf for `userId` around `box` (enlarged by `margin`); returns the leaf id.
    int Insert(const Aabb& box, int userId, double margin);
    void Remove(int leaf);
    // Refits a leaf; only re-inserts when the box left its enlarged bounds.
    void Move(int leaf, const Aabb& box, double margin);

    const Aabb& FatBounds(int leaf) const { return nodes_[leaf].box; }
    int UserId(int leaf) const { return nodes_[leaf].userId; }
    int size() const { return leafCount_; }
    int Height() const { return root_ == kNull ? 0 : nodes_[root_].height; }

    // Calls fn(userId) for every leaf whose enlarged box overlaps `box`.
    template <class Fn>
    void Query(const Aabb& box, Fn&& fn) const {
        if (root_ == kNull) return;
        int stack[128];
        std::vector<int> overflow;
        int top = 0;
        stack[top++] = root_;
        while (top > 0 || !overflow.empty()) {
            int id;
            if (!overflow.empty()) {
                id = overflow.back();
                overflow.pop_back();
            } else {
                id = stack[--top];
            }
            const Node& n = nodes_[id];
            if (!n.box.Overlaps(box)) continue;
            if (n.IsLeaf()) {
                fn(n.userId);
            } else {
                for (int c : {n.child1, n.child2}) {
                    if (top < 128) stack[top++] = c;
                    else overflow.push_back(c);
                }
            }
        }
    }

    // Calls fn(userId) for every leaf whose enlarged box the segment origin + t * dir,
    // 0 <= t <= maxT, crosses. fn returns the new maxT (to clip the ray after a hit).
    template <class Fn>
    void RayQuery(const Vec3d& o, const Vec3d& d, double maxT, Fn&& fn) const {
        if (root_ == kNull) return;
        const Vec3d inv{d.x != 0 ? 1 / d.x : 1e300, d.y != 0 ? 1 / d.y : 1e300, d.z != 0 ? 1 / d.z : 1e300};
        std::vector<int> stack;
        stack.push_back(root_);
        while (!stack.empty()) {
            const int id = stack.back();
            stack.pop_back();
            const Node& n = nodes_[id];
            if (!RayHitsBox(n.box, o, d, inv, maxT)) continue;
            if (n.IsLeaf()) {
                maxT = fn(n.userId);
            } else {
                stack.push_back(n.child1);
                stack.push_back(n.child2);
            }
        }
    }

private:
    struct Node {
        Aabb box;
        int parent = kNull;   // doubles as the free-list link
        int child1 = kNull, child2 = kNull;
        int height = -1;      // -1: free node
        int userId = -1;
        bool IsLeaf() const { return child1 == kNull; }
    };

    static bool RayHitsBox(const Aabb& b, const Vec3d& o, const Vec3d& d, const Vec3d& inv, double maxT);
    int Allocate();
    void Free(int id);
    void InsertLeaf(int leaf);
    void RemoveLeaf(int leaf);
    int Balance(int a);

    std::vector<Node> nodes_;
    int root_ = kNull;
    int free_ = kNull;
    int leafCount_ = 0;
};

}  // namespace engine::physics
