#pragma once
// Things drawn on a canvas. Graphics with raycastTarget take pointer hits.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Canvas;
class RectTransform;
class Texture;
class Texture2D;

class Graphic : public Behaviour {
public:
    Color color = Color(1, 1, 1, 1);
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The nearest enabled canvas above this graphic.
    Canvas* canvas() const;
    // Whether a screen point hits it (its rect, its canvas groups' blocksRaycasts).
    virtual bool Raycast(const Vector2& screenPoint) const;

protected:
    template <class V>
    void ReflectGraphic(V& v) {
        v("color", color);
        v("raycastTarget", raycastTarget);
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
    UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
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
};

}  // namespace engine
