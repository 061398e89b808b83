#pragma once
// The reward window of a cleared level: the level number, the coin reward and the weapon reward
// (a live model through the "WeaponDisplayRT" rig). Claiming, once per opening, replaces the
// level behind the window with the next one, grants the rewards with ten coins flying to the
// total, and closes the window 3 s later. The only place where the game level advances.
#include <memory>

#include "engine/core/Ref.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/data/LevelCSVAutoModel.h"
#include "game/ui/GuiWindow.h"

namespace Runtime {

class CashItemReceiver;
class CollectingEffectController;
class WeaponDisplayRT;

class LevelCompleteView : public GuiWindow {
public:
    static constexpr const char* RT_NAME = "WeaponDisplayRT";
    static constexpr float CLOSE_DELAY = 3;
    static constexpr int FLYING_COINS = 10;

    template <class V>
    void Reflect(V& v) {
        v("_LevelNum", _LevelNum);
        v("_CoinsNum", _CoinsNum);
        v("_TotalCoinsNum", _TotalCoinsNum);
        v("_CoinsParticle", _CoinsParticle);
        v("_WeaponNum", _WeaponNum);
        v("_BtnClaim", _BtnClaim);
        v("_RewardSprite", _RewardSprite);
        v("_RTSize", _RTSize);
    }
    engine::Ref<engine::Text> _LevelNum;
    engine::Ref<engine::Text> _CoinsNum;
    engine::Ref<CashItemReceiver> _TotalCoinsNum;
    engine::Ref<CollectingEffectController> _CoinsParticle;
    engine::Ref<engine::Text> _WeaponNum;
    engine::Ref<engine::Button> _BtnClaim;
    engine::Ref<engine::RawImage> _RewardSprite;
    // Pixels of the square texture the rig renders into (made once, kept for every opening).
    int _RTSize = 256;
    std::shared_ptr<engine::RenderTexture> _RT;

    void Awake() override;
    void OnWindowOpen() override;
    bool CoversPlayArea() const override { return true; }
    void OnWindowClose() override;
    void UpdateContent();
    void PopUpReward();
    void SwitchToNextLevel();
    void OnClaimBtnClick();
    void LateCloseWindow();

    bool IsRewardClaim() const { return isRewardClaim; }
    WeaponDisplayRT* Display() const { return weaponDisplayRT.get(); }
    const Data::AutoCSV::LevelCSVAutoModel& Config() const { return config; }

private:
    Data::AutoCSV::LevelCSVAutoModel config;
    engine::Ref<WeaponDisplayRT> weaponDisplayRT;
    bool isRewardClaim = false;
};

}  // namespace Runtime
