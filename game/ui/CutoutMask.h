#pragma once
// An image drawn only where the enclosing mask is not: it renders with a copy of the material
// the base image would use, its "_StencilComp" set to not-equal, so it cuts a hole the shape of
// the mask into itself (a dark overlay with a window onto what lies below). Pointer hits follow:
// it takes them outside the hole and lets them through inside.
#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {
class Material;
}

namespace Runtime {

class CutoutMask : public engine::Image {
public:
    template <class V>
    void Reflect(V& v) {
        engine::Image::Reflect(v);
    }

    const engine::Material* materialForRendering() const override;

private:
    mutable std::shared_ptr<engine::Material> cutout_;
    mutable const engine::Material* copiedFrom_ = nullptr;
};

}  // namespace Runtime
