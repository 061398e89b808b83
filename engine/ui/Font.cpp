/*
 * Bakes a TrueType font into one atlas texture at a fixed pixel size and lays out text by scaling
 * the baked metrics. A loader registered at static initialisation lets Resources find font files
 * and hand their bytes to FromBytes, which fills a table of glyph boxes, offsets and advances.
 * MeasureLine and Layout decode UTF-8 and index that table by code point minus 32, using '?' for
 * code points outside 32 to 255. The atlas is flipped vertically when it is stored, and Layout's
 * texture coordinates depend on that flip.
 */
#include "engine/ui/Font.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/assets/Resources.h"
#include "engine/core/Exceptions.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TrueTypeCheck.h"

namespace engine {
namespace {

// Decodes UTF-8; code points outside Latin-1 show as '?'.
void DecodeInto(const std::string& s, std::vector<int>& out) {
    // The lead byte gives the length and the top bits, and each following byte adds six more: C3
    // A9 becomes 3 << 6 | 0x29 = 233. Code points are stored in full here; the callers substitute
    // the '?'.
    out.clear();
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int cp = c, len = 1;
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
        // The size test stops a sequence cut off by the end of the string from reading past it.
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

const bool fontLoader = [] {
    Resources::RegisterLoader<Font>([](const std::string& path) -> std::shared_ptr<Font> {
        auto file = Resources::FindFile(path, {".ttf", ".otf"});
        if (!file) return nullptr;
        std::ifstream in(*file, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return Font::FromBytes(path, bytes, *file);
    });
    return true;
}();

}  // namespace

Font::~Font() = default;

std::shared_ptr<Font> Font::FromBytes(const std::string& name, const std::vector<unsigned char>& ttf,
                                      const std::string& file) {
    // Code points 32 to 255, the same span as glyphs_; the lookups by cp - 32 rely on both
    // numbers.
    constexpr int kFirst = 32, kCount = 224;
    // Everything the rasteriser reads below has been checked against the file's size first.
    const std::string& source = file.empty() ? name : file;
    const truetype::Checked checked = truetype::Check(ttf, source, kFirst, kCount);
    auto f = std::shared_ptr<Font>(new Font());
    f->name_ = name;
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ttf.data(), 0)) throw FormatException(source + ": not a TrueType font");
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Font units to pixels, so that ascent minus descent spans bakeSize_. With ascent 1900 and
    // descent -500 at 48 pixels the scale is 0.02, giving ascent_ 38 and descent_ -10; descent is
    // negative below the baseline.
    const float scale = stbtt_ScaleForPixelHeight(&info, f->bakeSize_);
    f->ascent_ = ascent * scale;
    f->descent_ = descent * scale;
    f->lineGap_ = gap * scale;

    // Glyphs packed in rows, one pixel apart; a glyph that no longer fits ends the baking (the
    // rest show as blanks), as with the rasteriser's own baking.
    const int pw = f->atlasW_, ph = f->atlasH_;
    std::vector<unsigned char> alpha(static_cast<size_t>(pw * ph));
    int x = 1, y = 1, bottom = 1;
    for (int i = 0; i < kCount; ++i) {
        const int g = checked.glyphs[static_cast<size_t>(i)];
        int advance = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, g, &advance, &lsb);
        stbtt_vertex* vertices = nullptr;
        const int count = stbtt_GetGlyphShape(&info, g, &vertices);
        // The glyph's box, widened to its points where they stray outside it.
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // A glyph without an outline, such as a space, keeps a zero box but still gets its advance
        // stored.
        if (count > 0) {
            int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
            stbtt_GetGlyphBox(&info, g, &bx0, &by0, &bx1, &by1);
            for (int v = 0; v < count; ++v) {
                const stbtt_vertex& p = vertices[v];
                const bool curve = p.type == STBTT_vcurve;  // only curves carry a control point
                bx0 = std::min({bx0, int{p.x}, curve ? int{p.cx} : bx0});
                bx1 = std::max({bx1, int{p.x}, curve ? int{p.cx} : bx1});
                by0 = std::min({by0, int{p.y}, curve ? int{p.cy} : by0});
                by1 = std::max({by1, int{p.y}, curve ? int{p.cy} : by1});
            }
            // Font y runs up and bitmap y down, so the top comes from -by1. Rounding goes outwards
            // to keep partly covered pixels: at scale 0.02, by1 = 1460 gives -30 and by0 = -110
            // gives 3, a height of 33.
            x0 = static_cast<int>(std::floor(bx0 * scale));
            y0 = static_cast<int>(std::floor(-by1 * scale));
            x1 = static_cast<int>(std::ceil(bx1 * scale));
            y1 = static_cast<int>(std::ceil(-by0 * scale));
        }
        const int gw = x1 - x0, gh = y1 - y0;
        // Starts a new row under the tallest glyph so far. With a 1024 atlas and a glyph 40 wide,
        // x = 983 already wraps.
        if (x + gw + 1 >= pw) y = bottom, x = 1;
        // The width test catches a glyph too wide even for a fresh row. The outline is freed here
        // because the break skips the normal free below; the remaining table entries stay zero,
        // without size or advance.
        if (y + gh + 1 >= ph || gw + 2 >= pw) {
            stbtt_FreeShape(&info, vertices);
            break;
        }
        if (gw > 0 && gh > 0) {
            // Points straight into the atlas at (x, y) with the atlas width as stride, so the
            // glyph is rasterised in place. The box must enclose the whole outline, because
            // drawing is limited to gw by gh.
            stbtt__bitmap bitmap{gw, gh, pw, alpha.data() + x + y * pw};
            stbtt_Rasterize(&bitmap, 0.35f, vertices, count, scale, scale, 0, 0, x0, y0, 1, nullptr);
        }
        stbtt_FreeShape(&info, vertices);
        // The offsets run from the pen position on the baseline with y down, so yoff is negative
        // for a glyph that rises above the baseline.
        f->glyphs_[static_cast<size_t>(i)] = {static_cast<float>(x),     static_cast<float>(y),
                                              static_cast<float>(x + gw), static_cast<float>(y + gh),
                                              static_cast<float>(x0),    static_cast<float>(y0),
                                              scale * advance};
        x += gw + 1;
        bottom = std::max(bottom, y + gh + 1);
    }
    // White glyphs with coverage in alpha; the texture's rows go bottom-up.
    std::vector<uint8_t> rgba(alpha.size() * 4);
    for (int row = 0; row < ph; ++row)
        for (int col = 0; col < pw; ++col) {
            size_t src = static_cast<size_t>(row * pw + col);
            // Row 0 of the coverage goes to row ph - 1 of the texture.
            size_t dst = static_cast<size_t>((ph - 1 - row) * pw + col) * 4;
            rgba[dst] = rgba[dst + 1] = rgba[dst + 2] = 255;
            rgba[dst + 3] = alpha[src];
        }
    f->atlas_ = std::make_shared<Texture2D>(pw, ph);
    f->atlas_->SetPixels(std::move(rgba));
    return f;
}

