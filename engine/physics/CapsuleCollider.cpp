/*
 * Builds the world-space capsule as a segment between its two cap centres plus a radius.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

using physics::Shape;
using physics::ToVec3d;
using physics::Vec3d;

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) throw ArgumentOutOfRangeException("A capsule direction must be 0, 1 or 2.");
    direction_ = axis;
    MarkShapeDirty();
}

Shape CapsuleCollider::ComputeShape() const {
    const Transform* t = transform();
    const Vec3d s = physics::AbsVec3d(t->lossyScale());
    // Reflect hands direction_ out without the range check of SetDirection, so it is clamped
    // before indexing.
    const int a = std::clamp(direction_, 0, 2);
    // The modulo picks the other two axes: a = 1 gives 2 and 0.
    const double radius = std::abs(radius_) * std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
    // Height 2 and radius 0.5 at scale 1 give 0.5; height 0.8 would give -0.1, so 0 makes both
    // ends meet.
    const double half = std::max(0.0, std::abs(height_) * s[a] / 2 - radius);
    const Vector3 localAxis = a == 0 ? Vector3::right() : (a == 1 ? Vector3::up() : Vector3::forward());
    const Vec3d axis = ToVec3d(t->rotation() * localAxis);
    const Vec3d c = ToVec3d(t->TransformPoint(center_));
    return Shape::Capsule(c - axis * half, c + axis * half, radius);
}

}  // namespace engine
