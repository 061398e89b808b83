#pragma once
// Draws the MeshFilter's mesh of its object with each of its materials. Materials are shared
// assets until `material()`/`materials()` is read: that gives the renderer its own copies
// (named "<name> (Instance)"), as effects that tint one character must not tint them all.
// While live, a renderer keeps a slot in the draw list (engine/render/DrawList.h); its setters
// mark the slot for reading again.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

namespace engine {

class MeshFilter;
struct DrawSlot;

class MeshRenderer : public Behaviour {
public:
    MeshRenderer() { SkipFrameCalls(typeid(MeshRenderer)); }
    ~MeshRenderer() override;

    // Enabled renderers of active objects, in creation order.
    static std::vector<MeshRenderer*> allRenderers();
    // The same into a caller's buffer.
    static void CollectRenderers(std::vector<MeshRenderer*>& out);

    template <class V>
    void Reflect(V& v) {
        v("materials", sharedMaterials_);
        v("sortingOrder", sortingOrder_);
    }

    // The shared materials, one per pass over the mesh.
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return sharedMaterials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m);
    std::shared_ptr<Material> sharedMaterial() const {
        return sharedMaterials_.empty() ? nullptr : sharedMaterials_[0];
    }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);

    // This renderer's own copy of the first material (made on first use).
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> m);
    // This renderer's own copies of all materials.
    const std::vector<std::shared_ptr<Material>>& materials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> m);

    MeshFilter* meshFilter() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class DrawList;
    friend class MeshFilter;
    std::shared_ptr<Material> Instance(std::size_t slot);
    // The draw list reads its slot again before the next frame.
    void Touch();
    // Writes what the draw list keeps of this renderer into its slot.
    void Fill(DrawSlot& slot);
    void MeshChanged() { Touch(); }
    void FilterGone(const MeshFilter* filter);
    void Unlink();

    std::vector<std::shared_ptr<Material>> sharedMaterials_;
    int sortingOrder_ = 0;
    int drawSlot_ = -1;
    // The filter whose mesh the slot holds (it tells of changes and of its end).
    MeshFilter* filter_ = nullptr;
    // Materials this renderer made for itself (by identity).
    std::vector<const Material*> owned_;
};

}  // namespace engine
