#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"

ENGINE_REGISTER_COMPONENT(engine::MeshRenderer)

namespace engine {

namespace {
std::vector<MeshRenderer*>& Live() {
    static std::vector<MeshRenderer*> renderers;
    return renderers;
}
}  // namespace

MeshRenderer::~MeshRenderer() { std::erase(Live(), this); }

void MeshRenderer::OnEnable() {
    if (std::find(Live().begin(), Live().end(), this) == Live().end()) Live().push_back(this);
}

void MeshRenderer::OnDisable() { std::erase(Live(), this); }

std::vector<MeshRenderer*> MeshRenderer::allRenderers() {
    std::vector<MeshRenderer*> out;
    CollectRenderers(out);
    return out;
}

void MeshRenderer::CollectRenderers(std::vector<MeshRenderer*>& out) {
    // The live list itself is kept in creation order: an object enables its parts in another
    // order than it made them, and sorting a copy would sort a crowd's renderers every frame.
    auto& live = Live();
    auto byId = [](const MeshRenderer* a, const MeshRenderer* b) { return a->GetInstanceID() < b->GetInstanceID(); };
    if (!std::is_sorted(live.begin(), live.end(), byId)) std::sort(live.begin(), live.end(), byId);
    out.clear();
    for (MeshRenderer* r : live)
        if (r->isActiveAndEnabled() && !r->IsDestroyed()) out.push_back(r);
}

MeshFilter* MeshRenderer::meshFilter() const { return GetComponent<MeshFilter>(); }

MeshFilter* MeshRenderer::cachedMeshFilter() const {
    const std::uint64_t stamp = Transform::hierarchyChangeCount() + 1;
    if (filterStamp_ != stamp) {
        filter_ = GetComponent<MeshFilter>();
        filterStamp_ = stamp;
    }
    return filter_;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
    else sharedMaterials[0] = std::move(m);
}

std::shared_ptr<Material> MeshRenderer::Instance(std::size_t slot) {
    std::shared_ptr<Material>& m = sharedMaterials[slot];
    if (!m) return nullptr;
    if (std::find(owned_.begin(), owned_.end(), m.get()) != owned_.end()) return m;
    auto copy = std::make_shared<Material>(*m);
    copy->name = m->name + " (Instance)";
    m = copy;
    owned_.push_back(copy.get());
    return copy;
}

std::shared_ptr<Material> MeshRenderer::material() {
    if (sharedMaterials.empty()) return nullptr;
    return Instance(0);
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> m) {
    // A material given here is used as it is: the caller owns what it shares.
    if (m) owned_.push_back(m.get());
    SetSharedMaterial(std::move(m));
}

std::vector<std::shared_ptr<Material>> MeshRenderer::materials() {
    for (std::size_t i = 0; i < sharedMaterials.size(); ++i) Instance(i);
    return sharedMaterials;
}

void MeshRenderer::SetMaterials(std::vector<std::shared_ptr<Material>> m) {
    for (const auto& x : m)
        if (x) owned_.push_back(x.get());
    sharedMaterials = std::move(m);
}

}  // namespace engine
