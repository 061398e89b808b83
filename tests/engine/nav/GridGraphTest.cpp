/*
 * Checks a grid of walkable nodes with heights: its coordinates, its byte form and its
 * nearest-node search. Sample builds one small grid with two blocked nodes and two uneven heights,
 * and the position, round-trip and damage tests each start from a new copy of it. Node positions
 * are whole thousandths, while world positions are doubles in full units. The random checks use
 * fixed seeds so that a failure can be repeated.
 */
#include "engine/nav/GridGraph.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/core/Exceptions.h"

using engine::nav::GridGraph;
using engine::nav::Int3;

namespace {

GridGraph Sample() {
    GridGraph g(5, 3, 25, {-1000, 10, 500});
    g.SetWalkable(1, 1, false);
    g.SetWalkable(4, 2, false);
    // Heights are offsets from the origin's y of 10, so these two nodes end up at 3 and 123466.
    // The larger one does not fit in 16 bits.
    g.SetHeight(2, 0, -7);
    g.SetHeight(3, 2, 123456);
    return g;
}

}  // namespace

TEST(GridGraphTest, NodePositionsAreFixedPointThousandths) {
    const GridGraph g = Sample();
    EXPECT_EQ(g.NodePosition(g.Index(0, 0)), (Int3{-1000, 10, 500}));
    EXPECT_EQ(g.NodePosition(g.Index(2, 0)), (Int3{-950, 3, 500}));
    EXPECT_EQ(g.NodePosition(g.Index(3, 2)), (Int3{-925, 123466, 550}));
    double x, y, z;
    g.NodeWorldPosition(g.Index(3, 2), x, y, z);
    EXPECT_DOUBLE_EQ(x, -0.925);
    EXPECT_DOUBLE_EQ(z, 0.55);
    // A node owns the square of nodeSize around it.
    EXPECT_EQ(g.NodeAt(-1.0124, 0.4876), g.Index(0, 0));
    EXPECT_EQ(g.NodeAt(-0.9874, 0.5), g.Index(1, 0));
    EXPECT_EQ(g.NodeAt(-1.02, 0.5), -1);
    EXPECT_EQ(g.walkableCount(), 13);
}

TEST(GridGraphTest, BytesRoundTrip) {
    const GridGraph g = Sample();
    const std::vector<std::uint8_t> bytes = g.ToBytes();
    // A 32 byte header and 5 bytes for each of the 15 nodes, 107 in all.
    ASSERT_EQ(bytes.size(), 32u + 15u * 5u);
    EXPECT_EQ(std::memcmp(bytes.data(), "SCGG", 4), 0);
    EXPECT_EQ(bytes[4], 1);  // version, little-endian
    const GridGraph r = GridGraph::FromBytes(bytes);
    EXPECT_EQ(r.width(), 5);
    EXPECT_EQ(r.depth(), 3);
    EXPECT_EQ(r.nodeSize(), 25);
    EXPECT_EQ(r.origin(), g.origin());
    EXPECT_EQ(r.walkableCount(), g.walkableCount());
    for (int i = 0; i < g.nodeCount(); ++i) {
        EXPECT_EQ(r.IsWalkable(i), g.IsWalkable(i)) << i;
        EXPECT_EQ(r.NodePosition(i), g.NodePosition(i)) << i;
    }
    EXPECT_EQ(r.ToBytes(), bytes);
}

