#pragma once
// Axis-aligned 2D rectangle from (x, y) with width and height; y up.
#include <iosfwd>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect zero() { return {}; }
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    // Edges as stored: with a negative width xMax lies left of xMin.
    constexpr float xMin() const { return x; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMin() const { return y; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }

    // Moving one edge keeps the opposite edge in place.
    void SetXMin(float v) {
        const float oldMax = x + width;
        x = v;
        width = oldMax - x;
    }
    void SetXMax(float v) { width = v - x; }
    void SetYMin(float v) {
        const float oldMax = y + height;
        y = v;
        height = oldMax - y;
    }
    void SetYMax(float v) { height = v - y; }
    void SetPosition(const Vector2& p) {
        x = p.x;
        y = p.y;
    }
    void SetSize(const Vector2& s) {
        width = s.x;
        height = s.y;
    }
    void SetCenter(const Vector2& c) {
        x = c.x - width / 2.0f;
        y = c.y - height / 2.0f;
    }
    void Set(float newX, float newY, float newWidth, float newHeight) {
        x = newX;
        y = newY;
        width = newWidth;
        height = newHeight;
    }

    // Min edges inclusive, max edges exclusive. Negative sizes count only with allowInverse.
    bool Contains(const Vector2& point, bool allowInverse = false) const;
    bool Contains(const Vector3& point, bool allowInverse = false) const {
        return Contains(Vector2(point.x, point.y), allowInverse);
    }
    // True when the interiors intersect (touching edges do not overlap).
    bool Overlaps(const Rect& other, bool allowInverse = false) const;

    // Point for normalized (0..1) coordinates inside the rect, clamped.
    Vector2 NormalizedToPoint(const Vector2& normalizedCoordinates) const;
    Vector2 PointToNormalized(const Vector2& point) const;
    std::string ToString() const;
};

constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
std::ostream& operator<<(std::ostream& os, const Rect& r);

}  // namespace engine
