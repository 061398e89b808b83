#pragma once
// World-space collision shapes as plain values: what a collider looks like after its transform
// (scale included) has been applied, and what a query asks about.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/physics/Vec3d.h"

namespace engine::physics {

struct Aabb {
    Vec3d min, max;

    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
               max.z >= o.min.z;
    }
    bool Contains(const Aabb& o) const {
        return min.x <= o.min.x && min.y <= o.min.y && min.z <= o.min.z && max.x >= o.max.x && max.y >= o.max.y &&
               max.z >= o.max.z;
    }
    Aabb Expanded(double m) const { return {min - Vec3d{m, m, m}, max + Vec3d{m, m, m}}; }
    static Aabb Union(const Aabb& a, const Aabb& b) {
        return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)},
                {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)}};
    }
};

enum class ShapeType : std::uint8_t { Sphere, Capsule, Box };

// A sphere is stored as a capsule whose segment has length zero, so every distance test
// between rounded shapes is one segment test.
struct Shape {
    ShapeType type = ShapeType::Sphere;
    Vec3d p0, p1;       // sphere: p0 == p1 == centre; capsule: segment ends; box: centre in p0
    double radius = 0;  // sphere, capsule
    Vec3d axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // box: unit world axes
    Vec3d half;                                         // box: half extents along axis[i]

    static Shape Sphere(const Vec3d& c, double r) {
        Shape s;
        s.type = ShapeType::Sphere;
        s.p0 = s.p1 = c;
        s.radius = r;
        return s;
    }
    static Shape Capsule(const Vec3d& a, const Vec3d& b, double r) {
        Shape s;
        s.type = ShapeType::Capsule;
        s.p0 = a;
        s.p1 = b;
        s.radius = r;
        return s;
    }
    static Shape Box(const Vec3d& c, const Vec3d& ax, const Vec3d& ay, const Vec3d& az, const Vec3d& h) {
        Shape s;
        s.type = ShapeType::Box;
        s.p0 = s.p1 = c;
        s.axis[0] = ax;
        s.axis[1] = ay;
        s.axis[2] = az;
        s.half = h;
        return s;
    }
    static Shape AxisBox(const Vec3d& c, const Vec3d& h) { return Box(c, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, h); }

    bool rounded() const { return type != ShapeType::Box; }
    // Every placement value is a number: a NaN or infinite shape takes part in nothing.
    // As a query: a NaN anywhere or a point at infinity finds nothing; an infinite radius
    // still means everything.
    bool IsUsableQuery() const { return physics::IsFinite(p0) && physics::IsFinite(p1) && !std::isnan(radius); }
    bool IsFinite() const {
        using physics::IsFinite;
        if (!IsFinite(p0) || !IsFinite(p1)) return false;
        if (type != ShapeType::Box) return std::isfinite(radius);
        return IsFinite(half) && IsFinite(axis[0]) && IsFinite(axis[1]) && IsFinite(axis[2]);
    }
    const Vec3d& center() const { return p0; }

    Aabb Bounds() const {
        if (type == ShapeType::Box) {
            Vec3d e;
            for (int i = 0; i < 3; ++i)
                e[i] = std::abs(axis[0][i]) * half.x + std::abs(axis[1][i]) * half.y + std::abs(axis[2][i]) * half.z;
            return {p0 - e, p0 + e};
        }
        const Vec3d r{radius, radius, radius};
        return {Vec3d{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::min(p0.z, p1.z)} - r,
                Vec3d{std::max(p0.x, p1.x), std::max(p0.y, p1.y), std::max(p0.z, p1.z)} + r};
    }
};

}  // namespace engine::physics
