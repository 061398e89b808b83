#pragma once
// Keyboard, mouse and touch state of the current frame, read by game code. Platform events and
// tests reach it through the same Inject calls; the frame loop applies them at the start of
// each frame (Input::BeginFrame, installed as the input-phase hook).
//
// Axes: "Horizontal" (left/right arrows, A/D) and "Vertical" (down/up arrows, S/W) in [-1, 1],
// smoothed by GetAxis and raw in GetAxisRaw; "Mouse X", "Mouse Y" (movement this frame) and
// "Mouse ScrollWheel". Positions are screen pixels with the origin at the bottom left.
#include <string>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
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
};

}  // namespace engine
