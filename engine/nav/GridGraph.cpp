/*
 * Stores a grid as parallel walkable and height arrays, both addressed by Index(), and answers
 * position, nearest-node and connectivity queries on it. Walkability edits go through
 * SetWalkable(), which keeps the count right and drops the cached regions; Region() rebuilds them
 * on the next call. ToBytes() and FromBytes() share one fixed layout, so a change to either needs
 * the same change in the other. Coordinates are stored in 32 bits, and sums that could exceed that
 * are made in 64.
 */
#include "engine/nav/GridGraph.h"

#include <cmath>
#include <limits>

#include "engine/core/Exceptions.h"

namespace engine::nav {
namespace {

constexpr char kMagic[4] = {'S', 'C', 'G', 'G'};
// Magic, version and six int32 fields: 32 bytes, so node data starts at offset 32.
constexpr std::size_t kHeaderSize = 4 + 4 + 6 * 4;
constexpr std::size_t kNodeSize = 5;

// Builds the value by shifts, so the host's byte order does not matter: bytes 1, 2, 0, 0 give 513.
// The caller must have checked that four bytes exist at this offset.
std::uint32_t GetU32(std::span<const std::uint8_t> b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return v;
}

std::int32_t GetI32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int32_t>(GetU32(b, at));
}

}  // namespace

GridGraph::GridGraph(int width, int depth, std::int32_t nodeSize, Int3 origin)
    : width_(width), depth_(depth), nodeSize_(nodeSize), origin_(origin) {
    if (width <= 0 || depth <= 0 || width > kMaxSide || depth > kMaxSide)
        throw ArgumentOutOfRangeException("Grid graph size " + std::to_string(width) + " x " + std::to_string(depth) +
                                          " is out of range (1 to " + std::to_string(kMaxSide) + " nodes a side)");
    if (nodeSize <= 0)
        throw ArgumentOutOfRangeException("Grid graph node size must be positive, got " + std::to_string(nodeSize));
    auto fits = [](std::int64_t v) {
        return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
    };
    // Checks the last node on each axis. With origin 2147483000 and size 1000, a second node would
    // sit at 2147484000, past the int32 limit of 2147483647.
    if (!fits(origin.x + std::int64_t{width - 1} * nodeSize) || !fits(origin.z + std::int64_t{depth - 1} * nodeSize))
        throw ArgumentOutOfRangeException("Grid graph does not fit in fixed-point coordinates");
    walkable_.assign(static_cast<std::size_t>(width) * depth, 1);
    height_.assign(walkable_.size(), 0);
    walkableCount_ = nodeCount();
}

void GridGraph::SetWalkable(int x, int z, bool walkable) {
    std::uint8_t& w = walkable_[Index(x, z)];
    // An unchanged flag must not move the count, and it lets the cached regions survive.
    if ((w != 0) == walkable) return;
    w = walkable ? 1 : 0;
    walkableCount_ += walkable ? 1 : -1;
    // One edit can join or split regions, so all labels are dropped, not patched. Bulk edits are
    // therefore best finished before Region() is called.
    region_.clear();
}

// Labels all regions by flood fill on the first call after an edit, then just looks them up. It is
// const but writes region_, so calls from several threads need a lock around the first one.
int GridGraph::Region(int index) const {
    if (region_.empty() && nodeCount() > 0) {
        region_.assign(nodeCount(), -1);
        std::vector<int> stack;
        int next = 0;
        for (int s = 0; s < nodeCount(); ++s) {
            if (!walkable_[s] || region_[s] >= 0) continue;
            // Nodes are labelled when pushed, not when popped, so none enters the stack twice.
            region_[s] = next;
            stack.push_back(s);
            while (!stack.empty()) {
                const int i = stack.back();
                stack.pop_back();
                const int x = XOf(i), z = ZOf(i);
                const int nb[4][2] = {{x + 1, z}, {x - 1, z}, {x, z + 1}, {x, z - 1}};
                for (const auto& p : nb) {
                    // The two-argument form checks bounds, so x + 1 on the right edge is rejected
                    // instead of wrapping to the next row.
                    if (!IsWalkable(p[0], p[1])) continue;
                    const int j = Index(p[0], p[1]);
                    if (region_[j] < 0) {
                        region_[j] = next;
                        stack.push_back(j);
                    }
                }
            }
            ++next;
        }
    }
    return region_[index];
}

