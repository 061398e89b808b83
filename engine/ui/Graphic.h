#pragma once
// Things drawn on a canvas. Graphics with raycastTarget take pointer hits.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Font.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Canvas;
class Font;
class Material;
class RectTransform;
class Texture;
class Texture2D;

class Graphic : public Behaviour {
public:
    Color color = Color(1, 1, 1, 1);
    bool raycastTarget = true;
    // Optional: the UI draws with its properties; "_StencilComp" (a CompareFunction value)
    // replaces the stencil test the enclosing masks would set.
    std::shared_ptr<Material> material;

    RectTransform* rectTransform() const;
    // The nearest enabled canvas above this graphic.
    Canvas* canvas() const;
    // Whether a screen point hits it (its rect, its canvas groups' blocksRaycasts). Masks above
    // it are the canvas's business (Canvas::RaycastTop).
    virtual bool Raycast(const Vector2& screenPoint) const;
    // A subclass's finer test of a point already inside its rect (an alpha threshold, a shape).
    virtual bool RaycastLocation(const Vector2&) const { return true; }
    // The material the UI draws it with; a subclass may hand out a modified copy.
    virtual const Material* materialForRendering() const { return material.get(); }

protected:
    template <class V>
    void ReflectGraphic(V& v) {
        v("color", color);
        v("raycastTarget", raycastTarget);
        v("material", material);
    }
};

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    bool fillClockwise = true;
    int fillOrigin = 0;
    bool preserveAspect = false;
    // Sliced and tiled: whether the middle is drawn.
    bool fillCenter = true;
    // Sprite pixels per canvas unit for borders and tiles (2 halves them).
    float pixelsPerUnitMultiplier = 1;

    template <class V>
    void Reflect(V& v) {
        ReflectGraphic(v);
        v("sprite", sprite);
        v("imageType", type);  // "type" names the component in content
        v("fillMethod", fillMethod);
        v("fillAmount", fillAmount);
        v("fillClockwise", fillClockwise);
        v("fillOrigin", fillOrigin);
        v("preserveAspect", preserveAspect);
        v("fillCenter", fillCenter);
        v("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
    }
    void SetFillAmount(float v);
};

class RawImage : public Graphic {
public:
    // Any texture, a render texture's colour target included.
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    template <class V>
    void Reflect(V& v) {
        ReflectGraphic(v);
        v("texture", texture);
        v("uvRect", uvRect);
    }
};

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 32;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    std::string font = "Fonts/DejaVuSans";
    bool bold = false;

    Text() { raycastTarget = false; }
    template <class V>
    void Reflect(V& v) {
        ReflectGraphic(v);
        v("text", text);
        v("fontSize", fontSize);
        v("alignment", alignment);
        v("font", font);
        v("bold", bold);
    }
    void SetText(const std::string& value) { text = value; }

    // The font it draws with (the regular face when the bold one is missing); cached.
    Font* ResolvedFont() const;
    // Glyph quads laid out in the rect; laid out again only when the text, size, rect,
    // alignment or font change.
    const std::vector<GlyphQuad>& Glyphs(const Rect& rect) const;

private:
    mutable std::shared_ptr<Font> font_;
    mutable std::string fontKey_;
    mutable bool fontBold_ = false;
    mutable std::vector<GlyphQuad> glyphs_;
    mutable std::string laidText_;
    mutable int laidSize_ = -1;
    mutable Rect laidRect_;
    mutable TextAnchor laidAlignment_ = TextAnchor::MiddleCenter;
    mutable const Font* laidFont_ = nullptr;
};

}  // namespace engine
