#pragma once
// Something a material or a raw image can show: pixels uploaded to the backend, or the colour
// of a render texture.
#include <cstdint>
#include <string>

#include "engine/render/RenderTypes.h"

namespace engine {

class Texture {
public:
    virtual ~Texture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The backend texture, created on first use by the current backend.
    virtual render::TextureHandle handle() = 0;
    std::string name;
};

}  // namespace engine
