#pragma once
// Clipping of a subtree. A Mask clips its children to the shape of the graphic on its object
// (through the stencil, so masks nest and follow the sprite's alpha); a RectMask2D clips them to
// its rectangle (a scissor on screen, cheaper, axis-aligned). Pointer hits follow what is shown:
// a child is hit only where its masks let it be seen.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector4.h"

namespace engine {

class Graphic;

class Mask : public Behaviour {
public:
    // Whether the mask's own graphic is drawn, or only clips.
    bool showMaskGraphic = true;

    template <class V>
    void Reflect(V& v) {
        v("showMaskGraphic", showMaskGraphic);
    }
    // The graphic whose shape clips; none disables the mask.
    Graphic* graphic() const;
    bool MaskEnabled() const;
};

class RectMask2D : public Behaviour {
public:
    // Insets of the clip rectangle in local units: left, bottom, right, top.
    Vector4 padding;

    template <class V>
    void Reflect(V& v) {
        v("padding", padding);
    }
};

}  // namespace engine