Int3 GridGraph::NodePosition(int index) const {
    return {static_cast<std::int32_t>(origin_.x + std::int64_t{XOf(index)} * nodeSize_),
            static_cast<std::int32_t>(std::int64_t{origin_.y} + height_[index]),
            static_cast<std::int32_t>(origin_.z + std::int64_t{ZOf(index)} * nodeSize_)};
}

void GridGraph::NodeWorldPosition(int index, double& x, double& y, double& z) const {
    const Int3 p = NodePosition(index);
    x = p.x / 1000.0;
    y = p.y / 1000.0;
    z = p.z / 1000.0;
}

void GridGraph::CellOf(double worldX, double worldZ, int& x, int& z) const {
    // Clamp before converting so that far-away or non-finite points cannot overflow.
    auto cell = [&](double w, std::int32_t o) {
        // Node centres lie on whole numbers, so adding 0.5 before the floor picks the nearest.
        // With origin 500 and size 1000, world 1.2 gives floor(0.7 + 0.5) = 1, the cell from 1.0
        // to 2.0.
        double c = std::floor((w * 1000.0 - o) / nodeSize_ + 0.5);
        // The negated test also catches NaN, which lands far off the grid.
        if (!(c > -1e8)) c = -1e8;
        if (c > 1e8) c = 1e8;
        return static_cast<int>(c);
    };
    x = cell(worldX, origin_.x);
    z = cell(worldZ, origin_.z);
}

int GridGraph::NodeAt(double worldX, double worldZ) const {
    int x, z;
    CellOf(worldX, worldZ, x, z);
    return InBounds(x, z) ? Index(x, z) : -1;
}

int GridGraph::NearestWalkable(double worldX, double worldZ) const {
    // Without this, a fully blocked grid would be searched ring by ring for nothing.
    if (walkableCount_ == 0) return -1;
    int cx, cz;
    CellOf(worldX, worldZ, cx, cz);
    const double px = (worldX * 1000.0 - origin_.x) / nodeSize_;  // in node units
    const double pz = (worldZ * 1000.0 - origin_.z) / nodeSize_;
    // Rings of cells around the point's cell; ring r lies at least r - 0.5 nodes away.
    const int dx = cx < 0 ? -cx : (cx >= width_ ? cx - width_ + 1 : 0);
    // Cells between the point and the grid: cz = -3 gives 3, and cz = depth_ + 1 gives 2.
    const int dz = cz < 0 ? -cz : (cz >= depth_ ? cz - depth_ + 1 : 0);
    // Rings are square, so any smaller one misses the grid entirely on the farther axis.
    const int firstRing = std::max(dx, dz);
    const int lastRing = firstRing + width_ + depth_;
    int best = -1;
    double bestD = std::numeric_limits<double>::infinity();
    auto consider = [&](int x, int z) {
        if (!InBounds(x, z)) return;
        const int i = Index(x, z);
        if (!walkable_[i]) return;
        const double d = (x - px) * (x - px) + (z - pz) * (z - pz);
        // Rings are not visited in index order, so ties must be settled here in favour of the
        // lower index.
        if (d < bestD || (d == bestD && i < best)) {
            bestD = d;
            best = i;
        }
    };
    for (int r = firstRing; r <= lastRing; ++r) {
        // Stops once no cell in this ring can be nearer. The comparison is strict because an
        // equally near cell may have a lower index: a best distance of 1.5 still searches ring 2.
        if (best >= 0 && r - 0.5 > 0 && (r - 0.5) * (r - 0.5) > bestD) break;
        if (r == 0) {
            consider(cx, cz);
            continue;
        }
        // Clamping keeps the loop on the grid when the ring reaches far past it; consider()
        // rejects rows that lie outside.
        const int x0 = std::max(cx - r, 0), x1 = std::min(cx + r, width_ - 1);
        for (int x = x0; x <= x1; ++x) {
            consider(x, cz - r);
            consider(x, cz + r);
        }
        // Leaves out the corners, which the two rows above already covered.
        const int z0 = std::max(cz - r + 1, 0), z1 = std::min(cz + r - 1, depth_ - 1);
        for (int z = z0; z <= z1; ++z) {
            consider(cx - r, z);
            consider(cx + r, z);
        }
    }
    return best;
}

