#pragma once
// Exact narrow-phase tests between world-space shapes.
//
// Touching rule: two shapes overlap when the gap between their surfaces is at most
// kContactTolerance (1e-6 world units). Shapes that merely touch therefore overlap; a gap of
// 1e-5, a tenth of the game's smallest move, does not. There is no contact margin beyond that.
#include "engine/physics/Shapes.h"

namespace engine::physics {

inline constexpr double kContactTolerance = 1e-6;

// Closest points of segments [p0,p1] and [q0,q1]; returns the squared distance.
double ClosestSegmentSegment(const Vec3d& p0, const Vec3d& p1, const Vec3d& q0, const Vec3d& q1, Vec3d& onP,
                             Vec3d& onQ);

// Closest points of segment [a,b] and a solid box; returns the squared distance (0 when the
// segment touches or enters the box).
double ClosestSegmentBox(const Vec3d& a, const Vec3d& b, const Shape& box, Vec3d& onSegment, Vec3d& onBox);

// Gap between the surfaces of two shapes, 0 when they intersect. Box against box reports 0
// or the largest separating distance along the tested axes (exact for overlap decisions).
double Gap(const Shape& a, const Shape& b);

// True when the shapes overlap under the touching rule above.
bool Overlaps(const Shape& a, const Shape& b);

struct ShapeRayHit {
    double distance = 0;
    Vec3d point;
    Vec3d normal;
};

// First hit of the ray origin + t * dir (dir of unit length) with 0 <= t <= maxDistance.
// A ray that starts inside a shape does not hit it; one that starts on its surface hits at 0.
bool RaycastShape(const Shape& s, const Vec3d& origin, const Vec3d& dir, double maxDistance, ShapeRayHit& hit);

// How far and along which unit direction `body` must move to leave `other`. False when they
// do not intersect (touching needs no push).
bool Penetration(const Shape& body, const Shape& other, Vec3d& normal, double& depth);

}  // namespace engine::physics
