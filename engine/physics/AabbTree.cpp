/*
 * Keeps boxes in a binary tree where an inner node's box encloses both children, so a query can
 * skip a whole subtree after one test. Nodes live in one vector and refer to each other by index,
 * with freed slots chained through their parent field. Inserting or removing a leaf also adds or
 * drops one inner node, then walks to the root to rebalance and refit. A leaf keeps its id through
 * moves and rotations, so a caller can hold it until Remove.
 */
#include "engine/physics/AabbTree.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

// Intersects the t ranges in which the ray is between each pair of faces with 0..maxT. A box from
// x = 2 to 4, seen from 0 along +x, gives 2..4; with maxT = 1 the range is empty and the box is
// missed.
bool AabbTree::RayHitsBox(const Aabb& b, const Vec3d& o, const Vec3d& d, const Vec3d& inv, double maxT) {
    double tmin = 0, tmax = maxT;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces never crosses them, so it must already start between them;
        // inv is not used for this axis.
        if (d[i] == 0) {
            if (o[i] < b.min[i] || o[i] > b.max[i]) return false;
            continue;
        }
        double t1 = (b.min[i] - o[i]) * inv[i];
        double t2 = (b.max[i] - o[i]) * inv[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    return true;
}

int AabbTree::Allocate() {
    // An empty free list gets one new slot as its head, so both cases pop the same way. Growing
    // the vector invalidates references to nodes, while indices stay valid.
    if (free_ == kNull) {
        nodes_.emplace_back();
        free_ = static_cast<int>(nodes_.size()) - 1;
        nodes_.back().parent = kNull;
    }
    const int id = free_;
    free_ = nodes_[id].parent;
    nodes_[id] = Node{};
    nodes_[id].height = 0;
    return id;
}

void AabbTree::Free(int id) {
    nodes_[id].parent = free_;
    nodes_[id].height = -1;
    free_ = id;
}

int AabbTree::Insert(const Aabb& box, int userId, double margin) {
    const int leaf = Allocate();
    nodes_[leaf].box = box.Expanded(margin);
    nodes_[leaf].userId = userId;
    InsertLeaf(leaf);
    ++leafCount_;
    return leaf;
}

void AabbTree::Remove(int leaf) {
    RemoveLeaf(leaf);
    Free(leaf);
    --leafCount_;
}

void AabbTree::Move(int leaf, const Aabb& box, double margin) {
    // Bounds are not tightened here either: a box that shrinks keeps its old, larger bounds.
    if (nodes_[leaf].box.Contains(box)) return;
    RemoveLeaf(leaf);
    nodes_[leaf].box = box.Expanded(margin);
    InsertLeaf(leaf);
}

void AabbTree::InsertLeaf(int leaf) {
    if (root_ == kNull) {
        root_ = leaf;
        nodes_[leaf].parent = kNull;
        return;
    }
    // Walk down choosing the child whose enlargement costs least.
    const Aabb box = nodes_[leaf].box;
    int index = root_;
    while (!nodes_[index].IsLeaf()) {
        const Node& n = nodes_[index];
        const double area = n.box.Area();
        const double combined = Aabb::Union(n.box, box).Area();
        // Pairing with this node costs twice the combined area, while going deeper carries the
        // growth of this node along. With area 10 and combined 12, cost is 24 and inherit 4; a
        // leaf child whose union has area 8 costs 12, so the walk goes on.
        const double cost = 2 * combined;
        const double inherit = 2 * (combined - area);
        auto childCost = [&](int c) {
            const Aabb u = Aabb::Union(box, nodes_[c].box);
            return nodes_[c].IsLeaf() ? u.Area() + inherit : u.Area() - nodes_[c].box.Area() + inherit;
        };
        const double c1 = childCost(n.child1), c2 = childCost(n.child2);
        if (cost < c1 && cost < c2) break;
        index = c1 < c2 ? n.child1 : n.child2;
    }
    const int sibling = index;
    const int oldParent = nodes_[sibling].parent;
    const int newParent = Allocate();
    // The new inner node takes the sibling's place under the old parent and holds the sibling and
    // the leaf as children.
    nodes_[newParent].parent = oldParent;
    nodes_[newParent].box = Aabb::Union(box, nodes_[sibling].box);
    nodes_[newParent].height = nodes_[sibling].height + 1;
    nodes_[newParent].child1 = sibling;
    nodes_[newParent].child2 = leaf;
    nodes_[sibling].parent = newParent;
    nodes_[leaf].parent = newParent;
    if (oldParent == kNull) {
        root_ = newParent;
    } else if (nodes_[oldParent].child1 == sibling) {
        nodes_[oldParent].child1 = newParent;
    } else {
        nodes_[oldParent].child2 = newParent;
    }
    for (int i = nodes_[leaf].parent; i != kNull; i = nodes_[i].parent) {
        // Balance may put another node on top, so i must follow it for the refit and the next step
        // up to be right.
        i = Balance(i);
        Node& n = nodes_[i];
        n.height = 1 + std::max(nodes_[n.child1].height, nodes_[n.child2].height);
        n.box = Aabb::Union(nodes_[n.child1].box, nodes_[n.child2].box);
    }
}

void AabbTree::RemoveLeaf(int leaf) {
    // The slot is not freed here, because Move inserts the same leaf again; Remove frees it.
    if (leaf == root_) {
        root_ = kNull;
        return;
    }
    const int parent = nodes_[leaf].parent;
    const int grand = nodes_[parent].parent;
    // An inner node needs two children, so the parent goes too and the sibling moves up into its
    // place.
    const int sibling = nodes_[parent].child1 == leaf ? nodes_[parent].child2 : nodes_[parent].child1;
    if (grand == kNull) {
        root_ = sibling;
        nodes_[sibling].parent = kNull;
        Free(parent);
        return;
    }
    if (nodes_[grand].child1 == parent) nodes_[grand].child1 = sibling;
    else nodes_[grand].child2 = sibling;
    nodes_[sibling].parent = grand;
    Free(parent);
    for (int i = grand; i != kNull; i = nodes_[i].parent) {
        i = Balance(i);
        Node& n = nodes_[i];
        n.box = Aabb::Union(nodes_[n.child1].box, nodes_[n.child2].box);
        n.height = 1 + std::max(nodes_[n.child1].height, nodes_[n.child2].height);
    }
}

// One tree rotation when the subtree at `a` leans by more than one level; returns the new
// subtree root.
int AabbTree::Balance(int iA) {
    Node& A = nodes_[iA];
    if (A.IsLeaf() || A.height < 2) return iA;
    const int iB = A.child1, iC = A.child2;
    const int balance = nodes_[iC].height - nodes_[iB].height;
    // The raised child keeps its taller subtree and hands the shorter one to A. If iOther has
    // height 0 and iUp has height 2 with children of 1 and 0, A takes the 0 and drops to height 1,
    // and the subtree ends at height 2 instead of 3.
    auto rotate = [&](int iUp, int iOther) {
        // iUp (a child of A) becomes the parent of A.
        Node& U = nodes_[iUp];
        const int iF = U.child1, iG = U.child2;
        U.child1 = iA;
        U.parent = A.parent;
        A.parent = iUp;
        if (U.parent != kNull) {
            if (nodes_[U.parent].child1 == iA) nodes_[U.parent].child1 = iUp;
            else nodes_[U.parent].child2 = iUp;
        } else {
            root_ = iUp;
        }
        const bool fTaller = nodes_[iF].height > nodes_[iG].height;
        const int keep = fTaller ? iF : iG, give = fTaller ? iG : iF;
        U.child2 = keep;
        if (A.child1 == iUp) A.child1 = give;
        else A.child2 = give;
        nodes_[give].parent = iA;
        // A is refitted before U, whose box and height are computed from A's.
        A.box = Aabb::Union(nodes_[iOther].box, nodes_[give].box);
        A.height = 1 + std::max(nodes_[iOther].height, nodes_[give].height);
        U.box = Aabb::Union(A.box, nodes_[keep].box);
        U.height = 1 + std::max(A.height, nodes_[keep].height);
        return iUp;
    };
    if (balance > 1) return rotate(iC, iB);
    if (balance < -1) return rotate(iB, iC);
    return iA;
}

}  // namespace engine::physics
