/*
 * An object pool for birth effects that leaves its reflected fields to the base.
 */
#pragma once
#include "game/core/ObjectPool.h"
#include "game/crowd/BirthEffect.h"

namespace Runtime {

class BirthEffectPool : public Modules::Patterns::ObjectPool<BirthEffect> {
public:
    template <class V>
    void Reflect(V& v) {
        ObjectPool<BirthEffect>::Reflect(v);
    }
};

}  // namespace Runtime
