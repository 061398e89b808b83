#pragma once
// The earnings-while-away window, opened at start over the home screen when the bar earned
// something while the game was closed: how long the player was away, the bar's income and the
// coins earned. "Collect", once per opening, pays them with ten coins flying to the total and
// closes the window shortly after.
#include <optional>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/screens/OfflineEarnings.h"
#include "game/ui/GuiWindow.h"

namespace Runtime {

class CashItemReceiver;
class CollectingEffectController;

class OfflineView : public GuiWindow {
public:
    static constexpr float CLOSE_DELAY = 3;
    static constexpr int FLYING_COINS = 10;
    static constexpr const char* AWAY_FORMAT = "You were away for {0}";
    static constexpr const char* REVENUE_FORMAT = "Bar income +{0}/Min";
    static constexpr const char* CAPPED_HINT = "The bar earns for up to 8 hours";

    template <class V>
    void Reflect(V& v) {
        v("_AwayTime", _AwayTime);
        v("_Revenue", _Revenue);
        v("_EarnedNum", _EarnedNum);
        v("_CapHint", _CapHint);
        v("_BtnCollect", _BtnCollect);
        v("_TotalCoinsNum", _TotalCoinsNum);
        v("_CoinsParticle", _CoinsParticle);
    }
    engine::Ref<engine::Text> _AwayTime;
    engine::Ref<engine::Text> _Revenue;
    engine::Ref<engine::Text> _EarnedNum;
    engine::Ref<engine::Text> _CapHint;
    engine::Ref<engine::Button> _BtnCollect;
    engine::Ref<CashItemReceiver> _TotalCoinsNum;
    engine::Ref<CollectingEffectController> _CoinsParticle;

    void Awake() override;
    void OnWindowOpen() override;
    bool CoversPlayArea() const override { return true; }
    void UpdateContent();
    void OnCollectBtnClick();

    const std::optional<OfflineEarnings::Offer>& Offer() const { return offer; }
    bool IsCollected() const { return isCollected; }

private:
    std::optional<OfflineEarnings::Offer> offer;
    bool isCollected = false;
};

}  // namespace Runtime
