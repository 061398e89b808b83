/*
 * Gives game code and the platform one static front to the shared InputState. The Inject calls
 * only queue events; BeginFrame applies them, and the getters then read the resulting state until
 * the next frame. Whether text input is wanted is kept here instead, next to the handler that
 * tells the platform about it.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
InputState& St() { return InputState::Instance(); }
// Relies on the mouse buttons having consecutive key codes from Mouse0; callers check the button
// with ValidButton first.
KeyCode MouseKey(int button) { return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button); }
bool ValidButton(int button) { return button >= 0 && button <= 2; }

struct TextInput {
    bool active = false;
    std::function<void(bool, const Rect&)> handler;
};
TextInput& Typing() {
    static TextInput t;
    return t;
}
}  // namespace

void Input::InjectText(const std::string& utf8) { St().InjectText(utf8); }
void Input::InjectComposition(const std::string& utf8) { St().InjectComposition(utf8); }
// Yields a text edit only if the key is held when BeginFrame reaches the event.
void Input::InjectKeyRepeat(KeyCode key) { St().InjectKeyRepeat(key); }
const std::vector<TextEdit>& Input::textEdits() { return St().textEdits(); }
const std::string& Input::compositionString() { return St().compositionString(); }

void Input::SetTextInputActive(bool active, const Rect& area) {
    TextInput& t = Typing();
    // Stored before the handler runs, so a handler that reads textInputActive sees the new value.
    // The handler is called even if the value is unchanged, as the area may differ.
    t.active = active;
    if (t.handler) t.handler(active, area);
}

bool Input::textInputActive() { return Typing().active; }

void Input::SetTextInputHandler(std::function<void(bool, const Rect&)> handler) {
    Typing().handler = std::move(handler);
    // A new handler hears the current state at once, with an empty area because the last one isn't
    // stored.
    if (Typing().handler) Typing().handler(Typing().active, {});
}

void Input::BeginFrame(float unscaledDeltaTime) { St().BeginFrame(unscaledDeltaTime); }
void Input::BeginFrame() { St().BeginFrame(Time::unscaledDeltaTime()); }
void Input::Reset() {
    St().Reset();
    // Goes through the setter so the platform handler hears that typing ended; the handler itself
    // stays installed.
    if (Typing().active) SetTextInputActive(false);
}

// Only "Horizontal" and "Vertical" are smoothed, by up to 3 units per second: a 0.1 s frame moves
// 0 to 0.3 while the key is held. Other names give the raw value, and an unknown one throws
// ArgumentException.
float Input::GetAxis(const std::string& axisName) { return St().GetAxis(axisName); }
float Input::GetAxisRaw(const std::string& axisName) { return St().GetAxisRaw(axisName); }
bool Input::GetKey(KeyCode key) { return St().GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return St().GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return St().GetKeyUp(key); }
bool Input::anyKey() { return St().anyKey(); }
bool Input::anyKeyDown() { return St().anyKeyDown(); }
// A button outside 0..2 reads as not pressed rather than throwing, and never becomes a key code.
bool Input::GetMouseButton(int button) { return ValidButton(button) && St().GetKey(MouseKey(button)); }
bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && St().GetKeyDown(MouseKey(button)); }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && St().GetKeyUp(MouseKey(button)); }

Vector3 Input::mousePosition() {
    auto p = St().mousePosition();
    return Vector3(p.x, p.y, 0);
}

Vector2 Input::mouseScrollDelta() { return Vector2(0, St().scroll()); }

// A touch that ended or was cancelled this frame still counts; the next BeginFrame removes it.
int Input::touchCount() { return static_cast<int>(St().touches().size()); }

Touch Input::GetTouch(int index) {
    const auto& touches = St().touches();
    // The index is a place in the current list, not a finger id, and can shift between frames as
    // ended touches are removed.
    if (index < 0 || index >= static_cast<int>(touches.size()))
        throw ArgumentOutOfRangeException("Index out of bounds.");
    const auto& t = touches[static_cast<std::size_t>(index)];
    Touch out;
    out.fingerId = t.fingerId;
    out.position = Vector2(t.position.x, t.position.y);
    out.deltaPosition = Vector2(t.deltaPosition.x, t.deltaPosition.y);
    out.deltaTime = t.deltaTime;
    out.tapCount = t.tapCount;
    out.phase = t.phase;
    return out;
}

void Input::InjectKey(KeyCode key, bool down) { St().InjectKey(key, down); }
void Input::InjectMouse(const Vector2& position) { St().InjectMouseMove(position.x, position.y); }
void Input::InjectMouseButton(int button, bool down) { St().InjectMouseButton(button, down); }
void Input::InjectMouse(const Vector2& position, int button, bool down) {
    // The move is queued first, so the button changes with the pointer already at the new
    // position.
    InjectMouse(position);
    InjectMouseButton(button, down);
}
void Input::InjectScroll(float notches) { St().InjectScroll(notches); }
void Input::InjectTouch(int fingerId, TouchAction action, const Vector2& position) {
    St().InjectTouch(fingerId, action, position.x, position.y);
}

}  // namespace engine
