/*
 * Relays drops to Action, which UIManager::AddDropEvent sets; an unset one is skipped.
 */
#include "game/ui/UGUIDropEventListener.h"

#include "engine/assets/Reflection.h"

ENGINE_REGISTER_COMPONENT(Runtime::UGUIDropEventListener)

namespace Runtime {

void UGUIDropEventListener::OnDrop(engine::PointerEventData& e) {
    if (Action) Action(e);
}

}  // namespace Runtime
