/*
 * Picks the guidance target by walking the areas in list order, and marks the level clear once
 * none yields a live enemy.
 */
#include "game/combat/LevelController.h"

#include "engine/assets/Reflection.h"
#include "game/combat/AreaController.h"
#include "game/economy/ExtraMoneyPopper.h"

namespace Runtime {

engine::Transform* LevelController::GetNextGuidance() {
    for (const auto& ref : _AllArea) {
        AreaController* area = ref.get();
        if (area == nullptr) continue;
        if (engine::Transform* enemy = area->GetFirstLiveEnemyTrans()) return enemy;
    }
    // Nothing in this method resets the flag.
    isClear = true;
    return _TransPortal.get();
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::LevelController)
