/*
 * Moves the effect, counts the request and starts a particle system found among its children;
 * without one the play is still counted.
 */
#include "game/crowd/BirthEffect.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Runtime {

void BirthEffect::PlayAtPosition(const engine::Vector3& position) {
    transform()->SetPosition(position);
    ++plays;
    if (auto* particles = gameObject()->GetComponentInChildren<engine::ParticleSystem>()) particles->Play();
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::BirthEffect)
