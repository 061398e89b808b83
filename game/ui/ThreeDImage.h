#pragma once
// A raw image that shows a render texture (a render-texture rig's camera target).
#include "engine/ui/Graphic.h"

namespace Runtime {

class ThreeDImage : public engine::RawImage {
public:
    template <class V>
    void Reflect(V& v) {
        engine::RawImage::Reflect(v);
    }
};

}  // namespace Runtime
