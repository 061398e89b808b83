/*
 * Passes button 0 clicks to onClick, whose listeners UIManager::BindClickEvent can add.
 */
#include "game/ui/UGUIClickEventListener.h"

#include "engine/assets/Reflection.h"

ENGINE_REGISTER_COMPONENT(Runtime::UGUIClickEventListener)

namespace Runtime {

void UGUIClickEventListener::OnPointerClick(engine::PointerEventData& e) {
    if (e.button != 0) return;
    onClick.Invoke();
}

}  // namespace Runtime
