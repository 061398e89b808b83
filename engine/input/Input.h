#pragma once
// Keyboard, mouse and touch state of the current frame, read by game code. Platform events and
// tests reach it through the same Inject calls; the frame loop applies them at the start of
// each frame (Input::BeginFrame, installed as the input-phase hook).
//
// Axes: "Horizontal" (left/right arrows, A/D) and "Vertical" (down/up arrows, S/W) in [-1, 1],
// smoothed by GetAxis and raw in GetAxisRaw; "Mouse X", "Mouse Y" (movement this frame) and
// "Mouse ScrollWheel". Positions are screen pixels with the origin at the bottom left.
#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Input {
public:
    // Applies the events queued since the last frame; `unscaledDeltaTime` drives axis smoothing.
    static void BeginFrame(float unscaledDeltaTime);
    static void BeginFrame();  // with Time::unscaledDeltaTime()
    // Forgets all state and queued events (tests).
    static void Reset();

    static float GetAxis(const std::string& axisName);
    static float GetAxisRaw(const std::string& axisName);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();
    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();

    static int touchCount();
    // Throws ArgumentOutOfRangeException outside 0..touchCount()-1.
    static Touch GetTouch(int index);

    // The one path for platform events and tests.
    static void InjectKey(KeyCode key, bool down);
    static void InjectMouse(const Vector2& position);
    static void InjectMouseButton(int button, bool down);
    static void InjectMouse(const Vector2& position, int button, bool down);
    static void InjectScroll(float notches);
    static void InjectTouch(int fingerId, TouchAction action, const Vector2& position);
    // Text: committed text (typed, pasted by the system, or finished by an input method), the
    // input method's text being composed, and a held key's repeat (Backspace keeps deleting).
    static void InjectText(const std::string& utf8);
    static void InjectComposition(const std::string& utf8);
    static void InjectKeyRepeat(KeyCode key);

    // This frame's typing in order (inserts, backspaces, Enter, pastes) and the composition.
    static const std::vector<TextEdit>& textEdits();
    static const std::string& compositionString();

    // Text input is wanted while a text field has focus: the platform then sends text and
    // input-method events and, on a touch screen, shows its on-screen keyboard (keeping clear
    // of `area`, the field's screen rect). Off again when the focus goes.
    static void SetTextInputActive(bool active, const Rect& area = {});
    static bool textInputActive();
    // The platform's side of it (the window installs one); called on every change.
    static void SetTextInputHandler(std::function<void(bool active, const Rect& area)> handler);
};

}  // namespace engine
