/*
 * Connects the settings window's buttons to the saved switches, the sound and vibration code and
 * the picture quality. The window keeps no copy of a setting: a press reads the current value,
 * changes it, and UpdateContent redraws from the source, so labels and switches cannot drift from
 * what is in force. Reset takes two presses, one to show the confirmation and one to run it.
 */
#include "game/screens/SettingView.h"

#include "engine/assets/Reflection.h"
#include "engine/render/QualitySettings.h"
#include "game/persistence/CommonDataCollection.h"
#include "game/platform/GraphicsQuality.h"
#include "game/screens/ProgressReset.h"
#include "game/ui/SoundManager.h"
#include "game/ui/StateSwitchBtn.h"
#include "game/ui/UIManager.h"
#include "game/ui/Vibration.h"
#include "game/ui/WindowID.h"

ENGINE_REGISTER_COMPONENT(Runtime::SettingView)

namespace Runtime {

using Data::DBCollection::CommonDataCollection;

namespace {
void Show(StateSwitchBtn* state, bool on) {
    if (state) state->SetState(on ? SettingView::STATE_ON : SettingView::STATE_OFF);
}
}  // namespace

void SettingView::Awake() {
    UIManager* ui = UIManager::Instance();
    engine::Ref<SettingView> self = this;
    auto bind = [ui, self](const engine::Ref<engine::Button>& button, void (SettingView::*handler)()) {
        // A button that is not assigned is skipped, so a layout may leave one out.
        if (button)
            ui->BindBtnEvent(button.get(), [self, handler] {
                // Tested at the press, not at binding: if the reference no longer holds a window,
                // the press does nothing.
                if (self) (self.get()->*handler)();
            });
    };
    bind(_BtnClose, &SettingView::OnCloseBtnClick);
    bind(_BtnMusic, &SettingView::OnMusicClick);
    bind(_BtnSound, &SettingView::OnSoundClick);
    bind(_BtnVibration, &SettingView::OnVibrationClick);
    bind(_BtnQuality, &SettingView::OnQualityClick);
    bind(_BtnReset, &SettingView::OnResetClick);
    bind(_BtnConfirmReset, &SettingView::OnConfirmResetClick);
    bind(_BtnCancelReset, &SettingView::OnCancelResetClick);
}

void SettingView::OnWindowOpen() {
    // The same instance can be opened again, so a confirmation left showing at the last close has
    // to be hidden here.
    ShowConfirm(false);
    UpdateContent();
}

void SettingView::UpdateContent() {
    Show(_MusicSwitch.get(), CommonDataCollection::MusicOn());
    Show(_SoundSwitch.get(), CommonDataCollection::SoundOn());
    Show(_VibrationSwitch.get(), CommonDataCollection::VibrationOn());
    if (engine::Text* quality = _QualityLabel.get()) quality->SetText(engine::QualitySettings::currentName());
}

void SettingView::SetMusic(bool on) {
    CommonDataCollection::SetMusicOn(on);
    CommonDataCollection::Data().Save();
    SoundManager::Instance()->SetMusicOn(on);
}

void SettingView::SetSound(bool on) {
    CommonDataCollection::SetSoundOn(on);
    CommonDataCollection::Data().Save();
    SoundManager::Instance()->SetSoundOn(on);
}

void SettingView::SetVibration(bool on) {
    CommonDataCollection::SetVibrationOn(on);
    CommonDataCollection::Data().Save();
    // Only switching off needs an action, to stop a vibration already running; switching on has
    // nothing to start.
    if (!on) Vibration::Cancel();
}

void SettingView::OnMusicClick() {
    SetMusic(!CommonDataCollection::MusicOn());
    UpdateContent();
}

void SettingView::OnSoundClick() {
    SetSound(!CommonDataCollection::SoundOn());
    UpdateContent();
}

void SettingView::OnVibrationClick() {
    SetVibration(!CommonDataCollection::VibrationOn());
    UpdateContent();
}

void SettingView::OnQualityClick() {
    const int levels = static_cast<int>(engine::QualitySettings::names().size());
    // The remainder wraps the index: with three levels, 0 goes to 1 and 2 goes to (2 + 1) % 3 = 0.
    // It needs at least one level name.
    GraphicsQuality::Pick((engine::QualitySettings::GetQualityLevel() + 1) % levels);
    UpdateContent();
}

void SettingView::ShowConfirm(bool shown) {
    if (engine::GameObject* panel = _ConfirmPanel.get()) panel->SetActive(shown);
}

void SettingView::OnResetClick() { ShowConfirm(true); }

void SettingView::OnCancelResetClick() { ShowConfirm(false); }

bool SettingView::OnBackPressed() {
    engine::GameObject* panel = _ConfirmPanel.get();
    // While the confirmation shows, back presses its cancel button, so it takes the same path as a
    // tap, and returning true ends the handling here. With the panel hidden, or no cancel button
    // that can be pressed, the base class decides.
    if (panel && panel->activeSelf()) {
        if (engine::Button* cancel = _BtnCancelReset.get(); cancel && cancel->IsInteractable()) {
            cancel->Press();
            return true;
        }
    }
    return GuiWindow::OnBackPressed();
}

// This window goes with the rest; nothing of it is touched after the call.
void SettingView::OnConfirmResetClick() { ProgressReset::RestartAsFirstRun(); }

// Passes false where the loading window passes true, so this close does not ask for the window to
// be destroyed.
void SettingView::OnCloseBtnClick() { UIManager::Instance()->CloseWindow(WindowID::SettingView, false); }

}  // namespace Runtime
