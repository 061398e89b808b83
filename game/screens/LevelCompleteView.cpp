/*
 * Shows the reward of a finished level and, on the claim button, moves the game to the next level
 * and pays it out. Opening the window renders the weapon model into a texture, fills the texts and
 * pops the reward image up. The level row copied into config on opening serves both the display
 * and the payout, so the player gets what was shown. After the claim the window closes itself with
 * a delay.
 */
#include "game/screens/LevelCompleteView.h"

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/combat/LevelStart.h"
#include "game/data/ArmsDataManager.h"
#include "game/data/CurrencyDataManager.h"
#include "game/economy/CashItemReceiver.h"
#include "game/economy/CollectingEffectController.h"
#include "game/persistence/CommonDataCollection.h"
#include "game/persistence/SaveBatch.h"
#include "game/screens/ViewUtils.h"
#include "game/screens/WeaponDisplayRT.h"
#include "game/ui/SoundManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/WindowID.h"

ENGINE_REGISTER_COMPONENT(Runtime::LevelCompleteView)

namespace Runtime {

using Data::DBCollection::CommonDataCollection;
using Modules::Utilities::ProgressionStatus;

void LevelCompleteView::Awake() {
    engine::Ref<LevelCompleteView> self = this;
    if (_BtnClaim)
        UIManager::Instance()->BindBtnEvent(_BtnClaim.get(), [self] {
            if (self) self->OnClaimBtnClick();
        });
}

void LevelCompleteView::OnWindowOpen() {
    // Cleared on each opening, so a view that is opened again can be claimed again.
    isRewardClaim = false;
    engine::GameObject* rig = UIManager::Instance()->OpenRenderTexture(RT_NAME);
    weaponDisplayRT = rig ? rig->GetComponent<WeaponDisplayRT>() : nullptr;
    if (rig != nullptr) {
        // The texture is created once and reused on later openings; the rig's camera draws into it
        // and the reward image displays it.
        if (!_RT) _RT = std::make_shared<engine::RenderTexture>(_RTSize, _RTSize);
        if (auto* camera = rig->GetComponentInChildren<engine::Camera>()) camera->targetTexture = _RT;
        if (engine::RawImage* image = _RewardSprite.get()) image->texture = _RT;
    }
    SoundManager::Instance()->PlayEffect(Effects::LEVEL_COMPLETE);
    UpdateContent();
    PopUpReward();
}

void LevelCompleteView::UpdateContent() {
    config = CurrentLevelConfig();
    if (engine::Text* t = _LevelNum.get()) t->SetText("LEVEL " + std::to_string(CommonDataCollection::GameLv()));
    if (engine::Text* t = _CoinsNum.get()) t->SetText("x" + ViewUtils::Notation(config.coins_base));
    if (CashItemReceiver* total = _TotalCoinsNum.get()) total->SetNumber(CommonDataCollection::Coins());
    if (engine::Text* t = _WeaponNum.get()) t->SetText("x" + std::to_string(config.weapon_num));
    // Turns the weapon id into a zero-based index: 10001 gives 0 and 10003 gives 2.
    if (WeaponDisplayRT* display = weaponDisplayRT.get()) display->SetDisplayIndex(config.weapon_id - 10001);
}

void LevelCompleteView::PopUpReward() {
    engine::RawImage* image = _RewardSprite.get();
    if (image == nullptr) return;
    engine::Transform* t = image->transform();
    t->SetLocalScale(engine::Vector3(0, 0, 0));
    // Grows from nothing to full size within 1 second; the elastic ease swings past full size
    // before settling.
    engine::Tweens::DOScale(t, engine::Vector3(1, 1, 1), 1)
        ->SetEase(engine::Ease::OutElastic)
        ->SetTarget(image->gameObject());
}

// The old level's object must be closed before SetGameLv, because CurrentLevelConfig is used for
// the old row before that call and for the new one after it.
void LevelCompleteView::SwitchToNextLevel() {
    const int oldLevel = CommonDataCollection::GameLv();
    UIManager::Instance()->CloseSceneObject(LevelObjectName(CurrentLevelConfig()), true);
    ReportLevel(ProgressionStatus::Complete, oldLevel);
    CommonDataCollection::SetGameLv(oldLevel + 1);
    // The player and the crew stay: they regroup at the start of the next level.
    LevelStart plan;
    plan.row = &CurrentLevelConfig();
    StartLevel(plan);
}

void LevelCompleteView::OnClaimBtnClick() {
    // The window stays open for CLOSE_DELAY after a claim, so a second press must not pay twice or
    // skip a level.
    if (isRewardClaim) return;
    isRewardClaim = true;
    {
        // The level advance and its rewards land on disk together: a kill never leaves the next
        // level without the reward of the last one.
        Modules::Database::SaveBatch batch;
        SwitchToNextLevel();
        SoundManager::Instance()->PlayEffect(Effects::CLAIM);
        // The rewards come from config, still the finished level's row, although the game level
        // has already moved on.
        Data::Manager::CurrencyDataManager::Instance().CoinsChange(config.coins_base, false);
        Data::Manager::ArmsDataManager::Instance().AddArms(config.weapon_id, config.weapon_num);
        batch.Commit();
    }
    if (CashItemReceiver* total = _TotalCoinsNum.get()) {
        // The coins are already credited; this splits the amount evenly for the effect. A reward
        // of 1000 over 10 flying coins would make 100 each.
        total->SetDelta(config.coins_base / static_cast<double>(FLYING_COINS));
        if (CollectingEffectController* coins = _CoinsParticle.get()) {
            const engine::Vector3 at = _BtnClaim ? _BtnClaim->transform()->position() : transform()->position();
            coins->CollectItemAtPosition(FLYING_COINS, at);
        }
    }
    Invoke([this] { LateCloseWindow(); }, CLOSE_DELAY);
}

void LevelCompleteView::LateCloseWindow() { UIManager::Instance()->CloseWindow(WindowID::LevelCompleteView, false); }

// Counterpart of OpenRenderTexture in OnWindowOpen, under the same name.
void LevelCompleteView::OnWindowClose() { UIManager::Instance()->CloseRenderTexture(RT_NAME, false); }

}  // namespace Runtime
