/*
 * Implements the rectangle's hit tests, coordinate mapping and text output. Contains and Overlaps
 * can first reorder the edges through a shared helper, so that rects with negative sizes are
 * tested by the area they cover.
 */
#include "engine/math/Rect.h"

#include <cstdio>
#include <ostream>

namespace engine {

namespace {

// The same rect with non-negative width and height.
Rect OrderMinMax(const Rect& r) {
    // Rect(10, 0, -4, 2) has xMin 10 and xMax 6, and becomes x = 6 with width 4.
    return Rect::MinMaxRect(Mathf::Min(r.xMin(), r.xMax()), Mathf::Min(r.yMin(), r.yMax()),
                            Mathf::Max(r.xMin(), r.xMax()), Mathf::Max(r.yMin(), r.yMax()));
}

}  // namespace

bool Rect::Contains(const Vector2& p, bool allowInverse) const {
    if (!allowInverse) return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    const Rect o = OrderMinMax(*this);
    return p.x >= o.xMin() && p.x < o.xMax() && p.y >= o.yMin() && p.y < o.yMax();
}

bool Rect::Overlaps(const Rect& other, bool allowInverse) const {
    Rect a = *this;
    Rect b = other;
    if (allowInverse) {
        a = OrderMinMax(a);
        b = OrderMinMax(b);
    }
    // Strict comparisons: spans 0..4 and 4..8 only touch, so they do not overlap.
    return b.xMax() > a.xMin() && b.xMin() < a.xMax() && b.yMax() > a.yMin() && b.yMin() < a.yMax();
}

Vector2 Rect::NormalizedToPoint(const Vector2& n) const {
    // For Rect(10, 20, 4, 2), (0.5, 0.5) maps to (12, 21).
    return {Mathf::Lerp(x, xMax(), n.x), Mathf::Lerp(y, yMax(), n.y)};
}

Vector2 Rect::PointToNormalized(const Vector2& p) const {
    return {Mathf::InverseLerp(x, xMax(), p.x), Mathf::InverseLerp(y, yMax(), p.y)};
}

std::string Rect::ToString() const {
    char buf[192];
    std::snprintf(buf, sizeof buf, "(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", x, y, width, height);
    return buf;
}

std::ostream& operator<<(std::ostream& os, const Rect& r) { return os << r.ToString(); }

}  // namespace engine
