#pragma once
// Automatic placement of the children of a rect: in a column, a row or a grid, with padding,
// spacing and alignment, and a fitter that sizes a rect to what its layout group needs (the
// content of a scrolled list). The canvas runs them every frame before it lays out the
// children: fitters bottom-up first, then groups top-down. Inactive children and those whose
// LayoutElement says ignoreLayout are left alone.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RectTransform;

// Sizes a child asks of its layout group; a negative value leaves the choice to the group.
class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;

    template <class V>
    void Reflect(V& v) {
        v("ignoreLayout", ignoreLayout);
        v("minWidth", minWidth);
        v("minHeight", minHeight);
        v("preferredWidth", preferredWidth);
        v("preferredHeight", preferredHeight);
    }
};

struct LayoutChild {
    RectTransform* rect = nullptr;
    const LayoutElement* element = nullptr;
    // The child's preferred and minimum size: its layout element's, else its current size
    // (min: 0).
    Vector2 Preferred() const;
    Vector2 Min() const;
};

class LayoutGroup : public Behaviour {
public:
    // Inner margins: left, right, top, bottom.
    Vector4 padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children inside the rect (this object's rect in its own space).
    virtual void Arrange(const Rect& rect, const std::vector<LayoutChild>& children) = 0;
    // The size the children need, padding included (rect: this object's current rect, for
    // groups whose needs depend on their width); min: the smallest they accept.
    virtual Vector2 PreferredSize(const Rect& rect, const std::vector<LayoutChild>& children) const = 0;
    virtual Vector2 MinSize(const Rect& rect, const std::vector<LayoutChild>& children) const {
        return PreferredSize(rect, children);
    }

protected:
    template <class V>
    void ReflectGroup(V& v) {
        v("padding", padding);
        v("childAlignment", childAlignment);
    }
    // Puts a child's top-left corner at (x, y) below and right of the rect's top-left, sized w x h.
    static void Place(RectTransform* child, const Rect& parent, float x, float y, float w, float h);
};

// A column (vertical) or a row (horizontal) of children.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;

    void Arrange(const Rect& rect, const std::vector<LayoutChild>& children) override;
    Vector2 PreferredSize(const Rect& rect, const std::vector<LayoutChild>& children) const override;
    Vector2 MinSize(const Rect& rect, const std::vector<LayoutChild>& children) const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    template <class V>
    void ReflectLine(V& v) {
        ReflectGroup(v);
        v("spacing", spacing);
        v("childControlWidth", childControlWidth);
        v("childControlHeight", childControlHeight);
        v("childForceExpandWidth", childForceExpandWidth);
        v("childForceExpandHeight", childForceExpandHeight);
        v("reverseArrangement", reverseArrangement);
    }

private:
    Vector2 Total(const std::vector<LayoutChild>& children, bool min) const;
    bool vertical_;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    template <class V>
    void Reflect(V& v) {
        ReflectLine(v);
    }
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {
        childForceExpandWidth = false;
        childForceExpandHeight = true;
    }
    template <class V>
    void Reflect(V& v) {
        ReflectLine(v);
    }
};

enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

// Cells of one size, filled row by row from the upper left.
class GridLayoutGroup : public LayoutGroup {
public:
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    template <class V>
    void Reflect(V& v) {
        ReflectGroup(v);
        v("cellSize", cellSize);
        v("spacing", spacing);
        v("constraint", constraint);
        v("constraintCount", constraintCount);
    }
    void Arrange(const Rect& rect, const std::vector<LayoutChild>& children) override;
    Vector2 PreferredSize(const Rect& rect, const std::vector<LayoutChild>& children) const override;
    // Columns for a given inner width (the constraint decides; flexible fits as many as it can).
    int Columns(float innerWidth, int count) const;
};

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

// Sizes its rect to the layout group on the same object.
class ContentSizeFitter : public Behaviour {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    template <class V>
    void Reflect(V& v) {
        v("horizontalFit", horizontalFit);
        v("verticalFit", verticalFit);
    }
    // Applies the group's needs to the rect; the canvas calls it.
    void Fit(const LayoutGroup& group, const std::vector<LayoutChild>& children);
};

}  // namespace engine
