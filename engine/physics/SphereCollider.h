#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere around `center` (local space); its world radius is `radius` times the largest
// absolute axis of the transform's scale.
class SphereCollider : public Collider {
public:
    SphereCollider() { SkipFrameCalls(typeid(SphereCollider)); }
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c) {
        center_ = c;
        MarkShapeDirty();
    }
    float radius() const { return radius_; }
    void SetRadius(float r) {
        radius_ = r;
        MarkShapeDirty();
    }

    template <class V>
    void Reflect(V& v) {
        Collider::Reflect(v);
        v("center", center_);
        v("radius", radius_);
    }

protected:
    physics::Shape ComputeShape() const override;

private:
    Vector3 center_{0, 0, 0};
    float radius_ = 0.5f;
};

}  // namespace engine
