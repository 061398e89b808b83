#include "game/crowd/CrowdBody.h"

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "engine/assets/Reflection.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace Runtime {

namespace {
using engine::Color;
using engine::render::MeshData;
using engine::render::Primitives;

struct Part {
    float sx, sy, sz;  // scale of the unit primitive
    float x, y, z;     // where its centre sits, above the member's feet
};
// Sizes of the unit primitives: the capsule is 2 tall and 1 wide, the sphere 1 across.
constexpr Part kTorso{0.03f, 0.02f, 0.024f, 0, 0.034f, 0};
constexpr Part kHead{0.022f, 0.022f, 0.022f, 0, 0.068f, 0};
constexpr Part kHair{0.024f, 0.011f, 0.024f, 0, 0.076f, -0.002f};

// Appends the part, scaled and moved, in one colour. Normals take the inverse scale, so a
// flattened sphere still shades as its surface faces.
void Append(MeshData& out, const MeshData& unit, const Part& p, const Color& c) {
    const auto base = static_cast<uint32_t>(out.vertexCount());
    for (std::size_t v = 0; v < unit.vertexCount(); ++v) {
        out.positions.insert(out.positions.end(), {unit.positions[3 * v] * p.sx + p.x,
                                                   unit.positions[3 * v + 1] * p.sy + p.y,
                                                   unit.positions[3 * v + 2] * p.sz + p.z});
        float nx = unit.normals[3 * v] / p.sx, ny = unit.normals[3 * v + 1] / p.sy, nz = unit.normals[3 * v + 2] / p.sz;
        const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (len > 0) nx /= len, ny /= len, nz /= len;
        out.normals.insert(out.normals.end(), {nx, ny, nz});
        out.uvs.insert(out.uvs.end(), {0, 0});
        out.colors.insert(out.colors.end(), {c.r, c.g, c.b, c.a});
    }
    for (const uint32_t i : unit.indices) out.indices.push_back(base + i);
}

using Key = std::tuple<float, float, float, float, float, float, float, float, float>;
struct Shared {
    std::map<Key, std::shared_ptr<engine::Mesh>> meshes;
    std::map<std::tuple<float, float, float, float>, std::shared_ptr<engine::Material>> materials;
};
Shared& Cache() {
    static Shared shared;
    return shared;
}

const Color& Pick(const std::vector<Color>& list, int look, const Color& fallback) {
    return list.empty() ? fallback : list[static_cast<std::size_t>(look) % list.size()];
}
}  // namespace

std::shared_ptr<engine::Mesh> CrowdBody::BodyMesh(const Color& torso, const Color& skin, const Color& hair) {
    auto& slot = Cache().meshes[Key{torso.r, torso.g, torso.b, skin.r, skin.g, skin.b, hair.r, hair.g, hair.b}];
    if (slot) return slot;
    MeshData near;
    Append(near, Primitives::Capsule(8, 2), kTorso, torso);
    Append(near, Primitives::Sphere(8, 4), kHead, skin);
    Append(near, Primitives::Sphere(8, 4), kHair, hair);
    // Far off a body is a few pixels: a four-sided torso and head, the hair a cap on the head.
    MeshData far;
    Append(far, Primitives::Capsule(4, 1), kTorso, torso);
    Append(far, Primitives::Sphere(4, 2), kHead, skin);
    Append(far, Primitives::Sphere(4, 1), kHair, hair);
    Primitives::FixWinding(near);
    Primitives::FixWinding(far);
    slot = engine::Mesh::FromData(near, "CrowdBody");
    slot->SetLod(engine::Mesh::FromData(far, "CrowdBody (far)"), kFarPixels);
    return slot;
}

void CrowdBody::Apply() {
    auto* filter = GetComponent<engine::MeshFilter>();
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (filter == nullptr || renderer == nullptr) return;
    const int looks = _Looks > 0 ? _Looks : 1;
    const int look = engine::Random::Range(0, looks);
    const Color white{1, 1, 1, 1};
    filter->SetSharedMesh(BodyMesh(Pick(_TorsoColors, look, white), Pick(_SkinColors, look, white),
                                   Pick(_HairColors, look, white)));
    auto& material = Cache().materials[{_RimColor.r, _RimColor.g, _RimColor.b, _RimColor.a}];
    if (!material) {
        // White: the vertex colours are the body's colours.
        material = std::make_shared<engine::Material>();
        material->name = "CrowdBody";
        material->SetColor("_AlbedoColor", white);
        material->SetColor("_RimColor", _RimColor);
    }
    renderer->SetSharedMaterial(material);
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::CrowdBody)
