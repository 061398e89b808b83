/*
 * Defines the Vector4 operations that take a square root, throw or produce text. Length is
 * computed once, in magnitude(), and normalized() and Distance() build on it. Near-zero inputs get
 * a fixed result instead of a division.
 */
#include "engine/math/Vector4.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <stdexcept>

namespace engine {

float& Vector4::operator[](int index) {
    switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        case 3:
            return w;
        default:
            throw std::out_of_range("Invalid Vector4 index!");
    }
}

float Vector4::operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }

float Vector4::magnitude() const { return std::sqrt(sqrMagnitude()); }

Vector4 Vector4::normalized() const {
    const float mag = magnitude();
    // A NaN length also fails this test and gives zero.
    return mag > 1e-5f ? *this / mag : zero();
}

std::string Vector4::ToString() const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f, %.2f)", x, y, z, w);
    return buf;
}

float Vector4::Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
    const Vector4 to = target - current;
    const float sqDist = to.sqrMagnitude();
    // A negative maxDistanceDelta steps away from target, so its square must not count as reaching
    // it.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    // With a distance of 5 and a delta of 2, this covers 2/5 of the way.
    return current + to / std::sqrt(sqDist) * maxDistanceDelta;
}

Vector4 Vector4::Project(const Vector4& a, const Vector4& b) {
    const float sq = Dot(b, b);
    // A near-zero b has no direction, and dividing by sq would blow up.
    if (sq < Mathf::Epsilon) return zero();
    return b * (Dot(a, b) / sq);
}

std::ostream& operator<<(std::ostream& os, const Vector4& v) { return os << v.ToString(); }

}  // namespace engine
