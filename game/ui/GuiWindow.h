#pragma once
// Base of every window. The window manager starts the open and close transitions through it
// and then calls the window's own OnWindowOpen / OnWindowClose.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class CanvasGroup;
}  // namespace engine

namespace Runtime {

class WindowTransition;

class GuiWindow : public engine::MonoBehaviour {
public:
    // Found on the window object at the first open.
    engine::Ref<WindowTransition> transitionToggle;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    virtual void OnWindowOpen() {}
    virtual void OnWindowClose() {}

    // The close action Escape (a phone's back button) takes while this is the top window: the
    // window's own close button, pressed as a finger would. None: the window has no close action.
    virtual engine::Button* BackButton() const { return nullptr; }
    // Escape on this window; false when it has no close action that can be taken now.
    virtual bool OnBackPressed();
    // A window over the play area: while it is open the boss does not move, so he cannot walk
    // into a building (and open its shop) behind it.
    virtual bool CoversPlayArea() const { return false; }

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
