/*
 * Moves a body through one physics step and keeps its place in the physics body list while it is
 * enabled. A step applies the queued rotation, then the queued position or the velocity, and last
 * pushes the body out of what it has sunk into. Kinematic bodies stop before gravity and push-out.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace engine {

using physics::Shape;
using physics::ToVec3d;
using physics::ToVector3;
using physics::Vec3d;

Rigidbody::~Rigidbody() { Physics::RemoveBody(this); }
Vector3 Rigidbody::position() const { return transform()->position(); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }
void Rigidbody::OnEnable() { Physics::AddBody(this); }
void Rigidbody::OnDisable() { Physics::RemoveBody(this); }

void Rigidbody::Integrate(float dt) {
    Transform* t = transform();
    if (pendingRotation_) {
        t->SetRotation(*pendingRotation_);
        pendingRotation_.reset();
    }
    if (isKinematic_) {
        if (pendingPosition_) t->SetPosition(*pendingPosition_);
        pendingPosition_.reset();
        return;
    }
    // Velocity changes before it is used, so a body at rest already falls in this step: with dt
    // 0.02 and gravity -9.81 it gets -0.1962 and moves -0.003924.
    if (useGravity_) velocity_ += Physics::gravity() * dt;
    if (pendingPosition_) {
        t->SetPosition(*pendingPosition_);
        pendingPosition_.reset();
    } else {
        t->SetPosition(t->position() + velocity_ * dt);
    }

    // Push out of static colliders, deepest contact first, a few rounds at most.
    std::vector<Collider*> own;
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>())
        if (!c->isTrigger() && c->isActiveAndEnabled() && c->attachedRigidbody() == this) own.push_back(c);
    if (own.empty()) return;
    std::vector<int> candidates;
    for (int round = 0; round < 8; ++round) {
        // The previous round moved the transform, so the world's shapes must catch up before the
        // next overlap.
        Physics::SyncTransforms();
        double bestDepth = 0;
        Vec3d bestNormal;
        for (Collider* c : own) {
            const Shape shape = c->WorldShape();
            Physics::world().Overlap(shape, ~0u, false, candidates);
            for (int id : candidates) {
                Collider* o = static_cast<Collider*>(Physics::world().user(id));
                Rigidbody* orb = o->attachedRigidbody();
                // Colliders of kinematic or disabled bodies still push; those of enabled moving
                // bodies do not.
                if (orb == this || (orb && !orb->isKinematic() && orb->isActiveAndEnabled())) continue;
                Vec3d n;
                double d;
                if (physics::Penetration(shape, Physics::world().shape(id), n, d) && d > bestDepth) {
                    bestDepth = d;
                    bestNormal = n;
                }
            }
        }
        if (bestDepth <= 0) break;
        const Vec3d p = ToVec3d(t->position()) + bestNormal * bestDepth;
        t->SetPosition(ToVector3(p));
        const Vec3d v = ToVec3d(velocity_);
        const double into = v.Dot(bestNormal);
        // Removes only the part going in, so the body slides: (3, -2, 0) against normal (0, 1, 0)
        // becomes (3, 0, 0).
        if (into < 0) velocity_ = ToVector3(v - bestNormal * into);
    }
}

}  // namespace engine
