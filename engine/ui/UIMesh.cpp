/*
 * Turns a UI image into vertices and indices appended to a mesh that other graphics share.
 * AppendImage picks the path by image type: borders go to Sliced, repetition to Tiled, partial
 * fills to Filled, and what is left becomes one quad. Those paths compute local rects with
 * matching uv rects and hand them to Quad, while the radial fan emits its vertices itself. Vertex
 * applies the transform, so the mesh holds transformed positions. No state is kept between calls,
 * and indices count from the start of the shared mesh.
 */
#include "engine/ui/UIMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

// Appends position, uv and colour together, so the three arrays stay in step and one index
// addresses the same vertex in each of them.
void Vertex(render::MeshData& m, const Affine2& t, float x, float y, float u, float v, const Color& c) {
    const Vector2 p = t.Apply(x, y);
    m.positions.insert(m.positions.end(), {p.x, p.y, 0});
    m.uvs.insert(m.uvs.end(), {u, v});
    m.colors.insert(m.colors.end(), {c.r, c.g, c.b, c.a});
}

// Texture pixels -> texture coordinates of a sprite.
struct SpriteUv {
    float x0, y0, x1, y1;  // uv of the sprite's region
    float pxW, pxH;        // the region's size in pixels
    explicit SpriteUv(const Sprite& s) {
        const Rect uv = s.uvRect();
        const Rect px = s.textureRect();
        x0 = uv.x;
        y0 = uv.y;
        x1 = uv.x + uv.width;
        y1 = uv.y + uv.height;
        // The floor keeps U and V from dividing by zero when a region has no size.
        pxW = std::max(px.width, 1e-6f);
        pxH = std::max(px.height, 1e-6f);
    }
    // Takes pixels from the region's left edge, not the texture's: with x0 0.25, x1 0.5 and a
    // region 64 pixels wide, pixel 16 gives 0.25 + 0.25 * 16 / 64 = 0.3125.
    float U(float px) const { return x0 + (x1 - x0) * px / pxW; }
    float V(float px) const { return y0 + (y1 - y0) * px / pxH; }
};

Rect UvOf(const Image& image) {
    return image.sprite && image.sprite->texture ? image.sprite->uvRect() : Rect(0, 0, 1, 1);
}

void Filled(render::MeshData& m, const Affine2& t, const Image& img, const Rect& r, const Rect& uv,
            const Color& color) {
    const float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
    if (fill <= 0) return;
    if (fill >= 1) {
        UIMesh::Quad(m, t, r, uv, color);
        return;
    }
    if (img.fillMethod == FillMethod::Horizontal || img.fillMethod == FillMethod::Vertical) {
        const bool fromEnd = img.fillOrigin == 1;
        // a and b bound the visible share of the rect. A fill of 0.3 from the end gives a = 0.7
        // and b = 1, the last 30 percent. The uvs are cut by the same shares, so the sprite is
        // uncovered rather than squeezed.
        const float a = fromEnd ? 1 - fill : 0, b = fromEnd ? 1 : fill;
        if (img.fillMethod == FillMethod::Horizontal)
            UIMesh::Quad(m, t, Rect(r.x + r.width * a, r.y, r.width * (b - a), r.height),
                         Rect(uv.x + uv.width * a, uv.y, uv.width * (b - a), uv.height), color);
        else
            UIMesh::Quad(m, t, Rect(r.x, r.y + r.height * a, r.width, r.height * (b - a)),
                         Rect(uv.x, uv.y + uv.height * a, uv.width, uv.height * (b - a)), color);
        return;
    }
    // Radial fills: a fan around the centre from the origin edge, projected onto the rect's edge
    // so that it fills the square rather than a circle.
    const float total = img.fillMethod == FillMethod::Radial90    ? 90.0f
                        : img.fillMethod == FillMethod::Radial180 ? 180.0f
                                                                  : 360.0f;
    const float cx = r.x + r.width / 2, cy = r.y + r.height / 2, hw = r.width / 2, hh = r.height / 2;
    const float startAngles[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    const float start = startAngles[std::clamp(img.fillOrigin, 0, 3)];
    // One step covers at most 6 degrees: half of a Radial90 is 45 degrees, and 7.5 rounds up to 8
    // steps. At least two are used however small the fill.
    const int steps = std::max(2, static_cast<int>(std::ceil(fill * total / 6)));
    // Read before the centre is pushed, so base is the centre's index and the rim starts at base +
    // 1.
    const uint32_t base = static_cast<uint32_t>(m.vertexCount());
    auto push = [&](float lx, float ly) {
        // lx, ly in [-1, 1] of the half extents
        Vertex(m, t, cx + lx * hw, cy + ly * hh, uv.x + uv.width * (0.5f + lx * 0.5f),
               uv.y + uv.height * (0.5f + ly * 0.5f), color);
    };
    push(0, 0);
    for (int i = 0; i <= steps; ++i) {
        const float deg = start + (img.fillClockwise ? -1.0f : 1.0f) * total * fill * static_cast<float>(i) /
                                      static_cast<float>(steps);
        const float rad = deg * 3.14159265f / 180.0f;
        const float x = std::cos(rad), y = std::sin(rad);
        // Scales the direction until its larger component is 1, which puts the point on the
        // square's edge. At 45 degrees both are about 0.707, k is about 1.414 and the point is the
        // corner (1, 1).
        const float k = 1.0f / std::max(std::abs(x), std::abs(y));
        push(x * k, y * k);
    }
    for (int i = 0; i < steps; ++i)
        m.indices.insert(m.indices.end(),
                         {base, base + 1 + static_cast<uint32_t>(i), base + 2 + static_cast<uint32_t>(i)});
}

// Border sizes in local units for a rect, shrunk evenly on an axis that is too small for both.
void BorderUnits(const Sprite& s, const Rect& r, float ppu, float& l, float& b, float& rr, float& tt) {
    const float k = ppu > 0 ? 1.0f / ppu : 1.0f;
    l = s.border.x * k;
    b = s.border.y * k;
    rr = s.border.z * k;
    tt = s.border.w * k;
    const float w = std::abs(r.width), h = std::abs(r.height);
    if (l + rr > w && l + rr > 0) {
        // Borders of 20 and 20 in a width of 30 get f = 0.75 and become 15 and 15, so they meet
        // and no middle is left.
        const float f = w / (l + rr);
        l *= f;
        rr *= f;
    }
    if (b + tt > h && b + tt > 0) {
        const float f = h / (b + tt);
        b *= f;
        tt *= f;
    }
}

// Repeats a source region (uv, tile size in local units) over a local region.
void TileRegion(render::MeshData& m, const Affine2& t, float x0, float y0, float x1, float y1, float tileW, float tileH,
                float u0, float v0, float u1, float v1, const Color& color) {
    if (x1 <= x0 || y1 <= y0 || tileW <= 0 || tileH <= 0) return;
    // The small slack stops rounding error in the running sum from adding a sliver of a tile at
    // the far edge.
    for (float y = y0; y < y1 - 1e-4f; y += tileH) {
        const float h = std::min(tileH, y1 - y);
        // The last row is cut, not squashed: 10 units left of a 30 unit tile show a third of its v
        // range.
        const float vEnd = v0 + (v1 - v0) * (h / tileH);
        for (float x = x0; x < x1 - 1e-4f; x += tileW) {
            const float w = std::min(tileW, x1 - x);
            const float uEnd = u0 + (u1 - u0) * (w / tileW);
            UIMesh::Quad(m, t, Rect(x, y, w, h), Rect(u0, v0, uEnd - u0, vEnd - v0), color);
        }
    }
}

}  // namespace

