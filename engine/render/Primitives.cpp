/*
 * Builds the primitive meshes from a few generators. Round shapes describe a profile of radius and
 * height that Lathe sweeps around the y axis, with Disc closing the cylinder's ends; cube, plane
 * and quad place their vertices directly. Each shape function ends with FixWinding, which settles
 * the triangle order from the vertex normals, so the generators need correct normals but not a
 * consistent index order. Create maps an enum value to one of these functions.
 */
#include "engine/render/Primitives.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace engine::render {

namespace {

// One ring of a lathed surface. The normal is given in the profile's plane and turned along with
// the point; v is the texture coordinate shared by the whole ring.
struct ProfilePoint {
    float radius, y, normalR, normalY, v;
};

// Extends the three arrays together, since one index addresses the position, normal and uv of a
// vertex.
void AddVertex(MeshData& m, float x, float y, float z, float nx, float ny, float nz, float u, float v) {
    m.positions.insert(m.positions.end(), {x, y, z});
    m.normals.insert(m.normals.end(), {nx, ny, nz});
    m.uvs.insert(m.uvs.end(), {u, v});
}

// Turns a profile (radius, height) around the y axis into a surface of revolution.
void Lathe(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    // Indices are offset by the vertices already present, so several parts can go into one mesh.
    const uint32_t base = static_cast<uint32_t>(m.vertexCount());
    const float pi2 = 2.0f * std::numbers::pi_v<float>;
    for (const ProfilePoint& p : profile) {
        // The last column repeats the first position with u = 1 instead of 0; without it the
        // texture would run backwards across the final segment. 24 segments give 25 vertices a
        // ring.
        for (int s = 0; s <= segments; ++s) {
            float a = pi2 * static_cast<float>(s) / static_cast<float>(segments);
            float c = std::cos(a), sn = std::sin(a);
            AddVertex(m, p.radius * c, p.y, p.radius * sn, p.normalR * c, p.normalY, p.normalR * sn,
                      static_cast<float>(s) / static_cast<float>(segments), p.v);
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    // Written as r + 1 < size so that an empty profile does not underflow; n rings give n - 1
    // bands.
    for (uint32_t r = 0; r + 1 < profile.size(); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // a and b lie on ring r, c and d on the next one. With base 0, 8 segments, r = 1 and s
            // = 2 these are 11, 12, 20 and 21.
            uint32_t a = base + r * row + s, b = a + 1, c = a + row, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    }
}

// A triangle fan around a centre vertex. The rim has vertices of its own with a vertical normal,
// so a cap set on a cylinder keeps a hard edge instead of shading into the side.
void Disc(MeshData& m, float y, float ny, float radius, int segments) {
    const uint32_t centre = static_cast<uint32_t>(m.vertexCount());
    AddVertex(m, 0, y, 0, 0, ny, 0, 0.5f, 0.5f);
    const float pi2 = 2.0f * std::numbers::pi_v<float>;
    for (int s = 0; s <= segments; ++s) {
        float a = pi2 * static_cast<float>(s) / static_cast<float>(segments);
        float c = std::cos(a), sn = std::sin(a);
        AddVertex(m, radius * c, y, radius * sn, 0, ny, 0, 0.5f + 0.5f * c, 0.5f + 0.5f * sn);
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

// Profile of a hemisphere cap of `radius` centred at height `cy`, from its equator to its pole
// (`up` picks the upper or the lower one).
std::vector<ProfilePoint> HemisphereProfile(float radius, float cy, int rings, bool up, float v0, float v1) {
    std::vector<ProfilePoint> out;
    for (int i = 0; i <= rings; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rings);
        float a = t * std::numbers::pi_v<float> / 2;  // 0 at the equator
        // A unit circle serves as both normal and offset: scaled by the radius and shifted by cy
        // it gives the point.
        float nr = std::cos(a), ny = std::sin(a) * (up ? 1.0f : -1.0f);
        out.push_back({radius * nr, cy + radius * ny, nr, ny, v0 + (v1 - v0) * t});
    }
    return out;
}

}  // namespace

// Compares each triangle's cross product with the sum of its vertex normals and swaps two corners
// when they point apart. Needs a normal for every vertex that the indices name.
void Primitives::FixWinding(MeshData& m) {
    std::vector<uint32_t> kept;
    kept.reserve(m.indices.size());
    // Corners left over after the last whole triangle are dropped.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        uint32_t ia = m.indices[i], ib = m.indices[i + 1], ic = m.indices[i + 2];
        const float* a = &m.positions[ia * 3];
        const float* b = &m.positions[ib * 3];
        const float* c = &m.positions[ic * 3];
        float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        float len2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
        // A threshold rather than a test for zero: in float the cosine at a pole is a tiny number,
        // not 0, so the pole triangles keep a trace of area. len2 is the squared length of the
        // cross product.
        if (len2 < 1e-14f) continue;
        float vn[3] = {0, 0, 0};
        // The sum is not normalised, as only the sign of the dot product matters.
        for (uint32_t idx : {ia, ib, ic})
            for (int k = 0; k < 3; ++k) vn[k] += m.normals[idx * 3 + k];
        // With the plain cross product pointing out, the triangle is clockwise seen from outside
        // in a left-handed world.
        if (n[0] * vn[0] + n[1] * vn[1] + n[2] * vn[2] < 0) std::swap(ib, ic);
        kept.insert(kept.end(), {ia, ib, ic});
    }
    m.indices = std::move(kept);
}

MeshData Primitives::Cube() {
    MeshData m;
    // Each face: normal, and two axes spanning it.
    const float faces[6][9] = {
        {0, 0, -1, 1, 0, 0, 0, 1, 0},  {0, 0, 1, -1, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 0, 1, 0, 1, 0},
        {-1, 0, 0, 0, 0, -1, 0, 1, 0}, {0, 1, 0, 1, 0, 0, 0, 0, 1},  {0, -1, 0, 1, 0, 0, 0, 0, -1},
    };
    // Each face gets four vertices of its own, 24 in all, because corners shared between faces
    // would need three normals at once.
    for (const auto& f : faces) {
        uint32_t base = static_cast<uint32_t>(m.vertexCount());
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
            // Offsets of -0.5 or 0.5 along the two axes. The first corner of the first face comes
            // to (-0.5, -0.5, -0.5).
            float su = uv[k][0] - 0.5f, sv = uv[k][1] - 0.5f;
            AddVertex(m, f[0] * 0.5f + f[3] * su + f[6] * sv, f[1] * 0.5f + f[4] * su + f[7] * sv,
                      f[2] * 0.5f + f[5] * su + f[8] * sv, f[0], f[1], f[2], uv[k][0], uv[k][1]);
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    FixWinding(m);
    return m;
}

MeshData Primitives::Sphere(int longitude, int latitude) {
    MeshData m;
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= latitude; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(latitude);
        // Runs from the south pole at -90 degrees to the north pole at 90. A latitude of 16 gives
        // 17 rings, the first and last shrunk to the poles.
        float a = -std::numbers::pi_v<float> / 2 + t * std::numbers::pi_v<float>;
        float nr = std::cos(a), ny = std::sin(a);
        profile.push_back({0.5f * nr, 0.5f * ny, nr, ny, t});
    }
    Lathe(m, profile, longitude);
    FixWinding(m);
    return m;
}

MeshData Primitives::Capsule(int longitude, int capRings) {
    MeshData m;
    // The caps are centred at y = -0.5 and 0.5 with radius 0.5, so the capsule spans -1 to 1. This
    // one is built equator first, with v falling from 0.25 to 0, and reversed below so that v
    // rises along the whole profile.
    auto lower = HemisphereProfile(0.5f, -0.5f, capRings, false, 0.25f, 0.0f);
    auto upper = HemisphereProfile(0.5f, 0.5f, capRings, true, 0.75f, 1.0f);
    std::vector<ProfilePoint> profile(lower.rbegin(), lower.rend());  // pole to equator
    profile.insert(profile.end(), upper.begin(), upper.end());        // equator to pole
    // The two equator rings are neighbours in the profile, so Lathe's band between them forms the
    // straight side, with v from 0.25 to 0.75.
    Lathe(m, profile, longitude);
    FixWinding(m);
    return m;
}

MeshData Primitives::Cylinder(int segments) {
    MeshData m;
    // Two rings with horizontal normals make the side, open at both ends until the discs close it.
    Lathe(m, {{0.5f, -1.0f, 1, 0, 0}, {0.5f, 1.0f, 1, 0, 1}}, segments);
    Disc(m, 1.0f, 1.0f, 0.5f, segments);
    Disc(m, -1.0f, -1.0f, 0.5f, segments);
    FixWinding(m);
    return m;
}

MeshData Primitives::Plane(int cells) {
    MeshData m;
    const float size = 10.0f;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            float u = static_cast<float>(x) / static_cast<float>(cells);
            float v = static_cast<float>(z) / static_cast<float>(cells);
            // Centred on the origin: with 10 cells, x = 3 gives u = 0.3 and a position of -2. The
            // grid has one more vertex than cells along each side, 121 in all.
            AddVertex(m, (u - 0.5f) * size, 0, (v - 0.5f) * size, 0, 1, 0, u, v);
        }
    const uint32_t row = static_cast<uint32_t>(cells + 1);
    for (uint32_t z = 0; z < static_cast<uint32_t>(cells); ++z)
        for (uint32_t x = 0; x < static_cast<uint32_t>(cells); ++x) {
            uint32_t a = z * row + x, b = a + 1, c = a + row, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    FixWinding(m);
    return m;
}

MeshData Primitives::Quad() {
    MeshData m;
    AddVertex(m, -0.5f, -0.5f, 0, 0, 0, -1, 0, 0);
    AddVertex(m, 0.5f, -0.5f, 0, 0, 0, -1, 1, 0);
    AddVertex(m, 0.5f, 0.5f, 0, 0, 0, -1, 1, 1);
    AddVertex(m, -0.5f, 0.5f, 0, 0, 0, -1, 0, 1);
    m.indices = {0, 1, 2, 0, 2, 3};
    FixWinding(m);
    return m;
}

MeshData Primitives::Create(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere:
            return Sphere();
        case PrimitiveType::Capsule:
            return Capsule();
        case PrimitiveType::Cylinder:
            return Cylinder();
        case PrimitiveType::Plane:
            return Plane();
        case PrimitiveType::Quad:
            return Quad();
        case PrimitiveType::LowSphere:
            return Sphere(8, 4);
        case PrimitiveType::LowCapsule:
            return Capsule(8, 2);
        case PrimitiveType::Cube:
            // Leaves the switch for the return below, which also serves a value outside the enum.
            break;
    }
    return Cube();
}

}  // namespace engine::render
