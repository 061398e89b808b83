#pragma once
// Geometry of UI graphics: quads in a graphic's local rect space, placed on screen by a 2D
// affine transform, appended to one mesh with positions, uvs and colours (no normals).
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Image;
struct Sprite;

// world = (a x + c y + tx, b x + d y + ty)
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine2 From(const Matrix4x4& m) { return {m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]}; }
    Vector2 Apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
};

class UIMesh {
public:
    // One quad; uv is a rect in texture coordinates.
    static void Quad(render::MeshData& m, const Affine2& t, const Rect& local, const Rect& uv, const Color& color);
    // An image of any type in its rect (sprite region, borders, fill, aspect).
    static void AppendImage(render::MeshData& m, const Affine2& t, const Image& image, const Rect& rect,
                            const Color& color);
    // Nine quads: borders keep their size (sprite pixels / multiplier, shrunk evenly when the
    // rect is smaller than both borders), the middle stretches; fillCenter false leaves it out.
    static void Sliced(render::MeshData& m, const Affine2& t, const Sprite& sprite, const Rect& rect,
                       const Color& color, float pixelsPerUnit, bool fillCenter);
    // The sprite repeated at its own size, the last row and column cut (their uvs too); with
    // borders, the edges repeat along their length and the corners stay whole.
    static void Tiled(render::MeshData& m, const Affine2& t, const Sprite& sprite, const Rect& rect, const Color& color,
                      float pixelsPerUnit, bool fillCenter);
    // The most tiles one tiled image makes; larger tiles are used beyond it.
    static constexpr int kMaxTiles = 4096;
};

}  // namespace engine
