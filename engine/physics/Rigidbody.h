#pragma once
// A physics body: each physics step it moves by its velocity (plus gravity), applies queued
// MovePosition/MoveRotation, and is pushed out of non-trigger colliders that belong to no
// moving body, losing the part of its velocity that points into them. Kinematic bodies only
// follow MovePosition/MoveRotation. Rotation is never simulated (bodies do not topple).
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Rigidbody : public Behaviour {
public:
    ~Rigidbody() override;

    Vector3 velocity() const { return velocity_; }
    void SetVelocity(const Vector3& v) { velocity_ = v; }
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value) { useGravity_ = value; }
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value) { isKinematic_ = value; }

    Vector3 position() const;
    Quaternion rotation() const;
    // Moves the body there in the next physics step.
    void MovePosition(const Vector3& position) { pendingPosition_ = position; }
    // Turns the body to that rotation in the next physics step.
    void MoveRotation(const Quaternion& rotation) { pendingRotation_ = rotation; }

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Reflect(V& v) {
        v("useGravity", useGravity_);
        v("isKinematic", isKinematic_);
        v("velocity", velocity_);
    }

private:
    friend class Physics;
    void Integrate(float dt);

    Vector3 velocity_{0, 0, 0};
    bool useGravity_ = true;
    bool isKinematic_ = false;
    std::optional<Vector3> pendingPosition_;
    std::optional<Quaternion> pendingRotation_;
};

}  // namespace engine
