/*
 * Links an object's mesh and materials to the draw list. Enabling takes a slot there and disabling
 * gives it back; setters only mark the slot stale, and Fill() later copies the current state into
 * it. Fill() also signs the renderer up with its MeshFilter, whose users_ list and this renderer's
 * filter_ must always agree.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshFilter.h"

ENGINE_REGISTER_COMPONENT(engine::MeshRenderer)

namespace engine {

MeshRenderer::~MeshRenderer() {
    // The draw list and the filter both hold plain pointers to this renderer, so both must let go
    // before it ends.
    DrawList::Remove(drawSlot_);
    drawSlot_ = -1;
    Unlink();
}

void MeshRenderer::OnEnable() {
    if (drawSlot_ < 0) drawSlot_ = DrawList::Add(this);
}

void MeshRenderer::OnDisable() {
    DrawList::Remove(drawSlot_);
    drawSlot_ = -1;
}

void MeshRenderer::Touch() { DrawList::MarkStale(drawSlot_); }

void MeshRenderer::Unlink() {
    if (filter_) std::erase(filter_->users_, this);
    filter_ = nullptr;
}

void MeshRenderer::FilterGone(const MeshFilter* filter) {
    // Word from a filter this renderer has already left is ignored. Otherwise the pointer is just
    // cleared, without touching the users_ list of a filter that is going away.
    if (filter_ != filter) return;
    filter_ = nullptr;
    Touch();
}

void MeshRenderer::Fill(DrawSlot& slot) {
    MeshFilter* filter = GetComponent<MeshFilter>();
    // The filter can differ from the one seen last time, so the old link is undone before the new
    // one is made; an unchanged filter is not signed up twice.
    if (filter != filter_) {
        Unlink();
        filter_ = filter;
        if (filter_) filter_->users_.push_back(this);
    }
    slot.transform = transform();
    slot.mesh = filter_ ? filter_->meshPointer() : nullptr;
    slot.material = sharedMaterials_.empty() ? nullptr : sharedMaterials_[0].get();
    slot.materialCount = static_cast<int>(sharedMaterials_.size());
    slot.layer = gameObject()->GetLayer();
    slot.sortingOrder = sortingOrder_;
    slot.destroyed = IsDestroyed();
    slot.stale = false;
}

std::vector<MeshRenderer*> MeshRenderer::allRenderers() {
    std::vector<MeshRenderer*> out;
    CollectRenderers(out);
    return out;
}

void MeshRenderer::CollectRenderers(std::vector<MeshRenderer*>& out) {
    out.clear();
    for (const DrawSlot& d : DrawList::slots())
        if (d.renderer && d.renderer->isActiveAndEnabled() && !d.renderer->IsDestroyed()) out.push_back(d.renderer);
    auto byId = [](const MeshRenderer* a, const MeshRenderer* b) { return a->GetInstanceID() < b->GetInstanceID(); };
    // The check is one linear pass, so a list already in order costs no sort.
    if (!std::is_sorted(out.begin(), out.end(), byId)) std::sort(out.begin(), out.end(), byId);
}

MeshFilter* MeshRenderer::meshFilter() const { return GetComponent<MeshFilter>(); }

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
    sharedMaterials_ = std::move(m);
    Touch();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    // Replaces the first material only; those after it stay.
    if (sharedMaterials_.empty())
        sharedMaterials_.push_back(std::move(m));
    else
        sharedMaterials_[0] = std::move(m);
    Touch();
}

void MeshRenderer::SetSortingOrder(int order) {
    if (sortingOrder_ == order) return;
    sortingOrder_ = order;
    Touch();
}

std::shared_ptr<Material> MeshRenderer::Instance(std::size_t slot) {
    std::shared_ptr<Material>& m = sharedMaterials_[slot];
    if (!m) return nullptr;
    // A material already owned is returned as it is, so a second call to material() gives the same
    // copy and keeps the changes made to it.
    if (std::find(owned_.begin(), owned_.end(), m.get()) != owned_.end()) return m;
    auto copy = std::make_shared<Material>(*m);
    copy->name = m->name + " (Instance)";
    // m refers to the element of sharedMaterials_, so this puts the copy in the shared asset's
    // place for this renderer alone.
    m = copy;
    owned_.push_back(copy.get());
    Touch();
    return copy;
}

std::shared_ptr<Material> MeshRenderer::material() {
    if (sharedMaterials_.empty()) return nullptr;
    return Instance(0);
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> m) {
    // A material given here is used as it is: the caller owns what it shares.
    if (m) owned_.push_back(m.get());
    SetSharedMaterial(std::move(m));
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    for (std::size_t i = 0; i < sharedMaterials_.size(); ++i) Instance(i);
    return sharedMaterials_;
}

void MeshRenderer::SetMaterials(std::vector<std::shared_ptr<Material>> m) {
    // Marking these as owned keeps a later materials() call from copying them.
    for (const auto& x : m)
        if (x) owned_.push_back(x.get());
    SetSharedMaterials(std::move(m));
}

}  // namespace engine
