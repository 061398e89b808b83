#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

using physics::Shape;
using physics::ToVec3d;
using physics::Vec3d;

namespace {

Vec3d Abs(const Vector3& v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

}  // namespace

Shape SphereCollider::ComputeShape() const {
    const Transform* t = transform();
    const Vec3d s = Abs(t->lossyScale());
    return Shape::Sphere(ToVec3d(t->TransformPoint(center_)), std::abs(radius_) * std::max({s.x, s.y, s.z}));
}

}  // namespace engine