float Font::MeasureLine(const std::string& utf8, float size) const {
    // Metrics are stored at bake size, so size 24 with a bake size of 48 scales them by 0.5. The
    // input should be a single line: a newline is measured as '?'.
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
    // Subtracting the negative descent adds it: 38 + 10 with no gap, at half scale, makes 24.
    const float lineHeight = (ascent_ - descent_ + lineGap_) * k;
    // Kept between calls: the UI lays its texts out every frame.
    static thread_local std::vector<int> cps;
    static thread_local std::vector<std::pair<size_t, size_t>> lines;  // [begin, end) in cps
    DecodeInto(utf8, cps);
    // Starts with one empty line, so empty text still counts as a line and yields no quads.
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
            // The new line starts after the newline, which therefore belongs to neither line and
            // is never drawn.
            lines.push_back({i + 1, i + 1});
            continue;
        }
        lines.back().second = i + 1;
        // A width of zero or less turns wrapping off. A space may overhang the edge; the break
        // waits for the next visible character.
        if (rect.width > 0 && width(lines.back()) > rect.width && cp != ' ') {
            // Copied, since push_back may move the vector's storage.
            const auto [begin, end] = lines.back();
            // Goes back to the last space and moves the rest to a new line. If the 'd' of "ab cd"
            // overflows, [0, 5) becomes [0, 2) and [3, 5). A word without a space before it on its
            // line stays whole and overflows.
            for (size_t j = end; j > begin; --j) {
                if (cps[j - 1] != ' ') continue;
                lines.back().second = j - 1;
                lines.push_back({j, end});
                break;
            }
        }
    }
    int a = static_cast<int>(alignment);
    // Depends on the order of TextAnchor: MiddleRight is 5, so column 2 and row 1.
    int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float total = lineHeight * static_cast<float>(lines.size());
    // The top edge of the text block, with y up. In a rect at y = 0 of height 100, a block of 40
    // centred in it starts at 70 and ends at 30.
    float top = row == 0 ? rect.y + rect.height : row == 1 ? rect.y + (rect.height + total) / 2 : rect.y + total;
    // Clearing keeps the capacity, so a reused buffer seldom allocates.
    quads.clear();
    for (size_t li = 0; li < lines.size(); ++li) {
        float w = width(lines[li]);
        float x = col == 0 ? rect.x : col == 1 ? rect.x + (rect.width - w) / 2 : rect.x + rect.width - w;
        float baseline = top - ascent_ * k - lineHeight * static_cast<float>(li);
        for (size_t i = lines[li].first; i < lines[li].second; ++i) {
            int cp = cps[i];
            if (cp < 32 || cp > 255) cp = '?';
            const Baked& g = glyphs_[cp - 32];
            if (cp != ' ') {
                GlyphQuad q;
                // The offsets run downwards while the quad's y runs up, hence the subtraction.
                // With yoff -30, height 33 and k = 1 the quad spans from baseline - 3 to baseline
                // + 30.
                q.min = Vector2(x + g.xoff * k, baseline - (g.yoff + (g.y1 - g.y0)) * k);
                q.max = Vector2(x + (g.xoff + (g.x1 - g.x0)) * k, baseline - g.yoff * k);
                // Atlas rows were flipped: v counts from the bottom.
                q.uvMin = Vector2(g.x0 / atlasW_, 1 - g.y1 / atlasH_);
                q.uvMax = Vector2(g.x1 / atlasW_, 1 - g.y0 / atlasH_);
                quads.push_back(q);
            }
            x += g.xadvance * k;
        }
    }
}

}  // namespace engine
