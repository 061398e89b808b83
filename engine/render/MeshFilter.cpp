#include "engine/render/MeshFilter.h"

#include "engine/assets/Reflection.h"

ENGINE_REGISTER_COMPONENT(engine::MeshFilter)

namespace engine {

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!sharedMesh && !primitive.empty()) sharedMesh = Mesh::GetPrimitive(primitive);
    return sharedMesh;
}

namespace {
// {"asset": "Primitives/Cube"} names a built-in shape.
const bool meshLoader = [] {
    Resources::RegisterLoader<Mesh>([](const std::string& path) -> std::shared_ptr<Mesh> {
        const std::string prefix = "Primitives/";
        if (path.rfind(prefix, 0) == 0) return Mesh::GetPrimitive(path.substr(prefix.size()));
        return nullptr;
    });
    return true;
}();
}  // namespace

}  // namespace engine
