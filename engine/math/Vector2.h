/*
 * Supplies a small value type for 2D positions, directions and sizes, with its arithmetic usable
 * in constant expressions where no square root is involved. Products and quotients of two vectors
 * work per component, while Dot gives the scalar product. Equality is approximate, and the
 * length-based helpers treat very short vectors as having no direction.
 */
#pragma once
// 2D vector with public float fields; x right, y up.
#include <iosfwd>
#include <string>

#include "engine/math/Mathf.h"

namespace engine {

// A declaration is enough because the converting constructor takes a reference, which spares this
// header from including Vector3.h.
struct Vector3;

struct Vector2 {
    // Default construction gives the zero vector, and index 0 is x, index 1 is y.
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    // Drops z.
    explicit Vector2(const Vector3& v);

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }
    static constexpr Vector2 positiveInfinity() { return {Mathf::Infinity, Mathf::Infinity}; }
    static constexpr Vector2 negativeInfinity() { return {Mathf::NegativeInfinity, Mathf::NegativeInfinity}; }

    // Throws std::out_of_range outside 0..1.
    float& operator[](int index);
    float operator[](int index) const;

    // Cheaper than magnitude() for comparing lengths, provided the other side is squared as well.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const;
    // Zero when the vector is too short to give a direction.
    Vector2 normalized() const;
    // A vector too short for a direction becomes zero, so the result is not always of unit length.
    void Normalize() { *this = normalized(); }
    void Set(float newX, float newY) {
        x = newX;
        y = newY;
    }
    std::string ToString() const;

    constexpr Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float d) {
        x *= d;
        y *= d;
        return *this;
    }
    constexpr Vector2& operator/=(float d) {
        x /= d;
        y /= d;
        return *this;
    }
    // Per component: (2, 3) times (4, 5) is (8, 15), not a dot product.
    constexpr Vector2& operator*=(const Vector2& o) {
        x *= o.x;
        y *= o.y;
        return *this;
    }
    // Divisors are not checked; a zero component follows float rules and gives infinity, or NaN
    // for 0 / 0.
    constexpr Vector2& operator/=(const Vector2& o) {
        x /= o.x;
        y /= o.y;
        return *this;
    }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b);
    // t outside 0..1 extrapolates: from (0, 0) to (10, 0) at t = 1.5 gives (15, 0).
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    // Components are chosen separately, so the result may equal neither input: (1, 5) and (3, 2)
    // give (1, 2).
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    // inNormal must have unit length, or the reflected part is scaled wrongly. Direction (1, -1)
    // on normal (0, 1) has dot -1, so f = 2 and the result is (1, 1).
    static constexpr Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal) {
        const float f = -2.0f * Dot(inNormal, inDirection);
        return {f * inNormal.x + inDirection.x, f * inNormal.y + inDirection.y};
    }
    // Rotated 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(const Vector2& d) { return {-d.y, d.x}; }
    // Returns a new vector, while the member Normalize() overwrites its own.
    static Vector2 Normalize(const Vector2& v) { return v.normalized(); }
    // Unsigned degrees; 0 when either vector is near zero.
    static float Angle(const Vector2& from, const Vector2& to);
    // Positive when to lies counter-clockwise of from.
    static float SignedAngle(const Vector2& from, const Vector2& to);
    // currentVelocity is state: pass the same variable on each call and let only this function
    // change it during a motion. target is taken by value because the body reuses it as a working
    // goal. smoothTime and deltaTime must share one time unit.
    static Vector2 SmoothDamp(const Vector2& current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);
};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(const Vector2& a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(const Vector2& a, float d) { return {a.x * d, a.y * d}; }
constexpr Vector2 operator*(float d, const Vector2& a) { return {a.x * d, a.y * d}; }
constexpr Vector2 operator/(const Vector2& a, float d) { return {a.x / d, a.y / d}; }
constexpr Vector2 operator*(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
constexpr Vector2 operator/(const Vector2& a, const Vector2& b) { return {a.x / b.x, a.y / b.y}; }
// Approximate: equal when the difference is shorter than 1e-5.
constexpr bool operator==(const Vector2& a, const Vector2& b) { return (a - b).sqrMagnitude() < 1e-10f; }
// Inherits the tolerance of operator==, so equality does not chain: a may equal b and b equal c
// while a differs from c.
constexpr bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }
std::ostream& operator<<(std::ostream& os, const Vector2& v);

}  // namespace engine