// Reads the vertex count first because the indices are absolute within the shared mesh. The two
// triangles share the diagonal from bottom left to top right.
void UIMesh::Quad(render::MeshData& m, const Affine2& t, const Rect& r, const Rect& uv, const Color& c) {
    const uint32_t base = static_cast<uint32_t>(m.vertexCount());
    // bottom-left, top-left, top-right, bottom-right
    Vertex(m, t, r.x, r.y, uv.x, uv.y, c);
    Vertex(m, t, r.x, r.y + r.height, uv.x, uv.y + uv.height, c);
    Vertex(m, t, r.x + r.width, r.y + r.height, uv.x + uv.width, uv.y + uv.height, c);
    Vertex(m, t, r.x + r.width, r.y, uv.x + uv.width, uv.y, c);
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UIMesh::Sliced(render::MeshData& m, const Affine2& t, const Sprite& s, const Rect& r, const Color& color,
                    float ppu, bool fillCenter) {
    float l, b, rr, tt;
    BorderUnits(s, r, ppu, l, b, rr, tt);
    const SpriteUv uv(s);
    const float xs[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
    const float ys[4] = {r.y, r.y + b, r.y + r.height - tt, r.y + r.height};
    // The uv cuts use the sprite's full borders even when BorderUnits shrank l and rr, so a small
    // rect shows whole corners scaled down, not cropped ones.
    const float us[4] = {uv.x0, uv.U(s.border.x), uv.U(uv.pxW - s.border.z), uv.x1};
    const float vs[4] = {uv.y0, uv.V(s.border.y), uv.V(uv.pxH - s.border.w), uv.y1};
    for (int iy = 0; iy < 3; ++iy)
        for (int ix = 0; ix < 3; ++ix) {
            if (ix == 1 && iy == 1 && !fillCenter) continue;
            const float w = xs[ix + 1] - xs[ix], h = ys[iy + 1] - ys[iy];
            // Drops cells without area, such as the left column of a sprite with no left border or
            // a middle used up by shrunk borders.
            if (w <= 0 || h <= 0) continue;
            Quad(m, t, Rect(xs[ix], ys[iy], w, h), Rect(us[ix], vs[iy], us[ix + 1] - us[ix], vs[iy + 1] - vs[iy]),
                 color);
        }
}

void UIMesh::Tiled(render::MeshData& m, const Affine2& t, const Sprite& s, const Rect& r, const Color& color, float ppu,
                   bool fillCenter) {
    const float k = ppu > 0 ? 1.0f / ppu : 1.0f;
    const SpriteUv uv(s);
    float l, b, rr, tt;
    BorderUnits(s, r, ppu, l, b, rr, tt);
    // The repeated middle of the sprite, in local units.
    float tileW = (uv.pxW - s.border.x - s.border.z) * k, tileH = (uv.pxH - s.border.y - s.border.w) * k;
    const float innerW = r.width - l - rr, innerH = r.height - b - tt;
    // Borders that take up the whole sprite leave nothing to repeat, and a tile size of zero would
    // break the division below; Sliced stretches instead.
    if (tileW <= 0 || tileH <= 0) {
        Sliced(m, t, s, r, color, ppu, fillCenter);
        return;
    }
    // Too many tiles: grow them evenly until the count fits.
    const float count = std::ceil(std::max(innerW, 0.0f) / tileW) * std::ceil(std::max(innerH, 0.0f) / tileH);
    if (count > kMaxTiles) {
        // The square root spreads the excess over both axes: 128 by 128 tiles are 16384, four
        // times the cap, so tiles double in size and 64 by 64 remain.
        const float grow = std::sqrt(count / kMaxTiles);
        tileW *= grow;
        tileH *= grow;
    }
    const float u0 = uv.U(s.border.x), u1 = uv.U(uv.pxW - s.border.z);
    const float v0 = uv.V(s.border.y), v1 = uv.V(uv.pxH - s.border.w);
    const float x0 = r.x, xa = r.x + l, xb = r.x + r.width - rr, x1 = r.x + r.width;
    const float y0 = r.y, ya = r.y + b, yb = r.y + r.height - tt, y1 = r.y + r.height;
    // The edges below use the same tileW and tileH as the middle and start at the same corner, so
    // their seams line up with it.
    if (fillCenter) TileRegion(m, t, xa, ya, xb, yb, tileW, tileH, u0, v0, u1, v1, color);
    // Edges repeat along their length only: across it one tile spans the whole edge.
    TileRegion(m, t, xa, y0, xb, ya, tileW, ya - y0, u0, uv.y0, u1, v0, color);  // bottom
    TileRegion(m, t, xa, yb, xb, y1, tileW, y1 - yb, u0, v1, u1, uv.y1, color);  // top
    TileRegion(m, t, x0, ya, xa, yb, xa - x0, tileH, uv.x0, v0, u0, v1, color);  // left
    TileRegion(m, t, xb, ya, x1, yb, x1 - xb, tileH, u1, v0, uv.x1, v1, color);  // right
    auto corner = [&](float cx0, float cy0, float cx1, float cy1, float cu0, float cv0, float cu1, float cv1) {
        if (cx1 > cx0 && cy1 > cy0)
            Quad(m, t, Rect(cx0, cy0, cx1 - cx0, cy1 - cy0), Rect(cu0, cv0, cu1 - cu0, cv1 - cv0), color);
    };
    corner(x0, y0, xa, ya, uv.x0, uv.y0, u0, v0);
    corner(xb, y0, x1, ya, u1, uv.y0, uv.x1, v0);
    corner(x0, yb, xa, y1, uv.x0, v1, u0, uv.y1);
    corner(xb, yb, x1, y1, u1, v1, uv.x1, uv.y1);
}

void UIMesh::AppendImage(render::MeshData& m, const Affine2& t, const Image& img, const Rect& rect,
                         const Color& color) {
    // A rect laid out to no area (a bar's filler at zero) shows nothing, not its borders turned
    // inside out.
    if (!(rect.width > 0) || !(rect.height > 0)) return;
    // A sprite without a texture counts as no sprite, so the sliced and tiled cases end up at the
    // plain quad.
    const Sprite* s = img.sprite && img.sprite->texture ? img.sprite.get() : nullptr;
    const Rect uv = UvOf(img);
    switch (img.type) {
        case ImageType::Sliced:
            if (s && s->hasBorder()) return Sliced(m, t, *s, rect, color, img.pixelsPerUnitMultiplier, img.fillCenter);
            break;
        case ImageType::Tiled:
            if (s) return Tiled(m, t, *s, rect, color, img.pixelsPerUnitMultiplier, img.fillCenter);
            break;
        case ImageType::Filled:
            return Filled(m, t, img, rect, uv, color);
        case ImageType::Simple:
            break;
    }
    Rect r = rect;
    if (img.preserveAspect && s) {
        const Rect px = s->textureRect();
        if (px.width > 0 && px.height > 0 && r.width > 0 && r.height > 0) {
            const float aspect = px.width / px.height;
            // The rect is wider than the sprite, so the width shrinks and the image is centred: a
            // square sprite in 200 by 100 becomes 100 wide, shifted right by 50.
            if (r.width / r.height > aspect) {
                const float w = r.height * aspect;
                r.x += (r.width - w) / 2;
                r.width = w;
            } else {
                const float h = r.width / aspect;
                r.y += (r.height - h) / 2;
                r.height = h;
            }
        }
    }
    Quad(m, t, r, uv, color);
}

}  // namespace engine
