/*
 * Handles pointer feedback and clicks for selectable controls, and text entry into a field. At
 * most one field is recorded as focused, in a reference shared by the whole file. Focus sets it
 * and turns platform text input on, and EndEdit undoes both. ProcessTyping feeds the pending text
 * edits to that field, with text changes passing through SetText, while NotePress ends the edit
 * when a press lands elsewhere.
 */
#include "engine/ui/Button.h"

#include "engine/assets/Reflection.h"
#include "engine/input/Input.h"
#include "engine/platform/Clipboard.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// A graphic assigned beforehand wins over the one on the same object.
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

// Interactability is checked again because it may have changed while the pointer was held.
void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    Tint(IsInteractable() ? normalColor : disabledColor);
}

// pressed_ stays set until the pointer is released; only the colour returns to normal.
void Selectable::OnPointerExit(PointerEventData&) {
    if (pressed_) Tint(normalColor);
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

namespace {
// A local static is built on first use, so it does not depend on the initialisation order of other
// files.
Ref<InputField>& FocusedField() {
    static Ref<InputField> field;
    return field;
}

// Corners 0 and 2 serve as the minimum and maximum; an object without a RectTransform gives an
// empty rectangle.
Rect ScreenRectOf(const GameObject* go) {
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    if (!rt) return {};
    Vector3 c[4];
    rt->GetWorldCorners(c);
    return Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
}

// Whole UTF-8 characters of `s` up to `limit` bytes.
std::string CutToBytes(const std::string& s, std::size_t limit) {
    if (s.size() <= limit) return s;
    // s[n] is the first byte dropped. If it continues a character, the cut moves back to that
    // character's start: "aé" is 3 bytes, and a limit of 2 gives "a".
    std::size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

// A pasted text is one line: line breaks and tabs become spaces, other control bytes go.
std::string OneLine(const std::string& pasted) {
    std::string out;
    for (char c : pasted) {
        // Unsigned, so that UTF-8 bytes from 0x80 up count as text and not as negative values
        // below 0x20.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n' || c == '\r' || c == '\t')
            out += ' ';
        else if (u >= 0x20 && u != 0x7F)
            out += c;
    }
    return out;
}
}  // namespace

InputField::~InputField() {
    if (FocusedField().get() == this) {
        FocusedField() = nullptr;
        Input::SetTextInputActive(false);
    }
}

void InputField::SetText(const std::string& value) {
    // The limit counts characters; a cut never splits one.
    std::string v = value;
    if (characterLimit > 0) {
        // Counts the bytes that start a character and stops at the first one over the limit. With
        // a limit of 2, "aéb" stops at byte 3 and keeps "aé". A limit of 0 or less means no limit.
        std::size_t chars = 0, at = 0;
        for (; at < v.size(); ++at)
            if ((static_cast<unsigned char>(v[at]) & 0xC0) != 0x80 &&
                ++chars > static_cast<std::size_t>(characterLimit))
                break;
        v = CutToBytes(v, at);
    }
    // Typing into a full field therefore raises no event, and a handler that sets the same text
    // again does not recurse.
    if (v == text) return;
    text = v;
    Show();
    onValueChanged.Invoke();
}

// The composition is displayed after the text but is not part of it, so it counts towards neither
// the limit nor change events.
void InputField::Show() {
    if (textComponent) textComponent->text = text + shownComposition_;
}

void InputField::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) Focus();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    if (focused_) EndEdit();
}

void InputField::Focus() {
    if (focused_) return;
    // The other field must finish first, as its EndEdit turns text input off and would undo the
    // activation below.
    if (InputField* other = Focused(); other && other != this) other->EndEdit();
    focused_ = true;
    FocusedField() = this;
    Input::SetTextInputActive(true, ScreenRectOf(gameObject()));
}

void InputField::AppendText(const std::string& typed) {
    if (focused_) SetText(text + typed);
}

void InputField::Backspace() {
    if (!focused_ || text.empty()) return;
    // Drop one UTF-8 character.
    size_t n = text.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    SetText(text.substr(0, n));
}

// focused_ is cleared first, so a nested call returns at once. The event comes last, so a handler
// can focus another field without its text input being switched off again.
void InputField::EndEdit() {
    if (!focused_) return;
    focused_ = false;
    if (FocusedField().get() == this) FocusedField() = nullptr;
    shownComposition_.clear();
    Show();
    Input::SetTextInputActive(false);
    onEndEdit.Invoke();
}

void InputField::Submit() {
    if (!focused_) return;
    // Handlers run while the field is still focused; if one ends the edit itself, the call below
    // does nothing.
    onSubmit.Invoke();
    EndEdit();
}

InputField* InputField::Focused() {
    InputField* f = FocusedField().get();
    return f && f->focused_ ? f : nullptr;
}

void InputField::ProcessTyping() {
    InputField* field = Focused();
    if (!field) return;
    // Handlers run during the loop and may destroy the field, so it is held through a Ref that is
    // checked again before each use.
    Ref<InputField> keep = field;
    const std::string& composing = Input::compositionString();
    for (const TextEdit& edit : Input::textEdits()) {
        if (!keep || !keep->focused_) return;  // a handler took the focus away or removed the field
        switch (edit.kind) {
            case TextEdit::Insert:
                keep->AppendText(OneLine(edit.text));
                break;
            case TextEdit::Backspace:
                // While composing, Backspace belongs to the input method.
                if (composing.empty()) keep->Backspace();
                break;
            case TextEdit::Paste:
                keep->AppendText(OneLine(Clipboard::GetText()));
                break;
            case TextEdit::Submit:
                // During composition, Submit is left to the input method, like Backspace.
                if (composing.empty()) keep->Submit();
                break;
        }
    }
    if (keep && keep->focused_ && keep->shownComposition_ != composing) {
        keep->shownComposition_ = composing;
        keep->Show();
    }
}

void InputField::NotePress(GameObject* pressed) {
    InputField* field = Focused();
    if (!field) return;
    // Walks up from the pressed object, so a press on a child of the field keeps the focus. A
    // press on nothing skips the loop and ends the edit.
    for (const Transform* t = pressed ? pressed->transform() : nullptr; t; t = t->parent())
        if (t == field->transform()) return;
    field->EndEdit();
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::Button)
ENGINE_REGISTER_COMPONENT(engine::InputField)
