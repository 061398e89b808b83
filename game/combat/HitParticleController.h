#pragma once
// The hit relay on the animated model of a member or an enemy. The attack clips call
// InvokeParticle at their hit frame: the blow of the controller on `_Controller` lands then, so
// what the player sees is what is counted; with `_ShowEffect` the hit also shows its particles
// and plays its sound.
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Runtime {

class HitParticleController : public engine::MonoBehaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("_Controller", _Controller);
        v("_ShowEffect", _ShowEffect);
        v("_HitParticles", _HitParticles);
    }

    engine::Ref<engine::GameObject> _Controller;
    bool _ShowEffect = false;
    // One per hit kind: 0 punch, 1 knife, 2 gun.
    std::vector<engine::Ref<engine::ParticleSystem>> _HitParticles;

    void InvokeParticle(int index);
};

}  // namespace Runtime
