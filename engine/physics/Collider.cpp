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
    for (const GameObject* go = gameObject(); go; go = go->parent())
        if (auto* rb = go->GetComponent<Rigidbody>()) return rb;
    return nullptr;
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
