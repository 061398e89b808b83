#pragma once
// UI placement: anchors (fractions of the parent rect), a pivot, an anchored position and a size
// delta, as UI designers expect. The x/y of localPosition are kept in step with the anchored
// position whenever the parent's rect changes.
#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class RectTransform : public Transform {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};

    template <class V>
    void Reflect(V& v) {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("pivot", pivot);
        v("sizeDelta", sizeDelta);
        if constexpr (V::reading) {
            Vector2 ap = anchoredPosition();
            v("anchoredPosition", ap);
            SetAnchoredPosition(ap);
        } else {
            Vector2 ap = anchoredPosition();
            v("anchoredPosition", ap);
        }
    }

    // The parent's rect in the parent's local space; a root uses its own size as the parent.
    Rect parentRect() const;
    // This rect in local space: origin at the pivot.
    Rect rect() const;
    Vector2 size() const;
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(const Vector2& p);
    void SetSizeWithCurrentAnchors(bool horizontal, float size);
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(const Vector2& v);
    void SetOffsetMax(const Vector2& v);
    // Stretches to fill the parent.
    void StretchToParent();
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;
    // True when the screen point (canvas pixels) lies inside this rect.
    bool ContainsScreenPoint(const Vector2& screenPoint) const;

    // Re-anchors after the parent rect changed; the canvas calls it down the tree each frame.
    void Layout();

    // The same, given the parent's rect (the canvas walks the tree with it, so no call climbs
    // the hierarchy): this rect in local space, re-anchoring without the children, and placing
    // the pivot at an anchored position.
    Rect RectIn(const Rect& parentRect) const;
    void LayoutIn(const Rect& parentRect);
    void SetAnchoredPositionIn(const Rect& parentRect, const Vector2& p);

private:
    Vector2 AnchorReference() const;
    Vector2 AnchorReferenceIn(const Rect& parentRect) const;
    bool anchored_ = false;
    Vector2 lastReference_;
};

}  // namespace engine
