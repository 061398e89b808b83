#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule around `center` along local axis `direction` (0 = x, 1 = y, 2 = z), `height` from
// end to end. In world space the height scales with that axis and the radius with the larger
// of the other two; a height below two radii makes a sphere.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() { SkipFrameCalls(typeid(CapsuleCollider)); }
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
    float height() const { return height_; }
    void SetHeight(float h) {
        height_ = h;
        MarkShapeDirty();
    }
    int direction() const { return direction_; }
    // ArgumentOutOfRangeException outside 0..2.
    void SetDirection(int axis);

    template <class V>
    void Reflect(V& v) {
        Collider::Reflect(v);
        v("center", center_);
        v("radius", radius_);
        v("height", height_);
        v("direction", direction_);
    }

protected:
    physics::Shape ComputeShape() const override;

private:
    Vector3 center_{0, 0, 0};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
