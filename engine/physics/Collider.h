#pragma once
#include <cmath>
// Base of the box, sphere and capsule colliders. A collider takes part in queries while it is
// enabled and its object is active in the hierarchy; its world shape follows its transform
// (refreshed lazily when the transform's placement changes).
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Shapes.h"

namespace engine {

class Rigidbody;

class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    // The body this collider moves with: a Rigidbody on its object or an ancestor.
    Rigidbody* attachedRigidbody() const;
    // Current world-space shape (scale included).
    physics::Shape WorldShape() const { return ComputeShape(); }
    // Order of creation; query results follow it.
    std::uint64_t creationOrder() const { return order_; }

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Reflect(V& v) {
        v("isTrigger", isTrigger_);
        // Fields read from content reach the physics world exactly as the setters do.
        if constexpr (V::reading) {
            SetIsTrigger(isTrigger_);
            MarkShapeDirty();
        }
    }

protected:
    Collider();
    virtual physics::Shape ComputeShape() const = 0;
    // Subclasses call this when a shape parameter changes.
    void MarkShapeDirty();

private:
    friend class Physics;
    int proxy_ = -1;
    mutable Rigidbody* body_ = nullptr;
    mutable std::uint64_t bodyStamp_ = 0, hierarchyStamp_ = 0;
    int activeIndex_ = -1;
    std::uint64_t order_ = 0;
    bool isTrigger_ = false;
    bool dirty_ = true;
};

namespace physics {
inline Vec3d ToVec3d(const Vector3& v) { return {v.x, v.y, v.z}; }
// A scale's magnitude per axis: mirrored objects keep positive extents.
inline Vec3d AbsVec3d(const Vector3& v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }
inline Vector3 ToVector3(const Vec3d& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}
}  // namespace physics

}  // namespace engine
