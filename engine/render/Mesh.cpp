/*
 * Holds triangle geometry in plain arrays and mirrors it to the display's backend on demand. The
 * setters change the arrays and raise a dirty flag; handle() does the upload, so several edits
 * between two draws cost one transfer. A backend handle belongs to the display generation it was
 * made under and is not used under another. Primitive shapes are built on first request and shared
 * from a table that lives as long as the process.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/core/EngineContext.h"
#include "engine/core/Exceptions.h"
#include "engine/render/Display.h"

namespace engine {

namespace {
// Across this many pixels and more a crowd body shows its facets: below it, the coarser form.
constexpr float kCrowdLodPixels = 40.0f;

// Built once and kept across Reset, as the display's meshes are.
struct BuiltPrimitives {
    static constexpr Lifetime lifetime = Lifetime::Process;
    std::map<PrimitiveType, std::shared_ptr<Mesh>> built;
};
}  // namespace

Mesh::~Mesh() {
    // A handle from an earlier display generation means nothing to the present backend, so it is
    // not passed on.
    if (handle_ && generation_ == Display::generation()) Display::backend().DestroyMesh(handle_);
}

std::shared_ptr<Mesh> Mesh::GetPrimitive(PrimitiveType type) {
    // The entry starts null for a type not asked for before. Later calls return the same mesh, so
    // an edit to it shows wherever that shape is used.
    auto& slot = Context().Get<BuiltPrimitives>().built[type];
    if (!slot) {
        // Indexed by the enum's value: the order here must follow the declaration of
        // PrimitiveType.
        static const char* names[] = {"Sphere", "Capsule", "Cylinder",  "Cube",
                                      "Plane",  "Quad",    "LowSphere", "LowCapsule"};
        slot = FromData(render::Primitives::Create(type), names[static_cast<int>(type)]);
        // The coarse bodies of a crowd have coarser forms still for when they are small on the
        // screen: a software renderer spends its frame on their triangles.
        if (type == PrimitiveType::LowSphere)
            slot->SetLod(FromData(render::Primitives::Sphere(8, 3), "LowSphere (far)"), kCrowdLodPixels);
        if (type == PrimitiveType::LowCapsule)
            slot->SetLod(FromData(render::Primitives::Capsule(8, 1), "LowCapsule (far)"), kCrowdLodPixels);
    }
    return slot;
}

std::shared_ptr<Mesh> Mesh::GetPrimitive(const std::string& name) {
    static const std::pair<const char*, PrimitiveType> names[] = {
        {"Sphere", PrimitiveType::Sphere},       {"Capsule", PrimitiveType::Capsule},
        {"Cylinder", PrimitiveType::Cylinder},   {"Cube", PrimitiveType::Cube},
        {"Plane", PrimitiveType::Plane},         {"Quad", PrimitiveType::Quad},
        {"LowSphere", PrimitiveType::LowSphere}, {"LowCapsule", PrimitiveType::LowCapsule}};
    for (const auto& [n, t] : names)
        if (name == n) return GetPrimitive(t);
    // Names match exactly, case included; an unknown one gives null rather than an error.
    return nullptr;
}

std::shared_ptr<Mesh> Mesh::FromData(const render::MeshData& data, const std::string& name) {
    auto m = std::make_shared<Mesh>();
    m->data_ = data;
    m->name = name;
    return m;
}

std::vector<Vector3> Mesh::vertices() const {
    std::vector<Vector3> out(data_.vertexCount());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = Vector3(data_.positions[i * 3], data_.positions[i * 3 + 1], data_.positions[i * 3 + 2]);
    return out;
}

std::vector<Vector3> Mesh::normals() const {
    std::vector<Vector3> out(data_.normals.size() / 3);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = Vector3(data_.normals[i * 3], data_.normals[i * 3 + 1], data_.normals[i * 3 + 2]);
    return out;
}

std::vector<Vector2> Mesh::uv() const {
    std::vector<Vector2> out(data_.uvs.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = Vector2(data_.uvs[i * 2], data_.uvs[i * 2 + 1]);
    return out;
}

std::vector<int> Mesh::triangles() const { return std::vector<int>(data_.indices.begin(), data_.indices.end()); }

void Mesh::SetVertices(const std::vector<Vector3>& v) {
    data_.positions.clear();
    for (const Vector3& p : v) data_.positions.insert(data_.positions.end(), {p.x, p.y, p.z});
    dirty_ = true;
    // The bounding sphere depends on positions alone, so this is the one setter that drops it.
    sphereValid_ = false;
}

void Mesh::SetNormals(const std::vector<Vector3>& n) {
    data_.normals.clear();
    for (const Vector3& p : n) data_.normals.insert(data_.normals.end(), {p.x, p.y, p.z});
    dirty_ = true;
}

void Mesh::SetUVs(const std::vector<Vector2>& uv) {
    data_.uvs.clear();
    for (const Vector2& p : uv) data_.uvs.insert(data_.uvs.end(), {p.x, p.y});
    dirty_ = true;
}

void Mesh::SetTriangles(const std::vector<int>& triangles) {
    if (triangles.size() % 3 != 0) throw ArgumentException("Mesh.SetTriangles: index count is not a multiple of 3");
    // Indices are checked against the present vertices, so set the vertices first. The check
    // covers the whole list before anything is stored: on a throw the old triangles remain.
    for (int i : triangles)
        if (i < 0 || static_cast<std::size_t>(i) >= data_.vertexCount())
            throw ArgumentOutOfRangeException("Mesh.SetTriangles: index " + std::to_string(i) +
                                              " is outside the vertices");
    data_.indices.assign(triangles.begin(), triangles.end());
    dirty_ = true;
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(data_.vertexCount(), Vector3::zero());
    const auto v = vertices();
    for (std::size_t i = 0; i + 2 < data_.indices.size(); i += 3) {
        const uint32_t a = data_.indices[i], b = data_.indices[i + 1], c = data_.indices[i + 2];
        // Clockwise front in a left-handed world: the plain cross product points out.
        const Vector3 face = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        // The face vector is added at its full length, which grows with the triangle's area, so
        // large triangles weigh more in a shared vertex's normal. For a (0,0,0), b (0,1,0), c
        // (1,0,0) it is (0,0,-1), towards a viewer who looks along +z.
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (Vector3& x : n) x = x.normalized();
    SetNormals(n);
}

Vector3 Mesh::boundsMin() const {
    // A mesh without vertices reports zero bounds. The first vertex replaces this zero, or the
    // origin would count as a point of every mesh.
    Vector3 r = Vector3::zero();
    bool first = true;
    for (const Vector3& p : vertices()) {
        r = first ? p : Vector3(std::min(r.x, p.x), std::min(r.y, p.y), std::min(r.z, p.z));
        first = false;
    }
    return r;
}

Vector3 Mesh::boundsMax() const {
    Vector3 r = Vector3::zero();
    bool first = true;
    for (const Vector3& p : vertices()) {
        r = first ? p : Vector3(std::max(r.x, p.x), std::max(r.y, p.y), std::max(r.z, p.z));
        first = false;
    }
    return r;
}

void Mesh::BoundingSphere(Vector3& center, float& radius) const {
    if (!sphereValid_) {
        const Vector3 lo = boundsMin(), hi = boundsMax();
        sphereCenter_ = (lo + hi) * 0.5f;
        // The radius reaches to the farthest vertex, not to the box's corner, so it can be smaller
        // than half the diagonal. Bounds from (0,0,0) to (2,4,4) give centre (1,2,2) and a radius
        // of at most 3.
        float r2 = 0;
        for (std::size_t i = 0; i < data_.vertexCount(); ++i) {
            const float dx = data_.positions[i * 3] - sphereCenter_.x,
                        dy = data_.positions[i * 3 + 1] - sphereCenter_.y,
                        dz = data_.positions[i * 3 + 2] - sphereCenter_.z;
            r2 = std::max(r2, dx * dx + dy * dy + dz * dz);
        }
        sphereRadius_ = std::sqrt(r2);
        sphereValid_ = true;
    }
    center = sphereCenter_;
    radius = sphereRadius_;
}

render::MeshHandle Mesh::handle() {
    render::Backend& backend = Display::backend();
    // After a change of display the old handle is forgotten, not destroyed, and the mesh is
    // created anew below.
    if (handle_ && generation_ != Display::generation()) handle_ = 0;
    if (!handle_) {
        handle_ = backend.CreateMesh(data_);
        generation_ = Display::generation();
    } else if (dirty_) {
        backend.UpdateMesh(handle_, data_);
    }
    // Cleared on both paths, since creating a mesh hands over the current data just as an update
    // does.
    dirty_ = false;
    return handle_;
}

}  // namespace engine
