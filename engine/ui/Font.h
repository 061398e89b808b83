#pragma once
// A TrueType font baked into a texture atlas (Latin-1), with text layout into glyph quads.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class Texture2D;
enum class TextAnchor;

struct GlyphQuad {
    Vector2 min, max;  // local units, y up
    Vector2 uvMin, uvMax;
};

class Font {
public:
    // Loads "Fonts/DejaVuSans" (.ttf) through Resources; nullptr when absent. A damaged file is a
    // FormatException naming `file` (else `name`).
    static std::shared_ptr<Font> FromBytes(const std::string& name, const std::vector<unsigned char>& ttf,
                                           const std::string& file = {});
    ~Font();

    const std::string& name() const { return name_; }
    std::shared_ptr<Texture2D> atlas() const { return atlas_; }
    // Width of one line at the given size.
    float MeasureLine(const std::string& utf8, float size) const;
    // Lays the text out inside the rect (wrapping at its width), aligned as asked.
    std::vector<GlyphQuad> Layout(const std::string& utf8, float size, const Rect& rect, TextAnchor alignment) const;
    // The same into a caller's buffer (the UI renderer keeps one between frames).
    void Layout(const std::string& utf8, float size, const Rect& rect, TextAnchor alignment,
                std::vector<GlyphQuad>& out) const;

private:
    struct Baked {
        float x0, y0, x1, y1;  // atlas pixels
        float xoff, yoff, xadvance;
    };
    std::string name_;
    std::shared_ptr<Texture2D> atlas_;
    std::array<Baked, 224> glyphs_{};  // code points 32..255
    float bakeSize_ = 48;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // at bake size
    int atlasW_ = 1024, atlasH_ = 1024;
};

}  // namespace engine
