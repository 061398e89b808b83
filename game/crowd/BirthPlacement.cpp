/*
 * Picks a graph node for each newcomer and records it as occupied, so later births avoid it. Place
 * finds the walkable node nearest the anchor and walks that node's ring of neighbours outwards,
 * growing the list on demand and testing each node with Free. Free looks up recorded members
 * through a hash of square cells, which Occupy fills. Rings outlive Clear, and the generation
 * counter tells them when their search positions are out of date.
 */
#include "game/crowd/BirthPlacement.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/GridGraph.h"
#include "engine/nav/NavWorld.h"

using engine::Vector3;

namespace Runtime {

namespace {

Vector3 NodeWorld(const engine::nav::GridGraph& g, int index) {
    double x, y, z;
    g.NodeWorldPosition(index, x, y, z);
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

}  // namespace

void BirthPlacement::Clear() {
    members_.clear();
    cells_.clear();
    maxRadius_ = 0;
    crowded_ = 0;
    // Rings keep their nodes; their progress belonged to the old occupants.
    ++generation_;
}

void BirthPlacement::CellOf(float x, float z, std::int64_t& cx, std::int64_t& cz) const {
    // Far-off or broken coordinates clamp into the outermost cells rather than overflow.
    auto cell = [&](float v) {
        // Floor, not truncation, keeps cells equally wide across zero: with cells of 1, 0.3 falls
        // in cell 0 and -0.3 in cell -1.
        const double c = std::floor(static_cast<double>(v) / cellSize_);
        return static_cast<std::int64_t>(std::clamp(c, -1e9, 1e9));
    };
    cx = cell(x);
    cz = cell(z);
}

void BirthPlacement::Insert(int index) {
    Member& m = members_[static_cast<std::size_t>(index)];
    std::int64_t cx, cz;
    CellOf(m.x, m.z, cx, cz);
    m.cell = CellKey(cx, cz);
    // Each cell holds the index of its newest member, and next chains to the older ones, with -1
    // ending the chain.
    auto [it, fresh] = cells_.try_emplace(m.cell, index);
    m.next = fresh ? -1 : it->second;
    it->second = index;
}

void BirthPlacement::Rehash(float cellSize) {
    cellSize_ = cellSize;
    // The chains are rebuilt from nothing, since every key depends on the cell size.
    cells_.clear();
    for (std::size_t i = 0; i < members_.size(); ++i) Insert(static_cast<int>(i));
}

void BirthPlacement::Occupy(const Vector3& position, float radius) {
    if (!std::isfinite(position.x) || !std::isfinite(position.z)) return;
    radius = std::isfinite(radius) ? std::fabs(radius) : 0.0f;
    maxRadius_ = std::max(maxRadius_, radius);
    // Cells as wide as the widest spacing any query asks for, so 3 x 3 cells hold every conflict.
    const float needed = std::max({2 * maxRadius_, 0.5f * nodeSpacing_, 1e-4f});
    members_.push_back({position.x, position.z, radius, 0, -1});
    if (needed > cellSize_)
        Rehash(needed);
    else
        Insert(static_cast<int>(members_.size()) - 1);
}

bool BirthPlacement::Free(float x, float z, float radius, int tier) const {
    if (members_.empty()) return true;
    const float minimum = 0.5f * nodeSpacing_;
    std::int64_t cx, cz;
    CellOf(x, z, cx, cz);
    for (std::int64_t dz = -1; dz <= 1; ++dz)
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            // Two distant cells may share a key; the distance test below then rejects the
            // strangers in the chain.
            auto it = cells_.find(CellKey(cx + dx, cz + dz));
            if (it == cells_.end()) continue;
            for (int j = it->second; j >= 0; j = members_[static_cast<std::size_t>(j)].next) {
                const Member& m = members_[static_cast<std::size_t>(j)];
                float need = minimum;
                if (tier == 0)
                    need = std::max(need, radius + m.radius);
                else if (tier == 1)
                    need = std::max(need, std::max(radius, m.radius));
                const float ddx = m.x - x, ddz = m.z - z;
                // Strictly less, so touching bodies are allowed: two radii of 0.5 need 1.0 at tier
                // 0, and a node exactly 1.0 away passes.
                if (ddx * ddx + ddz * ddz < need * need) return false;
            }
        }
    return true;
}

void BirthPlacement::UseGraph(const std::shared_ptr<const engine::nav::GridGraph>& graph) {
    if (graph == graph_) return;
    graph_ = graph;
    // Ring keys and node lists are indices into the old graph and mean nothing in the new one.
    // Recorded members are world positions and stay.
    rings_.clear();
    nodeSpacing_ = static_cast<float>(graph->nodeSize()) / 1000.0f;
    const float needed = std::max({2 * maxRadius_, 0.5f * nodeSpacing_, 1e-4f});
    if (needed > cellSize_) Rehash(needed);
}

bool BirthPlacement::Grow(Ring& ring) const {
    if (ring.complete) return false;
    const engine::nav::GridGraph& g = *graph_;
    const int cx = g.XOf(ring.center), cz = g.ZOf(ring.center);
    const std::int64_t from = ring.reach;
    // The reach runs 4, 8, 16 and so on, so a crowded ring needs few growths.
    const std::int64_t to = from < 0 ? 4 : std::min<std::int64_t>(from * 2, 2 * engine::nav::GridGraph::kMaxSide);
    const std::size_t begin = ring.nodes.size();
    const int x0 = static_cast<int>(std::max<std::int64_t>(cx - to, 0));
    const int x1 = static_cast<int>(std::min<std::int64_t>(cx + to, g.width() - 1));
    const int z0 = static_cast<int>(std::max<std::int64_t>(cz - to, 0));
    const int z1 = static_cast<int>(std::min<std::int64_t>(cz + to, g.depth() - 1));
    auto d2 = [&](int x, int z) { return std::int64_t{x - cx} * (x - cx) + std::int64_t{z - cz} * (z - cz); };
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const std::int64_t d = d2(x, z);
            // Keeps only the band between the old and new reach. Nodes in the square's corners
            // wait for a later growth, or they would be listed ahead of nearer ones.
            if (d > to * to || (from >= 0 && d <= from * from)) continue;
            const int i = g.Index(x, z);
            if (g.IsWalkable(i) && g.Region(i) == ring.region) ring.nodes.push_back(i);
        }
    // Sorting the new tail is enough, because each node in it lies farther out than those already
    // listed. Earlier entries keep their places, so the cursors stay valid.
    std::sort(ring.nodes.begin() + static_cast<std::ptrdiff_t>(begin), ring.nodes.end(), [&](int a, int b) {
        const std::int64_t da = d2(g.XOf(a), g.ZOf(a)), db = d2(g.XOf(b), g.ZOf(b));
        return da != db ? da < db : a < b;
    });
    ring.reach = static_cast<int>(to);
    // Complete once the disc holds every corner of the graph.
    const std::int64_t far =
        std::max({d2(0, 0), d2(g.width() - 1, 0), d2(0, g.depth() - 1), d2(g.width() - 1, g.depth() - 1)});
    // On a 10 x 10 graph with centre (5, 5) the farthest corner has squared distance 50: reach 4
    // gives 16, reach 8 gives 64 and completes the ring.
    ring.complete = to * to >= far;
    return true;
}

