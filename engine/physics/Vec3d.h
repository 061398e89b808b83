/*
 * Provides value-type arithmetic on three doubles, where squared length is the dot product of a
 * vector with itself, and length and normalisation build on that.
 */
#pragma once
// Double-precision vector used inside the collision code only. Shapes arrive in float world
// units; working in double keeps contact decisions exact at the game's tiny scale.
#include <cmath>

namespace engine::physics {

struct Vec3d {
    double x = 0, y = 0, z = 0;

    constexpr Vec3d() = default;
    constexpr Vec3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

    // There is no range check: an index other than 0 or 1 selects z.
    constexpr double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Vec3d operator+(const Vec3d& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3d operator-(const Vec3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3d operator-() const { return {-x, -y, -z}; }
    constexpr Vec3d operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3d operator/(double s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3d& operator+=(const Vec3d& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3d& operator-=(const Vec3d& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }

    constexpr double Dot(const Vec3d& o) const { return x * o.x + y * o.y + z * o.z; }
    // Operand order sets the sign: (1,0,0) cross (0,1,0) gives (0,0,1), and swapping them gives
    // (0,0,-1).
    constexpr Vec3d Cross(const Vec3d& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    constexpr double SqrLength() const { return Dot(*this); }
    double Length() const { return std::sqrt(SqrLength()); }
    // A zero vector comes back as zero instead of dividing by zero, and a NaN length fails the
    // same test. (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
    Vec3d Normalized() const {
        const double l = Length();
        return l > 0 ? *this / l : Vec3d{};
    }
};

inline constexpr Vec3d operator*(double s, const Vec3d& v) { return v * s; }

// One NaN or infinite component is enough to fail.
inline bool IsFinite(const Vec3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace engine::physics
