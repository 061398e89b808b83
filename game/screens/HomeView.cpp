#include "game/screens/HomeView.h"

#include <algorithm>

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/combat/BossController.h"
#include "game/combat/LevelController.h"
#include "game/core/MessageBus.h"
#include "game/core/SceneObjectManager.h"
#include "game/crowd/AIManager.h"
#include "game/crowd/BoidManager.h"
#include "game/crowd/CameraFollow.h"
#include "game/data/AutoCsvReaderManager.h"
#include "game/data/CurrencyDataManager.h"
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

namespace {
const char* const kPlayerId = "Player";
const char* const kLevelDir = "Levels/";
}  // namespace

// ---- shared with the level-complete screen ---------------------------------------------------

const Data::AutoCSV::LevelCSVAutoModel& HomeView::CurrentLevelConfig() {
    return Data::AutoCSV::AutoCsvReaderManager::Instance().GetLevelConfig(CommonDataCollection::GameLv());
}

LevelController* HomeView::OpenLevel(const Data::AutoCSV::LevelCSVAutoModel& row) {
    engine::GameObject* go = UIManager::Instance()->OpenSceneObject(kLevelDir + row.prefab, UILayer::DEFAULT, true);
    LevelController* level = go ? go->GetComponent<LevelController>() : nullptr;
    if (level == nullptr) {
        engine::Log::Error("HomeView: level \"" + std::string(kLevelDir) + row.prefab + "\" of level row " +
                           std::to_string(row.id) + (go ? " has no LevelController" : " cannot be opened"));
        return nullptr;
    }
    SceneObjectManager::Instance()->SetCurLevel(level);
    level->SetIsClear(false);
    return level;
}

void HomeView::ReportLevel(Modules::Utilities::ProgressionStatus status, int gameLv) {
    Modules::Utilities::AnalyticsSdk::Instance().AddProgressionEvent(status, "Level", std::to_string(gameLv));
}

BossController* HomeView::Leader() {
    engine::GameObject* player = SceneObjectManager::Instance()->CurPlayerGO();
    return player ? player->GetComponent<BossController>() : nullptr;
}

float HomeView::SpeedForFill(float fill) { return std::max(EMPTY_CASE_SPEED - SPEED_PER_FILL * fill, MIN_SPEED); }

// ---- the window -------------------------------------------------------------------------------

void HomeView::Awake() {
    MessageBus& bus = MessageBus::Instance();
    engine::Ref<HomeView> self = this;
    bus.Subscribe<Messages::CurrencyChange>(this, [self](const Messages::CurrencyChange&, const std::string&) {
        if (self) self->UpdateCurrency();
    });
    bus.Subscribe<Messages::CashPickUp>(this, [self](const Messages::CashPickUp& pickUp, const std::string&) {
        if (self) self->cashPickUps.Add(std::make_shared<Messages::CashPickUp>(pickUp));
    });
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
    OpenLevel(config);
    ReportLevel(Modules::Utilities::ProgressionStatus::Start, CommonDataCollection::GameLv());
    engine::Ref<HomeView> self = this;
    AIManager::Instance()->LoadLevelGraph(config.map, [self] {
        if (self) self->OnPlayerReady();
    });
}

void HomeView::OnPlayerReady() {
    engine::GameObject* player = UIManager::Instance()->OpenSceneObject(kPlayerId, UILayer::DEFAULT, false);
    if (player == nullptr) {
        engine::Log::Error("HomeView: the player object \"" + std::string(kPlayerId) + "\" cannot be opened");
        return;
    }
    SceneObjectManager::Instance()->SetCurPlayerGO(player);
    const int members = UpgradeDataManager::Instance().GetHQMemberInfo().first;
    if (auto* leader = player->GetComponent<BossController>()) {
        leader->SetJoyStick(_Joystick.get());
        leader->SetArrowTarget();
    }
    if (auto* follow = player->GetComponent<CameraFollow>()) {
        if (engine::Camera* camera = UIManager::Instance()->GetCamera(UILayer::DEFAULT)) {
            follow->SetCameraToFollow(camera);
            follow->SetOriginPos(camera->transform()->position());
            follow->SetIsFollowing(true);
        }
    }
    if (auto* flock = player->GetComponent<BoidManager>()) flock->AddBoidsUntil(members);
    UpdateCurrency();
    UpdateCashCase();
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
    // Coins a sale has credited show up as its pieces land.
    const BigNumber shown = CommonDataCollection::Coins() - PlayerDataManager::Instance().CashCaseSold;
    // The stored total as it is, below zero too (the GM panel can set that).
    if (CashItemReceiver* coins = _CashNum.get()) coins->SetNumber(shown);
}

void HomeView::ShowCashCase(const BigNumber& capacity, float fill, const BigNumber& shown) {
    if (engine::Text* text = _CashProgressNum.get())
        text->SetText(ViewUtils::Format(CASH_CASE_FORMAT, ViewUtils::Notation(shown), ViewUtils::Notation(capacity)));
    if (ProgressBar* bar = _CashProgress.get()) bar->SetFillAmount(fill);
}

BigNumber HomeView::ShownCaseAmount(const BigNumber& capacity) {
    // The amount itself, not capacity x a float fill: 45 of 50 reads "45", never "44.99".
    const BigNumber& amount = PlayerDataManager::Instance().CashCaseAmount;
    if (amount.IsNegative()) return BigNumber::Zero;
    return amount < capacity ? amount : capacity;
}

void HomeView::UpdateCashCase() {
    const BigNumber capacity = UpgradeDataManager::Instance().GetBagCapacity();
    const BigNumber& amount = PlayerDataManager::Instance().CashCaseAmount;
    const float fill = std::clamp(ViewUtils::ToFloat(amount / capacity), 0.0f, 1.0f);
    ShowCashCase(capacity, fill, ShownCaseAmount(capacity));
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
    BigNumber& amount = PlayerDataManager::Instance().CashCaseAmount;
    const float start = ViewUtils::ToFloat(amount / capacity);
    const BigNumber after = amount + delta;
    const float end = after < capacity ? ViewUtils::ToFloat(after / capacity) : 1.0f;
    amount = after;
    if (delta.IsNegative()) {
        // Cash leaving the case becomes coins. What a sale credited when it started is only
        // shown now; anything beyond it is credited here.
        const BigNumber out = BigNumber::Zero - delta;
        BigNumber& sold = PlayerDataManager::Instance().CashCaseSold;
        const BigNumber shown = out < sold ? out : sold;
        sold = sold - shown;
        if (out > shown)
            Data::Manager::CurrencyDataManager::Instance().CoinsChange(out - shown, false);
        else
            UpdateCurrency();
    } else if (end >= 1) {
        if (FloatingText* full = _FullHint.get()) full->PopUp(FULL_HINT, engine::Vector3(0, 300, 0), true);
        Feedback::Play(Effects::CASE_FULL, Vibration::WEAK);
    }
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
                CASH_CASE_FORMAT, ViewUtils::Notation(ShownCaseAmount(capacity)), ViewUtils::Notation(capacity)));
        self->isPickUpPlaying = false;
    });
}

void HomeView::OnBackToHQBtnClick() {
    engine::GameObject* player = SceneObjectManager::Instance()->CurPlayerGO();
    if (player == nullptr) return;
    if (auto* leader = player->GetComponent<BossController>()) leader->SetArrowTarget();
    player->transform()->SetPosition(engine::Vector3(0, 2, 0));
    if (auto* flock = player->GetComponent<BoidManager>()) flock->RelocateBoids();
}

}  // namespace Runtime
