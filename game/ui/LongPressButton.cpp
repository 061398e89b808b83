/*
 * Tells a click from a long press with a named timer started on pointer down. If the timer fires
 * first, the press becomes a hold and the release no longer clicks. Release, exit and disabling
 * all cancel the timer.
 */
#include "game/ui/LongPressButton.h"

#include <algorithm>

#include "engine/assets/Reflection.h"

ENGINE_REGISTER_COMPONENT(Runtime::LongPressButton)

namespace Runtime {

namespace {
const char* const kLongPress = "OnLongPress";
// A repeat of zero would fire on every frame; this is the shortest gap taken.
constexpr float kShortestRepeat = 0.01f;
}  // namespace

LongPressButton::State LongPressButton::state() const {
    if (!down_) return State::Released;
    return isHolding ? State::Holding : State::Pressed;
}

void LongPressButton::OnPointerDown(engine::PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    down_ = true;
    isHolding = false;
    // Drops a timer left from an earlier press, so two never run together.
    CancelInvoke(kLongPress);
    engine::Ref<LongPressButton> self = this;
    auto fire = [self] {
        if (self) self->OnLongPress();
    };
    if (_Repeating)
        InvokeRepeating(fire, _HoldTime, std::max(_DetectionInt, kShortestRepeat), kLongPress);
    else
        Invoke(fire, _HoldTime, kLongPress);
}

void LongPressButton::OnPointerUp(engine::PointerEventData& e) {
    Selectable::OnPointerUp(e);
    CancelInvoke(kLongPress);
    if (!down_) return;
    down_ = false;
    // With a hold time of 0.5 s, releasing after 0.3 s clicks; after 0.8 s it does not.
    if (!isHolding && IsInteractable()) onClick.Invoke();
}

void LongPressButton::OnPointerExit(engine::PointerEventData& e) {
    Selectable::OnPointerExit(e);
    // The press itself stays recorded; only the timer ends.
    CancelInvoke(kLongPress);
}

void LongPressButton::OnLongPress() {
    isHolding = true;
    onLongPress.Invoke();
}

void LongPressButton::OnDisable() {
    CancelInvoke(kLongPress);
    // Forgets the press, so a later release cannot click.
    down_ = false;
}

}  // namespace Runtime
