#pragma once
// Holds the mesh a MeshRenderer on the same object draws. Prefabs name a primitive
// ("primitive": "Capsule") or a mesh asset.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer;

class MeshFilter : public Component {
public:
    ~MeshFilter() override;

    template <class V>
    void Reflect(V& v) {
        v("mesh", sharedMesh_);
        v("primitive", primitive_);
    }

    // The mesh to draw: the set mesh, else the named primitive, else null.
    std::shared_ptr<Mesh> mesh();
    const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    // "Cube", "Sphere", ...; used when no mesh is set.
    const std::string& primitive() const { return primitive_; }
    void SetPrimitive(const std::string& name);
    // The same without taking a share of it.
    Mesh* meshPointer() {
        if (!sharedMesh_ && !primitive_.empty()) mesh();
        return sharedMesh_.get();
    }

private:
    friend class MeshRenderer;
    // Renderers that keep this filter's mesh in the draw list hear of its changes.
    void Changed();
    std::shared_ptr<Mesh> sharedMesh_;
    std::string primitive_;
    std::vector<MeshRenderer*> users_;
};

}  // namespace engine
