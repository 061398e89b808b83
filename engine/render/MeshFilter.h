#pragma once
// Holds the mesh a MeshRenderer on the same object draws. Prefabs name a primitive
// ("primitive": "Capsule") or a mesh asset.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;
    std::string primitive;  // "Cube", "Sphere", ...; used when no mesh is set

    template <class V>
    void Reflect(V& v) {
        v("mesh", sharedMesh);
        v("primitive", primitive);
    }

    // The mesh to draw: the set mesh, else the named primitive, else null.
    std::shared_ptr<Mesh> mesh();
    // The same without taking a share of it (the renderer asks every frame for every object).
    Mesh* meshPointer() {
        if (!sharedMesh && !primitive.empty()) mesh();
        return sharedMesh.get();
    }
};

}  // namespace engine
