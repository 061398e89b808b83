#include "game/ui/UISandbox.h"

#include "engine/assets/Reflection.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Fingers.h"
#include "engine/ui/EventSystem.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TouchTrace.h"
#include "game/ui/TransitionButton.h"
#include "game/ui/UILayer.h"
#include "game/ui/UIManager.h"
#include "game/ui/UITestView.h"

ENGINE_REGISTER_COMPONENT(Runtime::UISandbox)

namespace Runtime {

void UISandbox::Start() {
    engine::Ref<UISandbox> self = this;
    UIManager::Instance()->BindBtnEvent(_BtnOpen.get(), [self] {
        if (self) self->OpenTestWindow();
    });
    fingerToken_ = engine::Fingers::OnFingerDown().Add([self](const engine::Finger& f) {
        // The overlay canvases lay out in screen pixels: a mark at the finger.
        if (self && self->_TouchTrace)
            self->_TouchTrace->PopUp(engine::Vector3(f.screenPosition.x, f.screenPosition.y, 0), false);
    });
    SoundManager::Instance()->PlayMusic(Musics::BGM_GAME);
    Say("Press Open window");
    if (_AutoPlay) StartCoroutine(Script());
}

void UISandbox::OnDestroy() {
    engine::Fingers::OnFingerDown().Remove(fingerToken_);
    fingerToken_ = 0;
}

void UISandbox::OpenTestWindow() { UIManager::Instance()->OpenWindow(UITestView::ID, UILayer::OVERLAY); }

void UISandbox::Say(const std::string& text) {
    if (_Status) _Status->SetText(text);
    engine::Log::Info("UISandbox: " + text + " (" + std::to_string(engine::AudioSystem::mixer().playingCount()) +
                      " sounds playing)");
}

bool UISandbox::PressWindowButton(const char* name) {
    UIManager* ui = UIManager::Instance();
    if (!ui->IsOpen(UITestView::ID)) return false;
    engine::Transform* button = ui->GetOpenedWindow(UITestView::ID)->transform()->Find(std::string("Panel/") + name);
    return button && engine::EventSystem::Press(button->gameObject());
}

engine::Routine UISandbox::Script() {
    // Paced in frames, so a screenshot of a given frame shows the same moment on a slow machine.
    auto frames = [](int n) -> engine::Routine {
        for (int i = 0; i < n; ++i) co_await engine::NextFrame();
    };
    co_await frames(15);
    Say(_BtnOpen && engine::EventSystem::Press(_BtnOpen->gameObject()) ? "Opened the window" : "No open button");
    scriptStep = 1;
    // The toast and the pops come close together, so that frame 95 shows them all even where
    // frames are slow (a software renderer under load).
    co_await frames(60);
    Say(PressWindowButton("BtnToast") ? "Queued a toast" : "No toast button");
    scriptStep = 2;
    co_await frames(7);
    Say(PressWindowButton("BtnPop") ? "Popped a text" : "No pop button");
    co_await frames(6);
    PressWindowButton("BtnPop");
    co_await frames(4);
    PressWindowButton("BtnPop");
    scriptStep = 3;
    co_await frames(75);
    Say(PressWindowButton("BtnClose") ? "Closed the window" : "No close button");
    scriptStep = 4;
    co_await frames(50);
    Say(_BtnOpen && engine::EventSystem::Press(_BtnOpen->gameObject()) ? "Opened it again" : "No open button");
    scriptStep = 5;
    scriptDone = true;
}

}  // namespace Runtime
