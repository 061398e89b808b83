/*
 * Passes an animation event on to CalcFight of the member or, failing that, of the enemy on
 * _Controller, then plays the particles and sound for that hit kind.
 */
#include "game/combat/HitParticleController.h"

#include "engine/assets/Reflection.h"
#include "game/combat/EnemyController.h"
#include "game/combat/HomieController.h"
#include "game/ui/SoundManager.h"

namespace Runtime {

namespace {
// Initialising this constant binds the event name to the method at program start, with no explicit
// call needed.
[[maybe_unused]] const bool registered = [] {
    engine::AnimationEvents::Register<HitParticleController>("InvokeParticle", &HitParticleController::InvokeParticle);
    return true;
}();
}  // namespace

void HitParticleController::InvokeParticle(int index) {
    if (engine::GameObject* go = _Controller.get()) {
        if (auto* homie = go->GetComponent<HomieController>())
            homie->CalcFight();
        else if (auto* enemy = go->GetComponent<EnemyController>())
            enemy->CalcFight();
    }
    // The blow has been passed on by now, so an index without particles or sound does not affect
    // the fight.
    if (!_ShowEffect) return;
    if (index >= 0 && index < static_cast<int>(_HitParticles.size()))
        if (engine::ParticleSystem* particles = _HitParticles[static_cast<size_t>(index)].get()) {
            particles->Simulate(0, true);
            particles->Play();
        }
    if (index == 0 || index == 1)
        SoundManager::Instance()->PlayEffect(Effects::HIT);
    else if (index == 2)
        SoundManager::Instance()->PlayEffect(Effects::GUN_SHOT);
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::HitParticleController)
