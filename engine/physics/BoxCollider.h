#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` around `center` (local space), turned and scaled with its transform.
class BoxCollider : public Collider {
public:
    BoxCollider() { SkipFrameCalls(typeid(BoxCollider)); }
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c) {
        center_ = c;
        MarkShapeDirty();
    }
    Vector3 size() const { return size_; }
    void SetSize(const Vector3& s) {
        size_ = s;
        MarkShapeDirty();
    }

    template <class V>
    void Reflect(V& v) {
        Collider::Reflect(v);
        v("center", center_);
        v("size", size_);
    }

protected:
    physics::Shape ComputeShape() const override;

private:
    Vector3 center_{0, 0, 0};
    Vector3 size_{1, 1, 1};
};

}  // namespace engine
