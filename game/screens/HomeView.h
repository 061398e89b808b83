#pragma once
// The in-game HUD, opened once and never closed. Opening it builds the current level and the
// player with the gang; from then on it shows the coin total and the cash case's fill, animates
// every pick-up into the case one at a time (newest first), slows the leader as the case fills,
// pops "FULL!" at capacity, and offers the back-to-headquarters and GM buttons.
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Joystick.h"
#include "game/core/Messages.h"
#include "game/core/UniqueQueue.h"
#include "game/data/LevelCSVAutoModel.h"
#include "game/numbers/BigNumber.h"
#include "game/ui/GuiWindow.h"

namespace Runtime {

class CashItemReceiver;
class CollectingEffectController;
class FloatingText;
class ProgressBar;
class BossController;

class HomeView : public GuiWindow {
public:
    static constexpr float EMPTY_CASE_SPEED = 0.15f;
    static constexpr float SPEED_PER_FILL = 0.05f;
    static constexpr float MIN_SPEED = 0.05f;
    static constexpr float CASH_CASE_ANIM_TIME = 0.3f;
    static constexpr const char* CASH_CASE_FORMAT = "{0}/{1}";
    static constexpr const char* FULL_HINT = "FULL!";

    template <class V>
    void Reflect(V& v) {
        v("_ParticleCash", _ParticleCash);
        v("_CashNum", _CashNum);
        v("_Joystick", _Joystick);
        v("_CashProgress", _CashProgress);
        v("_CashProgressNum", _CashProgressNum);
        v("_HintPanel", _HintPanel);
        v("_BtnBackToHQ", _BtnBackToHQ);
        v("_BtnGM", _BtnGM);
        v("_FullHint", _FullHint);
    }
    engine::Ref<CollectingEffectController> _ParticleCash;
    engine::Ref<CashItemReceiver> _CashNum;
    engine::Ref<engine::Joystick> _Joystick;
    engine::Ref<ProgressBar> _CashProgress;
    engine::Ref<engine::Text> _CashProgressNum;
    engine::Ref<engine::CanvasGroup> _HintPanel;
    engine::Ref<engine::Button> _BtnBackToHQ;
    engine::Ref<engine::Button> _BtnGM;
    engine::Ref<FloatingText> _FullHint;

    void Awake() override;
    void Update() override;
    void OnWindowOpen() override;
    void OnWindowClose() override {}
    void UpdateContent() {}
    void UpdateCurrency();
    void UpdateCashCase();
    void PlayCashCaseAnim(const Modules::Patterns::BigNumber& delta);
    void OnBackToHQBtnClick();

    const Data::AutoCSV::LevelCSVAutoModel& Config() const { return config; }
    int QueuedPickUps() const { return cashPickUps.Count(); }
    bool IsPickUpPlaying() const { return isPickUpPlaying; }

    // The leader of the open player object, if any.
    static BossController* Leader();
    static float SpeedForFill(float fill);

private:
    void OnPlayerReady();
    void ShowCashCase(const Modules::Patterns::BigNumber& capacity, float fill,
                      const Modules::Patterns::BigNumber& shown);

    Data::AutoCSV::LevelCSVAutoModel config;
    // Shared pointers: pick-ups of equal amounts are still distinct pick-ups.
    Modules::Patterns::UniqueQueue<std::shared_ptr<Messages::CashPickUp>> cashPickUps{false};
    bool isPickUpPlaying = false;
    engine::TweenPtr cashTween;
};

}  // namespace Runtime
