/*
 * Shows or hides the object carrying an optional notice icon; without an icon the query gives
 * false and the setter does nothing.
 */
#include "game/ui/NoticeableItem.h"

#include "engine/assets/Reflection.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"

ENGINE_REGISTER_COMPONENT(Runtime::NoticeableItem)
ENGINE_REGISTER_METHOD(Runtime::NoticeableItem, SetIsActive)

namespace Runtime {

bool NoticeableItem::IsActive() const { return _NoticeIcon && _NoticeIcon->gameObject()->activeInHierarchy(); }

void NoticeableItem::SetIsActive(bool value) {
    if (_NoticeIcon) _NoticeIcon->gameObject()->SetActive(value);
}

}  // namespace Runtime
