/*
 * Builds the world-space sphere from the local centre and radius; with scale (1, -3, 2) a radius
 * of 0.5 becomes 1.5, as signs are dropped.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

using physics::Shape;
using physics::ToVec3d;
using physics::Vec3d;

Shape SphereCollider::ComputeShape() const {
    const Transform* t = transform();
    const Vec3d s = physics::AbsVec3d(t->lossyScale());
    return Shape::Sphere(ToVec3d(t->TransformPoint(center_)), std::abs(radius_) * std::max({s.x, s.y, s.z}));
}

}  // namespace engine
