/*
 * Walks the level's areas afresh on each call, so an answer follows the enemies alive at that
 * moment; only the clear flag is kept between calls.
 */
#include "game/combat/LevelController.h"

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "game/combat/AreaController.h"
#include "game/combat/EnterEventArea.h"
#include "game/economy/ExtraMoneyPopper.h"

namespace Runtime {

engine::Transform* LevelController::GetNextGuidance() {
    for (const auto& ref : _AllArea) {
        AreaController* area = ref.get();
        if (area == nullptr) continue;
        if (engine::Transform* enemy = area->GetFirstLiveEnemyTrans()) return enemy;
    }
    // Clear is noticed here, when guidance is asked for, not at the last kill; it then stays set
    // until SetIsClear(false), which StartLevel calls.
    isClear = true;
    return _TransPortal.get();
}

int LevelController::LiveEnemyCount() const {
    int n = 0;
    for (const auto& ref : _AllArea)
        if (AreaController* area = ref.get()) n += area->LiveEnemyCount();
    return n;
}

engine::Transform* LevelController::GetHomeGuidance() const { return GetAreaOf(HomeUIWindow::HIRE); }

engine::Transform* LevelController::GetAreaOf(HomeUIWindow window) const {
    // If two areas open the same window, the first one found wins.
    for (EnterEventArea* area : gameObject()->GetComponentsInChildren<EnterEventArea>())
        if (area->_OpenWindow == window) return area->transform();
    return nullptr;
}

}  // namespace Runtime

ENGINE_REGISTER_COMPONENT(Runtime::LevelController)
