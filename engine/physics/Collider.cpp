#include "engine/physics/Collider.h"

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

Collider::Collider() : order_(Physics::NextCreationOrder()) {}

Collider::~Collider() { Physics::Unregister(this); }

void Collider::SetIsTrigger(bool value) {
    isTrigger_ = value;
    Physics::TriggerChanged(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Cached until a body comes or goes or the hierarchy changes: the trigger pass asks every step.
    const std::uint64_t bodies = Physics::bodyChangeCount(), hierarchy = Transform::hierarchyChangeCount();
    if (bodyStamp_ != bodies || hierarchyStamp_ != hierarchy) {
        body_ = nullptr;
        for (const GameObject* go = gameObject(); go && !body_; go = go->parent())
            body_ = go->GetComponent<Rigidbody>();
        bodyStamp_ = bodies;
        hierarchyStamp_ = hierarchy;
    }
    return body_;
}

void Collider::OnEnable() { Physics::Activate(this); }
void Collider::OnDisable() { Physics::Deactivate(this); }

void Collider::MarkShapeDirty() {
    dirty_ = true;
    Physics::ShapeChanged(this);
}

}  // namespace engine

// Registered here so that loading content that only names them links them in.
ENGINE_REGISTER_COMPONENT(engine::BoxCollider)
ENGINE_REGISTER_COMPONENT(engine::SphereCollider)
ENGINE_REGISTER_COMPONENT(engine::CapsuleCollider)
ENGINE_REGISTER_COMPONENT(engine::Rigidbody)
