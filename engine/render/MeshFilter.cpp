/*
 * Resolves the mesh to draw and tells the renderers listed in users_ when it changes or the filter
 * goes away. A set mesh comes before the primitive's name.
 */
#include "engine/render/MeshFilter.h"

#include <algorithm>

#include "engine/assets/Reflection.h"
#include "engine/render/MeshRenderer.h"

ENGINE_REGISTER_COMPONENT(engine::MeshFilter)

namespace engine {

MeshFilter::~MeshFilter() {
    for (MeshRenderer* r : users_) r->FilterGone(this);
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    // The resolved shape is stored in sharedMesh_, so the lookup happens once; an unknown name
    // stays null and is tried again.
    if (!sharedMesh_ && !primitive_.empty()) sharedMesh_ = Mesh::GetPrimitive(primitive_);
    return sharedMesh_;
}

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    Changed();
}

void MeshFilter::SetPrimitive(const std::string& name) {
    // A primitive already in use is replaced by the newly named one.
    if (sharedMesh_ && sharedMesh_ == Mesh::GetPrimitive(primitive_)) sharedMesh_ = nullptr;
    primitive_ = name;
    Changed();
}

void MeshFilter::Changed() {
    for (MeshRenderer* r : users_) r->MeshChanged();
}

namespace {
// {"asset": "Primitives/Cube"} names a built-in shape.
const bool meshLoader = [] {
    Resources::RegisterLoader<Mesh>([](const std::string& path) -> std::shared_ptr<Mesh> {
        const std::string prefix = "Primitives/";
        // rfind from position 0 matches only at the start: "Primitives/Cube" gives "Cube".
        if (path.rfind(prefix, 0) == 0) return Mesh::GetPrimitive(path.substr(prefix.size()));
        return nullptr;
    });
    return true;
}();
}  // namespace

}  // namespace engine