TEST(GridGraphTest, DamagedBytesAreRefusedWithAReason) {
    const std::vector<std::uint8_t> good = Sample().ToBytes();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // Copies the good bytes and overwrites one. Byte 11 is the top byte of the little-endian
    // width, so 0x80 there makes it negative.
    auto with = [&](std::size_t at, std::uint8_t v) {
        auto b = good;
        b[at] = v;
        return b;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "magic"},
        {"foreign text", {'{', '"', 'a', '"', ':', '1', '}'}, "magic"},
        {"header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 20), "truncated header"},
        {"nodes cut", std::vector<std::uint8_t>(good.begin(), good.end() - 1), "truncated node data"},
        {"trailing bytes",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         }(),
         "unexpected bytes"},
        {"future version", with(4, 2), "unsupported version 2"},
        {"negative width", with(11, 0x80), "out of range"},
        {"zero node size",
         [&] {
             auto b = good;
             for (int i = 16; i < 20; ++i) b[i] = 0;
             return b;
         }(),
         "node size 0"},
        {"huge depth",
         [&] {
             // Setting the third byte of the depth turns 3 into 16711683.
             auto b = good;
             b[14] = 0xff;
             return b;
         }(),
         "out of range"},
        {"bad walkable flag", with(32, 7), "walkable flag 7"},
    };
    for (const auto& c : cases) {
        try {
            GridGraph::FromBytes(c.bytes, "Custom/level1");
            // Reached only if nothing was thrown; an exception of another type escapes the catch
            // and fails the test too.
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const engine::FormatException& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("Custom/level1"), std::string::npos) << c.name;
        }
    }
    // Random damage never crashes: it reads or it throws FormatException.
    std::mt19937 rng(5);
    for (int i = 0; i < 2000; ++i) {
        auto b = good;
        // Lengths run from 0 to 114, so the data may be cut or padded with zeros. An empty buffer
        // skips the damage loop, which would otherwise take a remainder by 0.
        b.resize(rng() % (good.size() + 8));
        for (int k = 0; k < 3 && !b.empty(); ++k) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
        try {
            GridGraph::FromBytes(b);
        } catch (const engine::FormatException&) {}
    }
}

TEST(GridGraphTest, BadSizesAreRefused) {
    EXPECT_THROW(GridGraph(0, 3, 25, {}), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(GridGraph(3, 3, 0, {}), engine::ArgumentOutOfRangeException);
    // The last node would lie at 4095 * 2^20 = 4293918720, beyond a 32-bit signed coordinate.
    EXPECT_THROW(GridGraph(4096, 2, 1 << 20, {}), engine::ArgumentOutOfRangeException);
}

TEST(GridGraphTest, NearestWalkableNodeFromAnywhere) {
    // 10 x 10 nodes of 0.1, origin at (0, 0); a blocked 3 x 3 block around node (5, 5).
    GridGraph g(10, 10, 100, {0, 0, 0});
    for (int x = 4; x <= 6; ++x)
        for (int z = 4; z <= 6; ++z) g.SetWalkable(x, z, false);
    EXPECT_EQ(g.NearestWalkable(0.21, 0.3), g.Index(2, 3));  // already walkable
    // Inside the block, nearer its left side: the node just left of the block.
    EXPECT_EQ(g.NearestWalkable(0.42, 0.5), g.Index(3, 5));
    // The offset to (6, 7) is (0.02, 0.09) and to (7, 6) is (0.12, 0.01), so the former is nearer.
    EXPECT_EQ(g.NearestWalkable(0.58, 0.61), g.Index(6, 7));
    // Off the grid: the nearest edge node.
    EXPECT_EQ(g.NearestWalkable(-5, 0.52), g.Index(0, 5));
    EXPECT_EQ(g.NearestWalkable(3, 3), g.Index(9, 9));
    EXPECT_EQ(g.NearestWalkable(0.3, -100), g.Index(3, 0));
    // Brute force agreement on a random grid.
    std::mt19937 rng(9);
    GridGraph r(17, 13, 40, {-200, 0, 300});
    // About one node in three stays walkable, which leaves gaps the search has to cross.
    for (int i = 0; i < r.nodeCount(); ++i)
        if (rng() % 3 != 0) r.SetWalkable(r.XOf(i), r.ZOf(i), false);
    std::uniform_real_distribution<double> px(-1, 1.2), pz(-0.5, 1.5);
    for (int k = 0; k < 500; ++k) {
        const double x = px(rng), z = pz(rng);
        int best = -1;
        double bestD = 1e300;
        for (int i = 0; i < r.nodeCount(); ++i) {
            if (!r.IsWalkable(i)) continue;
            double nx, ny, nz;
            r.NodeWorldPosition(i, nx, ny, nz);
            const double d = (nx - x) * (nx - x) + (nz - z) * (nz - z);
            // The margin keeps the first of equally near nodes, so a tie goes to the lowest index
            // and rounding noise does not decide it. NearestWalkable must settle ties the same
            // way.
            if (d < bestD - 1e-12) {
                bestD = d;
                best = i;
            }
        }
        ASSERT_EQ(r.NearestWalkable(x, z), best) << x << "," << z;
    }
    GridGraph none(2, 2, 100, {});
    for (int i = 0; i < 4; ++i) none.SetWalkable(i % 2, i / 2, false);
    // With every node blocked there is no nearest one, and the answer is -1.
    EXPECT_EQ(none.NearestWalkable(0, 0), -1);
}
