#pragma once
// Base of every window. The window manager starts the open and close transitions through it
// and then calls the window's own OnWindowOpen / OnWindowClose.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class CanvasGroup;
}

namespace Runtime {

class WindowTransition;

class GuiWindow : public engine::MonoBehaviour {
public:
    // Found on the window object at the first open.
    engine::Ref<WindowTransition> transitionToggle;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    virtual void OnWindowOpen() {}
    virtual void OnWindowClose() {}

    // Finds the transition and the canvas group once and listens to the transition's reports.
    void InitRefs();
    // Shows the window: active, taking input, show transition on.
    void OnOpenTransition();
    // Stops input at once; the hide transition then fades it and reports off.
    void OnCloseTransition();
    void OnWindowTransitionOn();
    // The hide has ended: the window object goes inactive.
    void OnWindowTransitionOff();
};

}  // namespace Runtime
