/*
 * Verifies the geometry of the built-in shapes and the checks made when a mesh is edited by hand.
 * One table-driven test builds each shape and measures its extents, normal lengths and triangle
 * winding from the raw vertex arrays, then looks the same shape up through Mesh by name and by
 * type. The other test feeds a Mesh vertices, then bad and good triangles, and derives normals
 * from the result.
 */
#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Exceptions.h"
#include "engine/render/Mesh.h"

using namespace engine;
using namespace engine::render;

namespace {

// Starts inside out, with min above max, so the first vertex replaces both. Without vertices it
// stays that way.
struct Bounds {
    float min[3] = {1e9f, 1e9f, 1e9f}, max[3] = {-1e9f, -1e9f, -1e9f};
};

Bounds BoundsOf(const MeshData& m) {
    Bounds b;
    // Positions are a flat run of x, y, z, so i % 3 is the axis: element 4 is the y of vertex 1.
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        b.min[i % 3] = std::min(b.min[i % 3], m.positions[i]);
        b.max[i % 3] = std::max(b.max[i % 3], m.positions[i]);
    }
    return b;
}

TEST(Primitives, SizesWindingAndNormals) {
    struct Case {
        PrimitiveType type;
        const char* name;
        // Half the size on each axis, with the shape centred on the origin. A capsule's 1 on y
        // makes it 2 high, and the plane's {5, 0, 5} is a flat 10 by 10.
        float half[3];
    } cases[] = {
        {PrimitiveType::Cube, "Cube", {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Sphere, "Sphere", {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Capsule, "Capsule", {0.5f, 1, 0.5f}},
        {PrimitiveType::Cylinder, "Cylinder", {0.5f, 1, 0.5f}},
        {PrimitiveType::Plane, "Plane", {5, 0, 5}},
        {PrimitiveType::Quad, "Quad", {0.5f, 0.5f, 0}},
        {PrimitiveType::LowSphere, "LowSphere", {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::LowCapsule, "LowCapsule", {0.5f, 1, 0.5f}},
    };
    for (const Case& c : cases) {
        const MeshData m = Primitives::Create(c.type);
        // These checks are fatal because the loops below rely on them: whole triangles keep i + 2
        // in range, and normals must run parallel to positions to share an index. Without indices
        // the winding loop would pass having tested nothing.
        ASSERT_GT(m.indices.size(), 0u) << c.name;
        ASSERT_EQ(m.indices.size() % 3, 0u) << c.name;
        ASSERT_EQ(m.normals.size(), m.positions.size()) << c.name;
        ASSERT_EQ(m.uvs.size() / 2, m.vertexCount()) << c.name;
        const Bounds b = BoundsOf(m);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(b.max[k], c.half[k], 1e-4) << c.name << " axis " << k;
            EXPECT_NEAR(b.min[k], -c.half[k], 1e-4) << c.name << " axis " << k;
        }
        for (std::size_t v = 0; v < m.vertexCount(); ++v) {
            const float* n = &m.normals[v * 3];
            EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1, 1e-4) << c.name;
        }
        // Every triangle winds clockwise seen from outside: the plain cross product of its
        // edges points the way its normals do.
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const float* a = &m.positions[m.indices[i] * 3];
            const float* p = &m.positions[m.indices[i + 1] * 3];
            const float* q = &m.positions[m.indices[i + 2] * 3];
            const float e1[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
            const float e2[3] = {q[0] - a[0], q[1] - a[1], q[2] - a[2]};
            const float cr[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                 e1[0] * e2[1] - e1[1] * e2[0]};
            const float* n = &m.normals[m.indices[i] * 3];
            // Strictly greater than zero, so a triangle with no area fails as well as one wound
            // the wrong way.
            ASSERT_GT(cr[0] * n[0] + cr[1] * n[1] + cr[2] * n[2], 0) << c.name << " triangle " << i / 3;
        }
        EXPECT_EQ(Mesh::GetPrimitive(c.name), Mesh::GetPrimitive(c.type)) << c.name;
    }
    // The quad faces a camera that looks along +z.
    const MeshData quad = Primitives::Quad();
    EXPECT_EQ(quad.normals[2], -1);
    EXPECT_EQ(Mesh::GetPrimitive("Teapot"), nullptr);
}

TEST(Mesh, EditingChecksIndicesAndRecomputesNormals) {
    auto m = std::make_shared<Mesh>();
    m->SetVertices({Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(1, 0, 0)});
    // Vertices are set first because indices are checked against their count: with three vertices
    // the highest valid index is 2. The next line fails differently, as two indices don't make a
    // triangle.
    EXPECT_THROW(m->SetTriangles({0, 1, 3}), ArgumentOutOfRangeException);
    EXPECT_THROW(m->SetTriangles({0, 1}), ArgumentException);
    m->SetTriangles({0, 1, 2});
    // The edges from vertex 0 are (0, 1, 0) and (1, 0, 0), and their cross product is (0, 0, -1),
    // which is the normal expected below.
    m->RecalculateNormals();
    // Clockwise seen from -z: the face looks towards -z.
    ASSERT_EQ(m->normals().size(), 3u);
    EXPECT_NEAR(m->normals()[0].z, -1, 1e-6);
    EXPECT_EQ(m->triangles(), (std::vector<int>{0, 1, 2}));
    // The bounds follow the vertices without a separate call to recalculate them.
    EXPECT_EQ(m->boundsMax().x, 1);
}

}  // namespace
