/*
 * Finds a cheapest path between two grid nodes with A*, taking open entries from a ring of buckets
 * indexed by f. The per-node arrays survive between calls, and a mark in them counts only if it
 * equals the current stamp, so a new search need not clear them. A node whose cost improves is
 * pushed again instead of being updated in place, and its outdated entry is dropped when popped.
 * Parent links recorded on the way give the path backwards from the goal.
 */
#include "engine/nav/PathFinder.h"

#include <algorithm>
#include <cstdlib>

namespace engine::nav {
namespace {

constexpr std::int64_t kStraight = 1000, kDiagonal = 1414;

// For dx = 5 and dz = -2 this is 2 diagonals and 3 straight steps: 2 * 1414 + 3 * 1000 = 5828.
std::int64_t Octile(int dx, int dz) {
    dx = std::abs(dx);
    dz = std::abs(dz);
    const int lo = std::min(dx, dz), hi = std::max(dx, dz);
    return kDiagonal * lo + kStraight * (hi - lo);
}

}  // namespace

bool PathFinder::FindPath(const GridGraph& graph, int start, int goal, std::vector<int>& path) {
    path.clear();
    expanded_ = 0;
    const int n = graph.nodeCount();
    if (start < 0 || goal < 0 || start >= n || goal >= n) return false;
    if (!graph.IsWalkable(start) || !graph.IsWalkable(goal)) return false;
    if (graph.Region(start) != graph.Region(goal)) return false;  // no need to flood the grid
    if (static_cast<int>(g_.size()) != n) {
        g_.assign(n, 0);
        parent_.assign(n, -1);
        seen_.assign(n, 0);
        closed_.assign(n, 0);
        stamp_ = 0;
    }
    // When the counter wraps to 0, old marks could match a reused stamp, so both arrays are wiped
    // and counting restarts at 1; 0 stays reserved for nodes not yet visited.
    if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        std::fill(closed_.begin(), closed_.end(), 0);
        stamp_ = 1;
    }
    const int w = graph.width();
    const int gx = graph.XOf(goal), gz = graph.ZOf(goal);
    if (buckets_.empty()) buckets_.resize(kBuckets);
    // A search that reached its goal returns with entries still queued, and they must not leak
    // into this one.
    for (int b : touched_) buckets_[b].clear();
    touched_.clear();
    auto push = [&](std::int64_t fv, Open o) {
        // An f of 5000 goes to slot 904. Waiting entries span less than 4096 in f, so a slot never
        // mixes two different f values.
        auto& bucket = buckets_[fv & (kBuckets - 1)];
        if (bucket.empty()) touched_.push_back(static_cast<int>(fv & (kBuckets - 1)));
        bucket.push_back(o);
    };
    g_[start] = 0;
    parent_[start] = -1;
    seen_[start] = stamp_;
    std::int64_t f = Octile(graph.XOf(start) - gx, graph.ZOf(start) - gz);
    push(f, {0, start});
    std::int64_t pending = 1;
    static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    static constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    // While entries are pending some slot is filled, so stepping f upwards always ends at one.
    while (pending > 0) {
        auto& bucket = buckets_[f & (kBuckets - 1)];
        if (bucket.empty()) {
            ++f;
            continue;
        }
        // Last in, first out within a bucket: the newest entry is usually the deepest.
        const Open cur = bucket.back();
        bucket.pop_back();
        --pending;
        // A node queued at g 3000 and later at 2414 is in the ring twice; the 3000 entry no longer
        // matches g_ and is skipped.
        if (closed_[cur.node] == stamp_ || cur.g != g_[cur.node]) continue;
        closed_[cur.node] = stamp_;
        ++expanded_;
        if (cur.node == goal) {
            for (int i = goal; i != -1; i = parent_[i]) path.push_back(i);
            std::reverse(path.begin(), path.end());
            return true;
        }
        const int x = cur.node % w, z = cur.node / w;
        // Filled by the first four directions in the order +x, -x, +z, -z, which the diagonals
        // then read; reordering kDx or kDz breaks this. The diagonal (1, -1) needs open[0] and
        // open[3].
        bool open[4];
        for (int k = 0; k < 8; ++k) {
            const int nx = x + kDx[k], nz = z + kDz[k];
            bool ok = graph.IsWalkable(nx, nz);
            if (k < 4) {
                open[k] = ok;
            } else {
                // No corner cutting: both orthogonal steps of the diagonal must be open.
                ok = ok && open[kDx[k] > 0 ? 0 : 1] && open[kDz[k] > 0 ? 2 : 3];
            }
            if (!ok) continue;
            const int ni = nz * w + nx;
            if (closed_[ni] == stamp_) continue;
            const std::int64_t ng = cur.g + (k < 4 ? kStraight : kDiagonal);
            if (seen_[ni] == stamp_ && ng >= g_[ni]) continue;
            seen_[ni] = stamp_;
            g_[ni] = ng;
            parent_[ni] = cur.node;
            push(ng + Octile(nx - gx, nz - gz), {ng, ni});
            ++pending;
        }
    }
    return false;
}

}  // namespace engine::nav
