#pragma once
// The window of the UI sandbox: a panel whose buttons queue a toast, pop a floating text and
// close the window, each with its sound. Its buttons are bound through the window manager
// when the window is created.
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "game/ui/GuiWindow.h"

namespace Runtime {

class FloatingText;
class TransitionButton;

class UITestView : public GuiWindow {
public:
    static constexpr const char* ID = "UITestView";

    engine::Ref<TransitionButton> _BtnToast;
    engine::Ref<TransitionButton> _BtnPop;
    engine::Ref<TransitionButton> _BtnClose;
    engine::Ref<FloatingText> _FloatingText;
    engine::Ref<engine::Text> _Body;

    template <class V>
    void Reflect(V& v) {
        v("_BtnToast", _BtnToast);
        v("_BtnPop", _BtnPop);
        v("_BtnClose", _BtnClose);
        v("_FloatingText", _FloatingText);
        v("_Body", _Body);
    }

    int opens = 0;
    int toasts = 0;
    int pops = 0;

    void Awake() override;
    void OnWindowOpen() override;
    void OnWindowClose() override;

    void OnToastBtnClick();
    void OnPopBtnClick();
    void OnCloseBtnClick();
};

}  // namespace Runtime
