/*
 * Starts the level when the HUD opens and then keeps the coin total, the cash case display and the
 * leader's speed in step with the data. Bus messages refresh the coins or the case directly, while
 * pick-ups are queued. Update takes one from the queue whenever no animation is running, and
 * PlayCashCaseAnim books the amount and animates the bar. The isPickUpPlaying flag links the two:
 * it is set when an animation starts and cleared when it completes.
 */
#include "game/screens/HomeView.h"

#include <algorithm>

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/combat/BossController.h"
#include "game/combat/LevelStart.h"
#include "game/core/MessageBus.h"
#include "game/core/SceneObjectManager.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/UpgradeDataManager.h"
#include "game/economy/CashItemReceiver.h"
#include "game/economy/CollectingEffectController.h"
#include "game/persistence/CommonDataCollection.h"
#include "game/screens/ViewUtils.h"
#include "game/ui/Feedback.h"
#include "game/ui/FloatingText.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/UILayer.h"
#include "game/ui/UIManager.h"
#include "game/ui/Vibration.h"
#include "game/ui/WindowID.h"

ENGINE_REGISTER_COMPONENT(Runtime::HomeView)

namespace Runtime {

using Data::DBCollection::CommonDataCollection;
using Data::Manager::PlayerDataManager;
using Data::Manager::UpgradeDataManager;
using Modules::Patterns::BigNumber;
using Modules::Patterns::MessageBus;

// ---- the leader and his pace -------------------------------------------------------------------

BossController* HomeView::Leader() {
    engine::GameObject* player = SceneObjectManager::Instance()->CurPlayerGO();
    return player ? player->GetComponent<BossController>() : nullptr;
}

// Fill 0 gives 0.15, half full 0.125 and full 0.10. The minimum of 0.05 takes effect only from a
// fill of 2 upward, which an unclamped caller could pass.
float HomeView::SpeedForFill(float fill) { return std::max(EMPTY_CASE_SPEED - SPEED_PER_FILL * fill, MIN_SPEED); }

// ---- the window -------------------------------------------------------------------------------

void HomeView::Awake() {
    MessageBus& bus = MessageBus::Instance();
    engine::Ref<HomeView> self = this;
    bus.Subscribe<Messages::CurrencyChange>(this, [self](const Messages::CurrencyChange&, const std::string&) {
        if (self) self->UpdateCurrency();
    });
    bus.Subscribe<Messages::CashPickUp>(this, [self](const Messages::CashPickUp& pickUp, const std::string&) {
        // The message is received by reference, so a copy is queued that lives on until its
        // animation starts.
        if (self) self->cashPickUps.Add(std::make_shared<Messages::CashPickUp>(pickUp));
    });
    // An upgrade may change the bag capacity, which alters the fill and the leader's speed even
    // though the cash stays the same.
    bus.Subscribe<Messages::GeneralItemUpgrade>(this, [self](const Messages::GeneralItemUpgrade&, const std::string&) {
        if (self) self->UpdateCashCase();
    });
    UIManager* ui = UIManager::Instance();
    if (_BtnGM)
        ui->BindBtnEvent(_BtnGM.get(), [] { UIManager::Instance()->OpenWindow(WindowID::GMView, UILayer::UI_TOP); });
    if (_BtnBackToHQ)
        ui->BindBtnEvent(_BtnBackToHQ.get(), [self] {
            if (self) self->OnBackToHQBtnClick();
        });
}

void HomeView::OnWindowOpen() {
    config = CurrentLevelConfig();
    LevelStart plan;
    // The plan points at the member config, not a local copy, so the row outlives this call.
    plan.row = &config;
    plan.openPlayer = true;
    plan.joystick = _Joystick.get();
    plan.camera = UIManager::Instance()->GetCamera(UILayer::DEFAULT);
    plan.members = UpgradeDataManager::Instance().GetHQMemberInfo().first;
    // The HUD is filled after the level start because UpdateCashCase also sets the speed of the
    // leader, who has to exist by then. Without a player this step is skipped.
    if (StartLevel(plan).player != nullptr) OnPlayerReady();
}

void HomeView::OnPlayerReady() {
    UpdateCurrency();
    UpdateCashCase();
    // On level 1 the hint fades in over 1 second, stays for 5 and fades out over 1. The panel is
    // checked inside each callback because it may be gone by the time the tween runs.
    if (CommonDataCollection::GameLv() == 1) {
        if (engine::CanvasGroup* hint = _HintPanel.get()) {
            hint->alpha = 0;
            engine::Ref<engine::CanvasGroup> panel = hint;
            engine::Tweens::Float(0, 1, 1,
                                  [panel](float a) {
                                      if (panel) panel->alpha = a;
                                  })
                ->SetTarget(hint->gameObject())
                ->OnComplete([panel] {
                    if (!panel) return;
                    engine::Tweens::Float(1, 0, 1,
                                          [panel](float a) {
                                              if (panel) panel->alpha = a;
                                          })
                        ->SetDelay(5)
                        ->SetTarget(panel->gameObject());
                });
        }
    }
}

void HomeView::UpdateCurrency() {
    if (CashItemReceiver* coins = _CashNum.get()) coins->SetNumber(PlayerDataManager::Instance().Case().ShownCoins());
}

void HomeView::ShowCashCase(const BigNumber& capacity, float fill, const BigNumber& shown) {
    if (engine::Text* text = _CashProgressNum.get())
        text->SetText(ViewUtils::Format(CASH_CASE_FORMAT, ViewUtils::Notation(shown), ViewUtils::Notation(capacity)));
    if (ProgressBar* bar = _CashProgress.get()) bar->SetFillAmount(fill);
}

void HomeView::UpdateCashCase() {
    const BigNumber capacity = UpgradeDataManager::Instance().GetBagCapacity();
    const Data::Manager::CashCase& cashCase = PlayerDataManager::Instance().Case();
    // Clamped so that a case holding more than its capacity, for instance 250 of 200, still gives
    // a full bar and the full-case speed.
    const float fill = std::clamp(ViewUtils::ToFloat(cashCase.Amount() / capacity), 0.0f, 1.0f);
    ShowCashCase(capacity, fill, cashCase.ShownAmount(capacity));
    if (BossController* leader = Leader()) leader->SetMoveSpeed(SpeedForFill(fill));
}

void HomeView::Update() {
    if (isPickUpPlaying || cashPickUps.Count() == 0) return;
    const std::shared_ptr<Messages::CashPickUp> next = cashPickUps.Dequeue();
    if (next) PlayCashCaseAnim(next->Amount);
}

void HomeView::PlayCashCaseAnim(const BigNumber& delta) {
    isPickUpPlaying = true;
    const BigNumber capacity = UpgradeDataManager::Instance().GetBagCapacity();
    Data::Manager::CashCase& cashCase = PlayerDataManager::Instance().Case();
    // The starting fill has to be read before AddPickUp changes the amount. With 50 in a case of
    // 200 and a delta of 30, start is 0.25 and end is 0.4. Reaching or passing the capacity ends
    // at exactly 1, which also triggers the full hint below.
    const float start = ViewUtils::ToFloat(cashCase.Amount() / capacity);
    const BigNumber after = cashCase.Amount() + delta;
    const float end = after < capacity ? ViewUtils::ToFloat(after / capacity) : 1.0f;
    // Cash leaving the case becomes coins; when the sale credited them already, only the shown
    // total moves.
    const bool credited = cashCase.AddPickUp(delta);
    // A negative delta is cash leaving the case, so it can't raise the full hint.
    if (delta.IsNegative()) {
        if (!credited) UpdateCurrency();
    } else if (end >= 1) {
        if (FloatingText* full = _FullHint.get()) full->PopUp(FULL_HINT, engine::Vector3(0, 300, 0), true);
        Feedback::Play(Effects::CASE_FULL, Vibration::WEAK);
    }
    // Starts from what the bar shows, not from the computed fill, so the bar doesn't jump if the
    // two differ.
    const float from = _CashProgress ? _CashProgress->FillAmount() : 0.0f;
    engine::Ref<HomeView> self = this;
    cashTween = engine::Tweens::Float(from, end, CASH_CASE_ANIM_TIME, [self, capacity, start](float x) {
        if (!self) return;
        const float fill = std::clamp(x, 0.0f, 1.0f);
        self->ShowCashCase(capacity, fill, capacity * static_cast<double>(fill));
        if (BossController* leader = Leader()) leader->SetMoveSpeed(SpeedForFill(start));
    });
    cashTween->SetTarget(gameObject())->OnComplete([self, capacity] {
        if (!self) return;
        // The animation lands on the case's exact amount.
        if (self->_CashProgressNum)
            self->_CashProgressNum->SetText(ViewUtils::Format(
                CASH_CASE_FORMAT, ViewUtils::Notation(PlayerDataManager::Instance().Case().ShownAmount(capacity)),
                ViewUtils::Notation(capacity)));
        // Lets Update start the next queued pick-up; until then new ones just wait in the queue.
        self->isPickUpPlaying = false;
    });
}

void HomeView::OnBackToHQBtnClick() { RegroupAtStart(SceneObjectManager::Instance()->CurPlayerGO()); }

}  // namespace Runtime
