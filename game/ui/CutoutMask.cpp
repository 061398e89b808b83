#include "game/ui/CutoutMask.h"

#include "engine/assets/Reflection.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

ENGINE_REGISTER_COMPONENT(Runtime::CutoutMask)

namespace Runtime {

const engine::Material* CutoutMask::materialForRendering() const {
    const engine::Material* base = engine::Image::materialForRendering();
    // A new copy whenever the base image's material is another one; the base is never touched.
    if (!cutout_ || base != copiedFrom_) {
        cutout_ = base ? std::make_shared<engine::Material>(*base) : std::make_shared<engine::Material>();
        cutout_->SetInt("_StencilComp", static_cast<int>(engine::render::CompareFunction::NotEqual));
        copiedFrom_ = base;
    }
    return cutout_.get();
}

}  // namespace Runtime