bool BirthPlacement::Place(const Vector3& anchor, float radius, Vector3& out) {
    const auto graph = engine::nav::NavWorld::graph();
    if (!graph || !std::isfinite(anchor.x) || !std::isfinite(anchor.z)) return false;
    UseGraph(graph);
    const int center = graph->NearestWalkable(anchor.x, anchor.z);
    if (center < 0) return false;
    radius = std::isfinite(radius) ? std::fabs(radius) : 0.0f;
    Ring& ring = rings_[center];
    if (ring.center < 0) {
        ring.center = center;
        ring.region = graph->Region(center);
    }
    // A new ring starts at generation 0 and the counter at 1, so it passes through here too.
    if (ring.generation != generation_) {
        // Nodes passed over for earlier occupants may be free for these.
        ring.generation = generation_;
        std::fill(std::begin(ring.cursor), std::end(ring.cursor), 0);
    }
    for (int tier = 0; tier < kTiers; ++tier) {
        std::size_t& at = ring.cursor[tier];
        // Occupants only join within a generation: a node taken once stays taken, so the
        // search goes on where the last one stopped.
        for (;;) {
            if (at == ring.nodes.size() && !Grow(ring)) break;
            // A growth may add no nodes, for instance when the band is all wall; the loop then
            // grows again until the ring is complete.
            if (at == ring.nodes.size()) continue;
            const Vector3 p = NodeWorld(*graph, ring.nodes[at]);
            if (Free(p.x, p.z, radius, tier)) {
                // The cursor stays on this node; the next birth finds it occupied and moves on.
                Occupy(p, radius);
                out = p;
                return true;
            }
            ++at;
        }
    }
    // Reached only when all three tiers have run out, so births that fit at a relaxed spacing are
    // not counted.
    ++crowded_;
    out = NodeWorld(*graph, center);
    Occupy(out, radius);
    return true;
}

}  // namespace Runtime
