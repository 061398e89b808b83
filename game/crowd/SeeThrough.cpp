/*
 * Fades this object's meshes while one of them stands between the main camera and the leader, and
 * restores them once none does. Start gathers the renderers with their mesh bounds and two
 * material sets, solid and faded. LateUpdate then tests sight lines from the camera to the leader
 * against those bounds, and SetFaded switches all parts together. Bounds are read once, in Start,
 * while transforms are read every frame, so parts may move but a mesh swapped later is still
 * tested by its old bounds.
 */
#include "game/crowd/SeeThrough.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Shader.h"
#include "game/core/SceneObjectManager.h"

ENGINE_REGISTER_COMPONENT(Runtime::SeeThrough)

namespace Runtime {

using engine::Vector3;

namespace {
// Points of the leader that must stay in sight: his feet, his middle and the top of his hat.
constexpr float kLeaderHeights[] = {0.01f, 0.06f, 0.115f};
// Flat meshes (a board's face) get this much depth, so that a segment through them is caught.
constexpr float kThin = 1e-3f;
}  // namespace

// Moving both ends into the part's space keeps the box axis-aligned however the part is turned or
// scaled. Positions along the segment run from 0 at the eye to 1 at the point: from z -4 to 4, a
// box from -1 to 1 is entered at 0.375 and left at 0.625.
bool SeeThrough::Hides(const engine::Transform& part, const Vector3& lo, const Vector3& hi, const Vector3& eye,
                       const Vector3& point) {
    const Vector3 from = part.InverseTransformPoint(eye);
    const Vector3 d = part.InverseTransformPoint(point) - from;
    // The segment against the bounds' slabs, in the part's own space.
    float enter = 0, leave = 1;
    for (int i = 0; i < 3; ++i) {
        const float thin = hi[i] - lo[i] < kThin ? kThin : 0;
        const float a = lo[i] - thin, b = hi[i] + thin;
        // Parallel to this pair of planes, dividing would blow up; the segment lies between them
        // all along or misses the box.
        if (std::fabs(d[i]) < 1e-9f) {
            if (from[i] < a || from[i] > b) return false;
            continue;
        }
        float t0 = (a - from[i]) / d[i], t1 = (b - from[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    // A box first touched at the point itself hides nothing, while an eye inside the box keeps
    // enter at 0 and counts as hidden.
    return enter < 1;
}

bool SeeThrough::Hides(const engine::MeshRenderer& part, const Vector3& eye, const Vector3& point) {
    engine::MeshFilter* filter = part.meshFilter();
    const std::shared_ptr<engine::Mesh> mesh = filter != nullptr ? filter->mesh() : nullptr;
    return mesh && Hides(*part.transform(), mesh->boundsMin(), mesh->boundsMax(), eye, point);
}

void SeeThrough::Start() {
    const engine::Shader* see = engine::Shader::Find("Transparent");
    std::vector<engine::MeshRenderer*> renderers;
    for (const auto& ref : _Parts)
        if (engine::MeshRenderer* r = ref.get()) renderers.push_back(r);
    // Children are searched only when the list has no entries; a list whose references are all
    // empty gives no parts.
    if (_Parts.empty()) renderers = gameObject()->GetComponentsInChildren<engine::MeshRenderer>();
    for (engine::MeshRenderer* r : renderers) {
        Part part;
        part.renderer = r;
        if (engine::MeshFilter* filter = r->meshFilter())
            if (const std::shared_ptr<engine::Mesh> mesh = filter->mesh()) {
                part.lo = mesh->boundsMin();
                part.hi = mesh->boundsMax();
                part.meshed = true;
            }
        part.solid = r->sharedMaterials();
        for (const auto& m : part.solid) {
            // Fading works on copies, so other objects sharing the material stay solid. An empty
            // slot gets a default material, which keeps both lists the same length.
            auto copy = m ? std::make_shared<engine::Material>(*m) : std::make_shared<engine::Material>();
            copy->SetShader(see);
            engine::Color c = copy->GetColor("_AlbedoColor");
            // Scaled, not replaced: an alpha of 0.5 with _FadedAlpha 0.4 becomes 0.2.
            c.a *= _FadedAlpha;
            copy->SetColor("_AlbedoColor", c);
            part.clear.push_back(std::move(copy));
        }
        parts.push_back(std::move(part));
    }
}

void SeeThrough::SetFaded(bool value) {
    faded = value;
    for (Part& part : parts)
        if (engine::MeshRenderer* r = part.renderer.get()) r->SetSharedMaterials(value ? part.clear : part.solid);
}

void SeeThrough::LateUpdate() {
    const engine::Camera* camera = engine::Camera::main();
    const engine::GameObject* leader = SceneObjectManager::Instance()->CurPlayerGO();
    bool hides = false;
    // Without a camera or an active leader nothing counts as hiding, so a faded object turns solid
    // again.
    if (camera != nullptr && leader != nullptr && leader->activeInHierarchy()) {
        const Vector3 eye = camera->transform()->position();
        const Vector3 feet = leader->transform()->position();
        for (const Part& part : parts) {
            const engine::MeshRenderer* r = part.renderer.get();
            if (r == nullptr || !part.meshed || !r->enabled() || !r->gameObject()->activeInHierarchy()) continue;
            for (const float h : kLeaderHeights)
                if (Hides(*r->transform(), part.lo, part.hi, eye, feet + Vector3(0, h, 0))) {
                    hides = true;
                    break;
                }
            if (hides) break;
        }
    }
    if (hides != faded) SetFaded(hides);
}

}  // namespace Runtime
