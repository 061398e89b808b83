/*
 * Holds a four-float colour value with named constants, blending and component-wise arithmetic,
 * mostly constexpr. Arithmetic treats alpha like the other three channels and clamps nothing, so
 * results can leave the nominal range and stay there until the caller limits them. Colours convert
 * to and from Vector4 only explicitly, and equality goes through that type.
 */
#pragma once
// Linear RGBA colour, components nominally in [0, 1].
#include <iosfwd>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"

namespace engine {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    // Opaque black.
    constexpr Color() = default;
    // Leaving out the last argument gives an opaque colour.
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    // Channels map in order, r to x through a to w, so converting to Vector4 and back returns the
    // same values.
    constexpr explicit Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr explicit operator Vector4() const { return {r, g, b, a}; }

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    // The warm yellow engines traditionally use, not pure (1, 1, 0).
    static constexpr Color yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
    static constexpr Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color grey() { return gray(); }
    // Black with zero alpha, unlike the default constructor, which is opaque.
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    // Throws std::out_of_range outside 0..3.
    float& operator[](int index);
    // Returns a copy, so a const colour can't be changed through it; the index check is the same
    // as in the overload above.
    float operator[](int index) const;

    // The weights add up to 1, so an equal mix such as (0.5, 0.5, 0.5) keeps its level of about
    // 0.5. Alpha plays no part.
    float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

    // A t outside 0..1 extrapolates: going from 0.2 to 0.6 with t = 2 gives 1.0. Alpha is blended
    // too.
    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        return LerpUnclamped(x, y, Mathf::Clamp01(t));
    }
    // Hue, saturation and value all in [0, 1].
    static Color HSVToRGB(float h, float s, float v);
    // Alpha isn't reported, and HSVToRGB returns alpha 1, so a caller that edits a colour through
    // HSV must carry the alpha over itself.
    static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);
    std::string ToString() const;

    constexpr Color& operator+=(const Color& o) {
        r += o.r;
        g += o.g;
        b += o.b;
        a += o.a;
        return *this;
    }
    constexpr Color& operator-=(const Color& o) {
        r -= o.r;
        g -= o.g;
        b -= o.b;
        a -= o.a;
        return *this;
    }
    constexpr Color& operator*=(const Color& o) {
        r *= o.r;
        g *= o.g;
        b *= o.b;
        a *= o.a;
        return *this;
    }
    // Scales alpha as well: red() times 0.5 is (0.5, 0, 0, 0.5), not an opaque dark red. To dim
    // only the colour, restore a afterwards.
    constexpr Color& operator*=(float d) {
        r *= d;
        g *= d;
        b *= d;
        a *= d;
        return *this;
    }
    // There is no check for zero; float division then gives infinities or NaN in the channels.
    constexpr Color& operator/=(float d) {
        r /= d;
        g /= d;
        b /= d;
        a /= d;
        return *this;
    }
};

constexpr Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
// Channel by channel, as for tinting: multiplying by white() changes nothing, and multiplying by
// clear() zeroes finite channels, alpha included.
constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color operator*(const Color& x, float d) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
constexpr Color operator*(float d, const Color& x) { return x * d; }
constexpr Color operator/(const Color& x, float d) { return {x.r / d, x.g / d, x.b / d, x.a / d}; }
// Approximate, like vectors.
constexpr bool operator==(const Color& x, const Color& y) {
    return Vector4(x.r, x.g, x.b, x.a) == Vector4(y.r, y.g, y.b, y.a);
}
constexpr bool operator!=(const Color& x, const Color& y) { return !(x == y); }
std::ostream& operator<<(std::ostream& os, const Color& c);

}  // namespace engine