std::vector<std::uint8_t> GridGraph::ToBytes() const {
    std::vector<std::uint8_t> b(kHeaderSize + walkable_.size() * kNodeSize);
    std::size_t at = 0;
    auto put = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at++] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    for (char c : kMagic) b[at++] = static_cast<std::uint8_t>(c);
    put(kVersion);
    // This order fixes the offsets 8 to 28 that FromBytes() reads.
    for (std::int32_t v : {width_, depth_, nodeSize_, origin_.x, origin_.y, origin_.z})
        put(static_cast<std::uint32_t>(v));
    for (std::size_t i = 0; i < walkable_.size(); ++i) {
        b[at++] = walkable_[i];
        put(static_cast<std::uint32_t>(height_[i]));
    }
    return b;
}

GridGraph GridGraph::FromBytes(std::span<const std::uint8_t> bytes, const std::string& source) {
    // Always throws, so the code after each check can rely on that check having passed.
    auto fail = [&](const std::string& why) -> void {
        throw FormatException("Cannot read grid graph '" + source + "': " + why);
    };
    // Comes before the header length check, so a short foreign file is reported as foreign and not
    // as truncated.
    if (bytes.size() < 4 || !std::equal(kMagic, kMagic + 4, bytes.begin()))
        fail("not a grid graph file (magic bytes \"SCGG\" missing)");
    if (bytes.size() < kHeaderSize)
        fail("truncated header (" + std::to_string(bytes.size()) + " of " + std::to_string(kHeaderSize) + " bytes)");
    const std::uint32_t version = GetU32(bytes, 4);
    if (version != kVersion)
        fail("unsupported version " + std::to_string(version) + " (this build reads version " +
             std::to_string(kVersion) + ")");
    const std::int32_t width = GetI32(bytes, 8), depth = GetI32(bytes, 12), nodeSize = GetI32(bytes, 16);
    if (width <= 0 || depth <= 0 || width > kMaxSide || depth > kMaxSide)
        fail("size " + std::to_string(width) + " x " + std::to_string(depth) + " is out of range");
    if (nodeSize <= 0) fail("node size " + std::to_string(nodeSize) + " is not positive");
    const Int3 origin{GetI32(bytes, 20), GetI32(bytes, 24), GetI32(bytes, 28)};
    // The side limits above bound this at 4096 * 4096 = 16777216 nodes, so the byte count cannot
    // overflow.
    const std::size_t nodes = static_cast<std::size_t>(width) * static_cast<std::size_t>(depth);
    const std::size_t expected = kHeaderSize + nodes * kNodeSize;
    // The length is checked before the graph is built, so a short file cannot trigger a large
    // allocation.
    if (bytes.size() < expected)
        fail("truncated node data (" + std::to_string(bytes.size()) + " of " + std::to_string(expected) + " bytes)");
    if (bytes.size() > expected)
        fail(std::to_string(bytes.size() - expected) + " unexpected bytes after the node data");
    GridGraph g;
    try {
        g = GridGraph(width, depth, nodeSize, origin);
    } catch (const ArgumentOutOfRangeException& e) {
        // Turns the constructor's range error into a FormatException, so callers handle one type
        // for bad data.
        fail(e.what());
    }
    std::size_t at = kHeaderSize;
    for (std::size_t i = 0; i < nodes; ++i, at += kNodeSize) {
        const std::uint8_t w = bytes[at];
        // Other non-zero values would count as walkable in memory, so they are refused to keep the
        // flag strictly 0 or 1.
        if (w > 1) fail("node " + std::to_string(i) + " has walkable flag " + std::to_string(w) + " (0 or 1 expected)");
        g.walkable_[i] = w;
        g.height_[i] = GetI32(bytes, at + 1);
        // NodePosition() narrows this same sum to 32 bits, so it must fit.
        const std::int64_t y = std::int64_t{origin.y} + g.height_[i];
        if (y < std::numeric_limits<std::int32_t>::min() || y > std::numeric_limits<std::int32_t>::max())
            fail("node " + std::to_string(i) + " height is out of range");
        // The constructor counted every node as walkable, so each blocked one is taken off.
        if (!w) --g.walkableCount_;
    }
    return g;
}

}  // namespace engine::nav
