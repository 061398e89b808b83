/*
 * Turns pointer events into tints, callbacks and text edits. Presses and clicks are gated by
 * IsInteractable when they arrive, while typing is gated by the focus that a click on an
 * InputField gives and EndEdit takes away.
 */
#include "engine/ui/Button.h"

#include "engine/assets/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    Tint(interactable ? normalColor : disabledColor);
}

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupStateOf(gameObject()).interactable;
}

void Selectable::Tint(const Color& c) {
    if (Graphic* g = targetGraphic.get()) g->color = c;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    Tint(pressedColor);
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    Tint(IsInteractable() ? normalColor : disabledColor);
}

void Selectable::OnPointerExit(PointerEventData&) {
    // Only the tint is undone; pressed_ stays set until the pointer is released.
    if (pressed_) Tint(normalColor);
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void InputField::SetText(const std::string& value) {
    std::string v =
        characterLimit > 0 && static_cast<int>(value.size()) > characterLimit ? value.substr(0, characterLimit) : value;
    // An unchanged text raises no event, even when the value became equal only by being cut to the
    // limit.
    if (v == text) return;
    text = v;
    if (textComponent) textComponent->text = text;
    onValueChanged.Invoke();
}

void InputField::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) focused_ = true;
}

void InputField::AppendText(const std::string& typed) {
    if (focused_) SetText(text + typed);
}

void InputField::Backspace() {
    if (!focused_ || text.empty()) return;
    // Drop one UTF-8 character.
    size_t n = text.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    // n is now at the lead byte: in a three-byte "aé" it steps from 2 to 1, leaving "a".
    SetText(text.substr(0, n));
}

void InputField::EndEdit() {
    if (!focused_) return;
    // Cleared before the event, so a handler calling EndEdit again does nothing.
    focused_ = false;
    onEndEdit.Invoke();
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::Button)
ENGINE_REGISTER_COMPONENT(engine::InputField)
