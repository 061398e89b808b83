#pragma once
// Triangle geometry in the left-handed world: triangles wind clockwise seen from the front.
// Uploaded to the backend on first draw and again after a change.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderTypes.h"

namespace engine {

using render::PrimitiveType;

class Mesh {
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // The shared mesh of a primitive shape (one per type for the whole run).
    static std::shared_ptr<Mesh> GetPrimitive(PrimitiveType type);
    // Resolves "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"; null otherwise.
    static std::shared_ptr<Mesh> GetPrimitive(const std::string& name);
    static std::shared_ptr<Mesh> FromData(const render::MeshData& data, const std::string& name);

    std::string name;

    std::vector<Vector3> vertices() const;
    std::vector<Vector3> normals() const;
    std::vector<Vector2> uv() const;
    std::vector<int> triangles() const;
    int vertexCount() const { return static_cast<int>(data_.vertexCount()); }
    void SetVertices(const std::vector<Vector3>& v);
    void SetNormals(const std::vector<Vector3>& n);
    void SetUVs(const std::vector<Vector2>& uv);
    // Throws ArgumentOutOfRangeException for an index outside the vertices.
    void SetTriangles(const std::vector<int>& triangles);
    void RecalculateNormals();
    // Axis-aligned bounds in local space.
    Vector3 boundsMin() const;
    Vector3 boundsMax() const;
    // A sphere round every vertex in local space (the middle of the bounds), kept until the
    // vertices change; the renderer tests it against each camera's view.
    void BoundingSphere(Vector3& center, float& radius) const;

    // A coarser form of this mesh, drawn in its place where this one would cover fewer than
    // `pixels` pixels across (its bounding sphere on the screen); null for none.
    void SetLod(std::shared_ptr<Mesh> coarse, float pixels) {
        lod_ = std::move(coarse);
        lodPixels_ = lod_ ? pixels : 0.0f;
    }
    Mesh* lod() const { return lod_.get(); }
    float lodPixels() const { return lodPixels_; }

    const render::MeshData& data() const { return data_; }
    render::MeshHandle handle();

private:
    render::MeshData data_;
    render::MeshHandle handle_ = 0;
    uint64_t generation_ = 0;
    bool dirty_ = true;
    mutable bool sphereValid_ = false;
    mutable Vector3 sphereCenter_;
    mutable float sphereRadius_ = 0.0f;
    std::shared_ptr<Mesh> lod_;
    float lodPixels_ = 0.0f;
};

}  // namespace engine
