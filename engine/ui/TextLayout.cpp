// Text's cached font and glyph layout: a static label costs no layout after its first frame.
#include "engine/assets/Resources.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

Font* Text::ResolvedFont() const {
    // Compared before anything is built, so an unchanged font allocates nothing.
    if (font_ && fontBold_ == bold && fontKey_ == font) return font_.get();
    std::string path = font.empty() ? std::string("Fonts/DejaVuSans") : font;
    if (bold && path.find("Bold") == std::string::npos) path += "-Bold";
    font_ = Resources::Load<Font>(path);
    if (!font_) font_ = Resources::Load<Font>("Fonts/DejaVuSans");
    fontKey_ = font;
    fontBold_ = bold;
    return font_.get();
}

const std::vector<GlyphQuad>& Text::Glyphs(const Rect& rect) const {
    const Font* f = ResolvedFont();
    if (!f) {
        glyphs_.clear();
        return glyphs_;
    }
    const bool same = laidFont_ == f && laidSize_ == fontSize && laidAlignment_ == alignment && laidText_ == text &&
                      laidRect_.x == rect.x && laidRect_.y == rect.y && laidRect_.width == rect.width &&
                      laidRect_.height == rect.height;
    if (!same) {
        f->Layout(text, static_cast<float>(fontSize), rect, alignment, glyphs_);
        laidFont_ = f;
        laidSize_ = fontSize;
        laidAlignment_ = alignment;
        laidText_ = text;
        laidRect_ = rect;
    }
    return glyphs_;
}

}  // namespace engine
