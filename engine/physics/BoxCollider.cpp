/*
 * Builds the world-space box from the transform as it is at the call, with rotation in the axes
 * and scale in the half extents.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

using physics::Shape;
using physics::ToVec3d;
using physics::Vec3d;

Shape BoxCollider::ComputeShape() const {
    const Transform* t = transform();
    const Quaternion q = t->rotation();
    const Vec3d s = physics::AbsVec3d(t->lossyScale());
    // Size -2 at scale 3 still gives a half extent of 3.
    const Vec3d half{std::abs(size_.x) * s.x / 2, std::abs(size_.y) * s.y / 2, std::abs(size_.z) * s.z / 2};
    return Shape::Box(ToVec3d(t->TransformPoint(center_)), ToVec3d(q * Vector3::right()), ToVec3d(q * Vector3::up()),
                      ToVec3d(q * Vector3::forward()), half);
}

}  // namespace engine
