#pragma once
// Draws the MeshFilter's mesh of its object with each of its materials. Materials are shared
// assets until `material()`/`materials()` is read: that gives the renderer its own copies
// (named "<name> (Instance)"), as effects that tint one character must not tint them all.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

namespace engine {

class MeshFilter;

class MeshRenderer : public Behaviour {
public:
    MeshRenderer() { SkipFrameCalls(typeid(MeshRenderer)); }
    ~MeshRenderer() override;

    // Enabled renderers of active objects, in creation order.
    static std::vector<MeshRenderer*> allRenderers();
    // The same into a caller's buffer (the renderer keeps one between frames).
    static void CollectRenderers(std::vector<MeshRenderer*>& out);

    // Scene-set: the shared materials, one per pass over the mesh.
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    int sortingOrder = 0;

    template <class V>
    void Reflect(V& v) {
        v("materials", sharedMaterials);
        v("sortingOrder", sortingOrder);
    }

    std::shared_ptr<Material> sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);

    // This renderer's own copy of the first material (made on first use).
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> m);
    // This renderer's own copies of all materials.
    std::vector<std::shared_ptr<Material>> materials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> m);

    MeshFilter* meshFilter() const;
    // The same, remembered until an object anywhere gains or loses a component.
    MeshFilter* cachedMeshFilter() const;
    // The remembered filter as it stands, possibly stale (only to fetch memory ahead).
    const MeshFilter* peekMeshFilter() const { return filter_; }
    // The renderer's draw batch of the first material last frame, tried first this frame.
    int& drawBatchSlot() { return batchSlot_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Material> Instance(std::size_t slot);
    mutable MeshFilter* filter_ = nullptr;
    mutable std::uint64_t filterStamp_ = 0;
    int batchSlot_ = -1;
    // Materials this renderer made for itself (by identity).
    std::vector<const Material*> owned_;
};

}  // namespace engine
