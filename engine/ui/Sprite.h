#pragma once
// A sprite: a texture, or a named region of an atlas texture, with the borders a sliced image
// keeps unstretched.
#include <memory>
#include <string>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace engine {

class Texture2D;

struct Sprite {
    std::string name;
    std::shared_ptr<Texture2D> texture;
    Rect rect;       // pixels, origin at the texture's bottom left; empty means the whole texture
    Vector4 border;  // pixels kept unstretched: left, bottom, right, top
    Vector2 pivot{0.5f, 0.5f};

    // The region in pixels (the whole texture for an empty rect).
    Rect textureRect() const;
    // The region in texture coordinates, 0..1 from the bottom left.
    Rect uvRect() const;
    bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

}  // namespace engine
