/*
 * Answers who in the area still stands by walking the enemy list in order and asking each
 * EnemyController for its remaining hit points. Nothing is cached, so both queries reflect the
 * moment they are called.
 */
#include "game/combat/AreaController.h"

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "game/combat/EnemyController.h"

namespace Runtime {

engine::Transform* AreaController::GetFirstLiveEnemyTrans() const {
    for (const auto& ref : _TransEnemys) {
        engine::Transform* t = ref.get();
        // An entry whose transform is gone is passed over, as is one without an EnemyController.
        if (t == nullptr) continue;
        auto* enemy = t->gameObject()->GetComponent<EnemyController>();
        if (enemy != nullptr && enemy->ResidualHp() > 0) return t;
    }
    return nullptr;
}

int AreaController::LiveEnemyCount() const {
    int n = 0;
    for (const auto& ref : _TransEnemys)
        if (engine::Transform* t = ref.get())
            if (auto* enemy = t->gameObject()->GetComponent<EnemyController>(); enemy && enemy->ResidualHp() > 0) ++n;
    return n;
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::AreaController)
