/*
 * Counts and answers the presses of a test window, turning each into a toast, a floating text or a
 * close, with a sound. The handlers are attached once per instance, and the counters live on the
 * component, so they carry on through a close that only hides the window.
 */
#include "game/ui/UITestView.h"

#include <string>

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/ui/FloatingText.h"
#include "game/ui/SoundManager.h"
#include "game/ui/Toast.h"
#include "game/ui/TransitionButton.h"
#include "game/ui/UILayer.h"
#include "game/ui/UIManager.h"
#include "game/ui/WindowID.h"

ENGINE_REGISTER_COMPONENT(Runtime::UITestView)

namespace Runtime {

// Handlers accumulate on a button, so binding belongs here and not in OnWindowOpen, where a
// reopened window would answer one press twice. The captured Ref is tested before use because the
// window can be destroyed while a handler still exists.
void UITestView::Awake() {
    UIManager* ui = UIManager::Instance();
    engine::Ref<UITestView> self = this;
    ui->BindBtnEvent(_BtnToast.get(), [self] {
        if (self) self->OnToastBtnClick();
    });
    ui->BindBtnEvent(_BtnPop.get(), [self] {
        if (self) self->OnPopBtnClick();
    });
    ui->BindBtnEvent(_BtnClose.get(), [self] {
        if (self) self->OnCloseBtnClick();
    });
}

void UITestView::OnWindowOpen() {
    ++opens;
    if (_Body) _Body->SetText("Opened " + std::to_string(opens) + (opens == 1 ? " time" : " times"));
    SoundManager::Instance()->PlayEffect(Effects::LEVEL_COMPLETE);
    engine::Log::Info("UITestView: open");
}

void UITestView::OnWindowClose() { engine::Log::Info("UITestView: close"); }

void UITestView::OnToastBtnClick() {
    UIManager* ui = UIManager::Instance();
    ui->OpenWindow(WindowID::Toast, UILayer::UI_TOP);
    // GetOpenedWindow throws for a window that is not open, so this test must come first; leaving
    // here also skips the sound and the count.
    if (!ui->IsOpen(WindowID::Toast)) return;
    if (Toast* toast = ui->GetOpenedWindow(WindowID::Toast)->GetComponentInChildren<Toast>()) {
        ++toasts;
        toast->ShowToast("Toast number " + std::to_string(toasts));
    }
    SoundManager::Instance()->PlayEffect(Effects::CLAIM);
}

void UITestView::OnPopBtnClick() {
    ++pops;
    if (_FloatingText) _FloatingText->PopUp("FULL!", engine::Vector3(0, 40, 0), true);
    SoundManager::Instance()->PlayEffect(Effects::HIT);
}

void UITestView::OnCloseBtnClick() {
    SoundManager::Instance()->PlayEffect(Effects::GUN_SHOT);
    // Without forceClear the instance is kept, so after one close the next open can show "Opened 2
    // times".
    UIManager::Instance()->CloseWindow(ID);
}

}  // namespace Runtime
