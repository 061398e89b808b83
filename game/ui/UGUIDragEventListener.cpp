/*
 * Relays each drag phase to its own callback and skips an unset one; UIManager::AddDragEvent sets
 * all three together, replacing earlier ones.
 */
#include "game/ui/UGUIDragEventListener.h"

#include "engine/assets/Reflection.h"

ENGINE_REGISTER_COMPONENT(Runtime::UGUIDragEventListener)

namespace Runtime {

void UGUIDragEventListener::OnBeginDrag(engine::PointerEventData& e) {
    if (onBeginDrag) onBeginDrag(e);
}

void UGUIDragEventListener::OnDrag(engine::PointerEventData& e) {
    if (onDrag) onDrag(e);
}

void UGUIDragEventListener::OnEndDrag(engine::PointerEventData& e) {
    if (onEndDrag) onEndDrag(e);
}

}  // namespace Runtime
