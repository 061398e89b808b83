#pragma once
// The small pooled effect shown where a flock member is spawned.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "game/core/PoolableObject.h"

namespace Runtime {

class BirthEffect : public engine::MonoBehaviour, public Modules::Patterns::PoolableObject {
public:
    template <class V>
    void Reflect(V&) {}

    void OnObjectReset() override {}
    void OnObjectRecycle() override {}
    // Moves the effect there and starts its particle system.
    void PlayAtPosition(const engine::Vector3& position);
    int playCount() const { return plays; }

private:
    int plays = 0;
};

}  // namespace Runtime
