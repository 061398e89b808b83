/*
 * Computes boxes for the children of a line or grid and the size such a layout needs. LayoutChild
 * merges a child's layout element with its current size; lines use that both to measure and to
 * arrange, while grids go by their cell size and the number of children. Either kind of Arrange
 * hands its boxes to LayoutGroup::Place, the one spot that turns top-down coordinates into anchors
 * and pivots. ContentSizeFitter uses the same measurements to resize the group's own rect.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflection.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// 0 start, 0.5 middle, 1 end of the free space on each axis (y counts down from the top).
Vector2 AlignmentOf(TextAnchor a) {
    // Reads the enum value as row times 3 plus column: 5 gives column 2 and row 1, so (1, 0.5),
    // the right edge at middle height.
    const int k = static_cast<int>(a);
    return Vector2(static_cast<float>(k % 3) * 0.5f, static_cast<float>(k / 3) * 0.5f);
}

}  // namespace

Vector2 LayoutChild::Preferred() const {
    // When both anchors coincide, sizeDelta is the size itself. With stretched anchors it is just
    // the difference from the anchored span, so the actual rect is measured instead.
    const Vector2 now = rect->sizeDelta;  // the group anchors its children to one point
    Vector2 p =
        rect->anchorMin.x == rect->anchorMax.x && rect->anchorMin.y == rect->anchorMax.y ? now : rect->rect().size();
    if (element && element->preferredWidth >= 0) p.x = element->preferredWidth;
    if (element && element->preferredHeight >= 0) p.y = element->preferredHeight;
    // The minimum is applied last and so wins over the preferred size: preferred 50 with minimum
    // 80 gives 80.
    if (element && element->minWidth >= 0) p.x = std::max(p.x, element->minWidth);
    if (element && element->minHeight >= 0) p.y = std::max(p.y, element->minHeight);
    return p;
}

Vector2 LayoutChild::Min() const {
    return Vector2(element && element->minWidth >= 0 ? element->minWidth : 0,
                   element && element->minHeight >= 0 ? element->minHeight : 0);
}

void LayoutGroup::Place(RectTransform* child, const Rect& parent, float x, float y, float w, float h) {
    const Vector2 topLeft(0, 1);
    // The anchors are collapsed to the top-left corner before the size is set, since only then
    // does sizeDelta equal width and height. Values that already match are not written again.
    if (child->anchorMin.x != 0 || child->anchorMin.y != 1 || child->anchorMax.x != 0 || child->anchorMax.y != 1) {
        child->anchorMin = topLeft;
        child->anchorMax = topLeft;
    }
    if (child->sizeDelta.x != w || child->sizeDelta.y != h) child->sizeDelta = Vector2(w, h);
    // The anchored position locates the pivot, with y growing upwards. A 100 x 50 box at (10, 20)
    // with a centred pivot lands at (60, -45).
    child->SetAnchoredPositionIn(parent, Vector2(x + w * child->pivot.x, -(y + h * (1 - child->pivot.y))));
}

// ---- column / row ------------------------------------------------------------------------------

Vector2 HorizontalOrVerticalLayoutGroup::Total(const std::vector<LayoutChild>& children, bool min) const {
    // main: along the line; cross: across it
    float main = 0, cross = 0;
    for (const LayoutChild& c : children) {
        const Vector2 s = min ? c.Min() : c.Preferred();
        main += vertical_ ? s.y : s.x;
        cross = std::max(cross, vertical_ ? s.x : s.y);
    }
    // Spacing lies between children, so there is one gap fewer than children. A column of heights
    // 30 and 40 with spacing 5 and padding of 10 above and below totals 95.
    if (children.size() > 1) main += spacing * static_cast<float>(children.size() - 1);
    const float padMain = vertical_ ? padding.z + padding.w : padding.x + padding.y;
    const float padCross = vertical_ ? padding.x + padding.y : padding.z + padding.w;
    return vertical_ ? Vector2(cross + padCross, main + padMain) : Vector2(main + padMain, cross + padCross);
}

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize(const Rect&, const std::vector<LayoutChild>& children) const {
    return Total(children, false);
}

Vector2 HorizontalOrVerticalLayoutGroup::MinSize(const Rect&, const std::vector<LayoutChild>& children) const {
    return Total(children, true);
}

void HorizontalOrVerticalLayoutGroup::Arrange(const Rect& rect, const std::vector<LayoutChild>& children) {
    // Besides saving work, this keeps the unsigned n - 1 below from wrapping around.
    if (children.empty()) return;
    const float innerW = std::max(0.0f, rect.width - padding.x - padding.y);
    const float innerH = std::max(0.0f, rect.height - padding.z - padding.w);
    const float innerMain = vertical_ ? innerH : innerW, innerCross = vertical_ ? innerW : innerH;
    const bool controlMain = vertical_ ? childControlHeight : childControlWidth;
    const bool controlCross = vertical_ ? childControlWidth : childControlHeight;
    const bool expandMain = vertical_ ? childForceExpandHeight : childForceExpandWidth;
    const bool expandCross = vertical_ ? childForceExpandWidth : childForceExpandHeight;
    const size_t n = children.size();

    float used = spacing * static_cast<float>(n - 1);
    for (const LayoutChild& c : children) {
        // Must count the same size the placing loop will use: the preferred one if the group
        // controls this axis, else the child's own.
        const Vector2 now = controlMain ? c.Preferred() : c.rect->sizeDelta;
        used += vertical_ ? now.y : now.x;
    }
    // With 300 inside and two controlled children of 100 spaced by 20, 80 is free: expanding makes
    // each 140. Without expansion and with middle alignment, the line starts at 40 instead.
    const float free = innerMain - used;
    // Controlled sizes share the free space when they must expand; otherwise the line aligns.
    const float extra = controlMain && expandMain && free > 0 ? free / static_cast<float>(n) : 0;
    const Vector2 align = AlignmentOf(childAlignment);
    // A line that is too long starts at the leading padding and overflows at the far end, whatever
    // the alignment.
    float pos = extra > 0 || free <= 0 ? 0 : free * (vertical_ ? align.y : align.x);
    for (size_t k = 0; k < n; ++k) {
        // Reversal changes just the order of visiting; sizes and alignment are the same.
        const LayoutChild& c = children[reverseArrangement ? n - 1 - k : k];
        const Vector2 pref = c.Preferred();
        const Vector2 now = c.rect->sizeDelta;
        float mainSize = controlMain ? (vertical_ ? pref.y : pref.x) + extra : (vertical_ ? now.y : now.x);
        // A controlled child never exceeds the inner cross size, while an uncontrolled one keeps
        // its size and may stick out, in which case it starts at the padding.
        float crossSize = controlCross ? (expandCross ? innerCross : std::min(innerCross, vertical_ ? pref.x : pref.y))
                                       : (vertical_ ? now.x : now.y);
        const float crossFree = innerCross - crossSize;
        const float crossPos = crossFree > 0 ? crossFree * (vertical_ ? align.x : align.y) : 0;
        if (vertical_)
            Place(c.rect, rect, padding.x + crossPos, padding.z + pos, crossSize, mainSize);
        else
            Place(c.rect, rect, padding.x + pos, padding.z + crossPos, mainSize, crossSize);
        pos += mainSize + spacing;
    }
}

// ---- grid --------------------------------------------------------------------------------------

int GridLayoutGroup::Columns(float innerWidth, int count) const {
    // At least 1, because it is a divisor below.
    const int k = std::max(1, constraintCount);
    switch (constraint) {
        case GridConstraint::FixedColumnCount:
            return k;
        case GridConstraint::FixedRowCount:
            // Rounds up, so the count is an upper limit on rows: 5 children with 4 rows give 2
            // columns, which fill just 3 rows.
            return std::max(1, (count + k - 1) / k);
        case GridConstraint::Flexible:
            break;
    }
    const float step = cellSize.x + spacing.x;
    // Without a positive step the division below has no meaning, so everything goes in one row.
    if (step <= 0) return std::max(1, count);
    // The last column needs no gap after it, hence the added spacing: 320 wide with cells of 100
    // and gaps of 10 gives 330 / 110 = 3. The small addend keeps rounding from losing a column
    // that fits exactly.
    return std::max(1, static_cast<int>(std::floor((innerWidth + spacing.x + 1e-3f) / step)));
}

Vector2 GridLayoutGroup::PreferredSize(const Rect& rect, const std::vector<LayoutChild>& children) const {
    const int n = static_cast<int>(children.size());
    const float innerW = std::max(0.0f, rect.width - padding.x - padding.y);
    // Columns beyond the number of children are not asked for. An empty grid still reports one
    // cell of width, but no rows.
    const int cols = std::min(std::max(1, n), Columns(innerW, n));
    const int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    const float w = static_cast<float>(cols) * cellSize.x + static_cast<float>(std::max(0, cols - 1)) * spacing.x;
    const float h = static_cast<float>(rows) * cellSize.y + static_cast<float>(std::max(0, rows - 1)) * spacing.y;
    return Vector2(w + padding.x + padding.y, h + padding.z + padding.w);
}

void GridLayoutGroup::Arrange(const Rect& rect, const std::vector<LayoutChild>& children) {
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    const float innerW = std::max(0.0f, rect.width - padding.x - padding.y);
    const float innerH = std::max(0.0f, rect.height - padding.z - padding.w);
    const int cols = Columns(innerW, n);
    // Alignment moves the block that is really filled: two children in a grid of five columns are
    // centred as two. A short last row still starts at the block's left edge.
    const int usedCols = std::min(cols, n);
    const int rows = (n + cols - 1) / cols;
    const float blockW = static_cast<float>(usedCols) * cellSize.x + static_cast<float>(usedCols - 1) * spacing.x;
    const float blockH = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
    const Vector2 align = AlignmentOf(childAlignment);
    // A block larger than the inner area is pinned to the padding instead of shifting up or left.
    const float x0 = padding.x + std::max(0.0f, innerW - blockW) * align.x;
    const float y0 = padding.z + std::max(0.0f, innerH - blockH) * align.y;
    for (int i = 0; i < n; ++i) {
        const int col = i % cols, row = i / cols;
        Place(children[static_cast<size_t>(i)].rect, rect, x0 + static_cast<float>(col) * (cellSize.x + spacing.x),
              y0 + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
    }
}

// ---- fitter ------------------------------------------------------------------------------------

void ContentSizeFitter::Fit(const LayoutGroup& group, const std::vector<LayoutChild>& children) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt || (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained)) return;
    const Rect now = rt->rect();
    const Vector2 pref = group.PreferredSize(now, children);
    const Vector2 min = group.MinSize(now, children);
    Vector2 size = now.size();
    if (horizontalFit != FitMode::Unconstrained) size.x = horizontalFit == FitMode::MinSize ? min.x : pref.x;
    if (verticalFit != FitMode::Unconstrained) size.y = verticalFit == FitMode::MinSize ? min.y : pref.y;
    // Size minus what stretched anchors already give; the anchored position stays.
    Vector2 delta = rt->sizeDelta;
    // Adding the difference works for any anchors. If the anchors span 420 and sizeDelta is -20,
    // the width is 400; to reach 500 the delta becomes 80, and 420 + 80 = 500.
    if (horizontalFit != FitMode::Unconstrained) delta.x += size.x - now.width;
    if (verticalFit != FitMode::Unconstrained) delta.y += size.y - now.height;
    // Writes only on a real change, so a rect that already fits is left untouched.
    if (delta.x != rt->sizeDelta.x || delta.y != rt->sizeDelta.y) rt->sizeDelta = delta;
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::LayoutElement)
ENGINE_REGISTER_COMPONENT(engine::VerticalLayoutGroup)
ENGINE_REGISTER_COMPONENT(engine::HorizontalLayoutGroup)
ENGINE_REGISTER_COMPONENT(engine::GridLayoutGroup)
ENGINE_REGISTER_COMPONENT(engine::ContentSizeFitter)
