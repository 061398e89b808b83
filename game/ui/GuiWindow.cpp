/*
 * Drives the opening and closing of a window, with or without a transition component. Both
 * directions look up the references first, then set input and start the transition. Its reports
 * lead to the on and off handlers, which are called directly when there is no transition.
 */
#include "game/ui/GuiWindow.h"

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/ui/WindowTransition.h"

// A window without behaviour of its own carries the base.
ENGINE_REGISTER_COMPONENT(Runtime::GuiWindow)

namespace Runtime {

// False means nothing was pressed; a close button that is not interactable counts like a missing
// one.
bool GuiWindow::OnBackPressed() {
    engine::Button* close = BackButton();
    if (close == nullptr || !close->IsInteractable()) return false;
    close->Press();
    return true;
}

void GuiWindow::InitRefs() {
    // Listeners are added only when the transition is first found, so reopening does not register
    // them twice.
    if (!transitionToggle) {
        transitionToggle = GetComponent<WindowTransition>();
        if (WindowTransition* t = transitionToggle.get()) {
            engine::Ref<GuiWindow> self = this;
            t->OnTurnedOn.AddListener([self] {
                if (self) self->OnWindowTransitionOn();
            });
            t->OnTurnedOff.AddListener([self] {
                if (self) self->OnWindowTransitionOff();
            });
        }
    }
    if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
}

void GuiWindow::OnOpenTransition() {
    InitRefs();
    // The last close left the object inactive, so it is activated before the transition starts.
    gameObject()->SetActive(true);
    if (engine::CanvasGroup* g = canvasGroup.get()) {
        g->interactable = true;
        g->blocksRaycasts = true;
    }
    if (WindowTransition* t = transitionToggle.get())
        t->TurnOn();
    else
        OnWindowTransitionOn();
}

void GuiWindow::OnCloseTransition() {
    InitRefs();
    if (engine::CanvasGroup* g = canvasGroup.get()) {
        // Cut before the fade begins, so a window on its way out takes no more presses.
        g->interactable = false;
        g->blocksRaycasts = false;
    }
    // Without a transition nothing would ever report off: the window hides at once.
    if (WindowTransition* t = transitionToggle.get())
        t->TurnOff();
    else
        OnWindowTransitionOff();
}

void GuiWindow::OnWindowTransitionOn() {}

void GuiWindow::OnWindowTransitionOff() { gameObject()->SetActive(false); }

}  // namespace Runtime
