/*
 * Collects yes-or-no getters and, on Refresh, turns the dot's image on or off by their answer.
 */
#include "game/ui/HintDot.h"

#include "engine/assets/Reflection.h"
#include "engine/core/EventList.h"
#include "engine/ui/Graphic.h"

ENGINE_REGISTER_COMPONENT(Runtime::HintDot)
ENGINE_REGISTER_METHOD(Runtime::HintDot, Refresh)

namespace Runtime {

void HintDot::AddListener(std::function<bool()> getter) {
    // Empty functions are dropped here because Refresh calls each entry unchecked.
    if (getter) stateGetter.push_back(std::move(getter));
}

void HintDot::Refresh() {
    bool show = false;
    // Every getter is asked; the last one added decides.
    for (auto& getter : stateGetter) show = getter();
    if (auto* image = GetComponent<engine::Image>()) image->SetEnabled(show);
}

}  // namespace Runtime
