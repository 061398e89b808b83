#pragma once
// A walkable grid: width x depth nodes, node positions in fixed-point thousandths of a world
// unit. Node (x, z) stands at (origin.x + x * nodeSize, origin.y + height, origin.z + z * nodeSize)
// thousandths; a world point belongs to the node whose square (nodeSize wide) holds it.
//
// Byte format (little-endian): "SCGG", uint32 version (1), int32 width, int32 depth,
// int32 nodeSize, int32 origin x, y, z, then width * depth nodes in row order (z outer, x inner),
// each a walkable byte (0 or 1) and an int32 height.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::nav {

struct Int3 {
    std::int32_t x = 0, y = 0, z = 0;
    bool operator==(const Int3&) const = default;
};

class GridGraph {
public:
    static constexpr std::uint32_t kVersion = 1;
    static constexpr int kMaxSide = 4096;

    GridGraph() = default;
    // All nodes walkable at height 0. Throws ArgumentOutOfRangeException on bad sizes.
    GridGraph(int width, int depth, std::int32_t nodeSize, Int3 origin);

    int width() const { return width_; }
    int depth() const { return depth_; }
    std::int32_t nodeSize() const { return nodeSize_; }
    Int3 origin() const { return origin_; }
    int nodeCount() const { return width_ * depth_; }
    int walkableCount() const { return walkableCount_; }

    bool InBounds(int x, int z) const { return x >= 0 && z >= 0 && x < width_ && z < depth_; }
    int Index(int x, int z) const { return z * width_ + x; }
    int XOf(int index) const { return index % width_; }
    int ZOf(int index) const { return index / width_; }

    bool IsWalkable(int index) const { return walkable_[index] != 0; }
    bool IsWalkable(int x, int z) const { return InBounds(x, z) && walkable_[Index(x, z)] != 0; }
    void SetWalkable(int x, int z, bool walkable);
    std::int32_t Height(int x, int z) const { return height_[Index(x, z)]; }
    void SetHeight(int x, int z, std::int32_t height) { height_[Index(x, z)] = height; }

    // Node position in thousandths, and in world units.
    Int3 NodePosition(int index) const;
    void NodeWorldPosition(int index, double& x, double& y, double& z) const;
    // Cell that holds the world point (x, z); may lie outside the grid.
    void CellOf(double worldX, double worldZ, int& x, int& z) const;
    // Index of the node whose square holds the point, or -1 off the grid.
    int NodeAt(double worldX, double worldZ) const;
    // Walkable node nearest to the point in the horizontal plane (ties: lowest index),
    // or -1 when no node is walkable. Points off the grid are welcome.
    int NearestWalkable(double worldX, double worldZ) const;

    // Connected region of a walkable node (-1 for blocked ones). Two nodes are connected by a
    // path exactly when their regions match: diagonal moves never cut corners, so 4-neighbour
    // regions are the 8-neighbour ones.
    int Region(int index) const;

    std::vector<std::uint8_t> ToBytes() const;
    // Throws FormatException naming what is wrong for foreign, damaged or truncated bytes.
    static GridGraph FromBytes(std::span<const std::uint8_t> bytes, const std::string& source = "graph");

private:
    int width_ = 0, depth_ = 0;
    std::int32_t nodeSize_ = 1000;
    Int3 origin_;
    std::vector<std::uint8_t> walkable_;
    std::vector<std::int32_t> height_;
    int walkableCount_ = 0;
    mutable std::vector<int> region_;  // built on first use, dropped on edits
};

}  // namespace engine::nav
