/*
 * Bakes a TrueType font into one atlas texture and places text as quads that sample it. A loader
 * registered at start-up reads the font file and hands its bytes to FromBytes, which stores
 * metrics and glyph boxes at the bake size. Measuring and layout decode the UTF-8 text, look
 * glyphs up by code point minus 32 and scale them by the requested size over the bake size. The
 * atlas itself is not touched again after baking.
 */
#include "engine/ui/Font.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/assets/Resources.h"
#include "engine/core/Exceptions.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

// Decodes UTF-8; code points outside Latin-1 show as '?'.
void DecodeInto(const std::string& s, std::vector<int>& out) {
    // Values above 255 are kept as they are here; the swap to '?' happens where a glyph is looked
    // up.
    out.clear();
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int cp = c, len = 1;
        // The lead byte tells the length of the sequence, and its mask keeps only the payload
        // bits.
        if (c >= 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else if (c >= 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            len = 2;
        }
        // Each following byte adds six bits: C3 A9 gives 3, then 3 * 64 + 41 = 233, which is é.
        // The bound on the size stops a sequence cut off at the end of the string from reading
        // past it.
        for (int k = 1; k < len && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += len;
        out.push_back(cp);
    }
}

std::vector<int> CodePoints(const std::string& s) {
    std::vector<int> out;
    DecodeInto(s, out);
    return out;
}

// The lambda runs during static initialisation, and the bool exists only to trigger it. A missing
// file gives nullptr, whereas a file that is not a font makes FromBytes throw.
const bool fontLoader = [] {
    Resources::RegisterLoader<Font>([](const std::string& path) -> std::shared_ptr<Font> {
        auto file = Resources::FindFile(path, {".ttf", ".otf"});
        if (!file) return nullptr;
        std::ifstream in(*file, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return Font::FromBytes(path, bytes);
    });
    return true;
}();

}  // namespace

Font::~Font() = default;

std::shared_ptr<Font> Font::FromBytes(const std::string& name, const std::vector<unsigned char>& ttf) {
    auto f = std::shared_ptr<Font>(new Font());
    f->name_ = name;
    stbtt_fontinfo info;
    // The empty check must come first, since the calls after it read from the data.
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
        throw FormatException("Not a TrueType font: " + name);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Font units become pixels at the bake size. Descent is normally negative, below the baseline,
    // which is why the line height subtracts it.
    float scale = stbtt_ScaleForPixelHeight(&info, f->bakeSize_);
    f->ascent_ = ascent * scale;
    f->descent_ = descent * scale;
    f->lineGap_ = gap * scale;

    std::vector<unsigned char> alpha(static_cast<size_t>(f->atlasW_ * f->atlasH_));
    std::vector<stbtt_bakedchar> baked(224);
    // Bakes 224 glyphs from code point 32 on, so 'A' (65) lands at index 33. Lookups must keep to
    // 32..255.
    stbtt_BakeFontBitmap(ttf.data(), 0, f->bakeSize_, alpha.data(), f->atlasW_, f->atlasH_, 32, 224, baked.data());
    for (int i = 0; i < 224; ++i)
        f->glyphs_[i] = {static_cast<float>(baked[i].x0),
                         static_cast<float>(baked[i].y0),
                         static_cast<float>(baked[i].x1),
                         static_cast<float>(baked[i].y1),
                         baked[i].xoff,
                         baked[i].yoff,
                         baked[i].xadvance};
    // White glyphs with coverage in alpha; the texture's rows go bottom-up.
    std::vector<uint8_t> rgba(alpha.size() * 4);
    for (int y = 0; y < f->atlasH_; ++y)
        for (int x = 0; x < f->atlasW_; ++x) {
            size_t src = static_cast<size_t>(y * f->atlasW_ + x);
            // The baked bitmap starts with its top row, so row 0 goes to row 1023 of the texture.
            size_t dst = static_cast<size_t>((f->atlasH_ - 1 - y) * f->atlasW_ + x) * 4;
            rgba[dst] = rgba[dst + 1] = rgba[dst + 2] = 255;
            rgba[dst + 3] = alpha[src];
        }
    f->atlas_ = std::make_shared<Texture2D>(f->atlasW_, f->atlasH_);
    f->atlas_->SetPixels(std::move(rgba));
    return f;
}

// Expects a single line: a newline falls below 32 and is measured as a '?'. At size 24 the factor
// is 24 / 48 = 0.5.
float Font::MeasureLine(const std::string& utf8, float size) const {
    float k = size / bakeSize_, w = 0;
    for (int cp : CodePoints(utf8)) {
        if (cp < 32 || cp > 255) cp = '?';
        w += glyphs_[cp - 32].xadvance * k;
    }
    return w;
}

std::vector<GlyphQuad> Font::Layout(const std::string& utf8, float size, const Rect& rect, TextAnchor alignment) const {
    std::vector<GlyphQuad> quads;
    Layout(utf8, size, rect, alignment, quads);
    return quads;
}

void Font::Layout(const std::string& utf8, float size, const Rect& rect, TextAnchor alignment,
                  std::vector<GlyphQuad>& quads) const {
    const float k = size / bakeSize_;
    const float lineHeight = (ascent_ - descent_ + lineGap_) * k;
    // Kept between calls: the UI lays its texts out every frame.
    static thread_local std::vector<int> cps;
    static thread_local std::vector<std::pair<size_t, size_t>> lines;  // [begin, end) in cps
    DecodeInto(utf8, cps);
    // Starts with one empty line, so empty text still has a line to place and yields no quads.
    lines.assign(1, {0, 0});
    auto width = [&](std::pair<size_t, size_t> line) {
        float w = 0;
        for (size_t i = line.first; i < line.second; ++i) {
            const int cp = cps[i];
            w += glyphs_[(cp < 32 || cp > 255 ? '?' : cp) - 32].xadvance * k;
        }
        return w;
    };
    // Break into lines: explicit newlines, then word wrap at the rect's width (the space where a
    // line breaks belongs to neither line).
    for (size_t i = 0; i < cps.size(); ++i) {
        const int cp = cps[i];
        if (cp == '\n') {
            // The new line starts after the newline, which belongs to no line. Repeated or
            // trailing newlines leave empty lines that still count in the height.
            lines.push_back({i + 1, i + 1});
            continue;
        }
        lines.back().second = i + 1;
        // A width of zero or less turns wrapping off. A space never triggers a break, so spaces
        // may hang over the edge until the next word arrives.
        if (rect.width > 0 && width(lines.back()) > rect.width && cp != ' ') {
            // Copies, because push_back may move the lines in memory. The scan goes back to the
            // last space: with advances of 10 and a width of 40, "ab cd" overflows at 'd' and
            // becomes [0, 2) and [3, 5). A word with no space before it stays whole and sticks
            // out.
            const auto [begin, end] = lines.back();
            for (size_t j = end; j > begin; --j) {
                if (cps[j - 1] != ' ') continue;
                lines.back().second = j - 1;
                lines.push_back({j, end});
                break;
            }
        }
    }
    // Relies on TextAnchor being ordered row by row: MiddleRight is 5, so column 2 and row 1.
    int a = static_cast<int>(alignment);
    int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float total = lineHeight * static_cast<float>(lines.size());
    // With y up, this is the top edge of the text block. For a rect from 0 to 100 and a total of
    // 40, upper gives 100, middle 70 and lower 40.
    float top = row == 0 ? rect.y + rect.height : row == 1 ? rect.y + (rect.height + total) / 2 : rect.y + total;
    quads.clear();
    for (size_t li = 0; li < lines.size(); ++li) {
        float w = width(lines[li]);
        float x = col == 0 ? rect.x : col == 1 ? rect.x + (rect.width - w) / 2 : rect.x + rect.width - w;
        // The first baseline lies one ascent below the top, and each later line one line height
        // further down.
        float baseline = top - ascent_ * k - lineHeight * static_cast<float>(li);
        for (size_t i = lines[li].first; i < lines[li].second; ++i) {
            int cp = cps[i];
            if (cp < 32 || cp > 255) cp = '?';
            const Baked& g = glyphs_[cp - 32];
            if (cp != ' ') {
                GlyphQuad q;
                // Baked offsets count downwards from the baseline, so they are subtracted. With
                // yoff -30, a height of 32, k 0.5 and the baseline at 100, the quad runs from 99
                // to 115.
                q.min = Vector2(x + g.xoff * k, baseline - (g.yoff + (g.y1 - g.y0)) * k);
                q.max = Vector2(x + (g.xoff + (g.x1 - g.x0)) * k, baseline - g.yoff * k);
                // Atlas rows were flipped: v counts from the bottom.
                q.uvMin = Vector2(g.x0 / atlasW_, 1 - g.y1 / atlasH_);
                q.uvMax = Vector2(g.x1 / atlasW_, 1 - g.y0 / atlasH_);
                quads.push_back(q);
            }
            // Spaces get no quad but still move the pen, so there can be fewer quads than
            // characters.
            x += g.xadvance * k;
        }
    }
}

}  // namespace engine
