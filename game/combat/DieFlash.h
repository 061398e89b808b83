#pragma once
// The flash of a defeated character: the rim of every body material blinks ten times (0.2 s on,
// 0.2 s off). Members and enemies share it.
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace Runtime {

class DieFlash {
public:
    static constexpr int kBlinks = 10;
    static constexpr float kHalfPeriod = 0.2f;

    // Starts the flash, bound to `owner` (it stops when the owner is destroyed). Nothing happens
    // without a base material, which is how content switches the flash off.
    static void Start(const engine::Object* owner, const std::vector<engine::Ref<engine::MeshRenderer>>& renderers,
                      const std::shared_ptr<engine::Material>& baseMat);
    // One short blink of the rim when a blow lands.
    static constexpr float kHitFlash = 0.08f;
    static void Hit(const engine::Object* owner, const std::vector<engine::Ref<engine::MeshRenderer>>& renderers,
                    const std::shared_ptr<engine::Material>& baseMat);
    // Sets the alpha of "_RimColor" on every material of the renderers (their own copies).
    static void SetRimAlpha(const std::vector<engine::Ref<engine::MeshRenderer>>& renderers, float alpha);
};

}  // namespace Runtime
