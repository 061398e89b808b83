#pragma once
// The settings window, opened from the home screen's gear: three switches for the music, the
// sound effects and vibration, a button naming the picture quality that takes the next level on
// each press, each taking effect at once and saved at once, and "Reset progress" behind a
// confirmation that starts the game over as a first run.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/ui/GuiWindow.h"

namespace Runtime {

class StateSwitchBtn;

class SettingView : public GuiWindow {
public:
    // The switches' states: index into their state objects.
    static constexpr int STATE_OFF = 0;
    static constexpr int STATE_ON = 1;

    template <class V>
    void Reflect(V& v) {
        v("_BtnClose", _BtnClose);
        v("_BtnMusic", _BtnMusic);
        v("_BtnSound", _BtnSound);
        v("_BtnVibration", _BtnVibration);
        v("_MusicSwitch", _MusicSwitch);
        v("_SoundSwitch", _SoundSwitch);
        v("_VibrationSwitch", _VibrationSwitch);
        v("_BtnQuality", _BtnQuality);
        v("_QualityLabel", _QualityLabel);
        v("_BtnReset", _BtnReset);
        v("_ConfirmPanel", _ConfirmPanel);
        v("_BtnConfirmReset", _BtnConfirmReset);
        v("_BtnCancelReset", _BtnCancelReset);
    }
    engine::Ref<engine::Button> _BtnClose;
    engine::Ref<engine::Button> _BtnMusic;
    engine::Ref<engine::Button> _BtnSound;
    engine::Ref<engine::Button> _BtnVibration;
    engine::Ref<StateSwitchBtn> _MusicSwitch;
    engine::Ref<StateSwitchBtn> _SoundSwitch;
    engine::Ref<StateSwitchBtn> _VibrationSwitch;
    engine::Ref<engine::Button> _BtnQuality;
    // Names the level in use ("Low", "Medium", "High").
    engine::Ref<engine::Text> _QualityLabel;
    engine::Ref<engine::Button> _BtnReset;
    // Asks before the reset; hidden whenever the window opens.
    engine::Ref<engine::GameObject> _ConfirmPanel;
    engine::Ref<engine::Button> _BtnConfirmReset;
    engine::Ref<engine::Button> _BtnCancelReset;

    void Awake() override;
    void OnWindowOpen() override;
    engine::Button* BackButton() const override { return _BtnClose.get(); }
    // Escape on the confirmation cancels it; on the window itself it closes the window.
    bool OnBackPressed() override;
    bool CoversPlayArea() const override { return true; }
    void UpdateContent();
    void OnMusicClick();
    void OnSoundClick();
    void OnVibrationClick();
    // The next picture quality (after the highest, the lowest), kept for the next start.
    void OnQualityClick();
    void OnResetClick();
    void OnConfirmResetClick();
    void OnCancelResetClick();
    void OnCloseBtnClick();

    // Save the switch at once and apply it: the music stops or plays again, the effects go
    // silent, a running vibration stops.
    static void SetMusic(bool on);
    static void SetSound(bool on);
    static void SetVibration(bool on);

private:
    void ShowConfirm(bool shown);
};

}  // namespace Runtime
