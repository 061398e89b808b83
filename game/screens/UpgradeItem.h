#pragma once
// One row of the upgrade shop (and of the headquarters bar): name, icon, bonus, price and a buy
// button whose background and hint colour show whether it can be bought. The button stays
// clickable in both states; the click handler decides. A row that cannot be bought says why:
// its caption over the button reads the short reason, and a press toasts the whole of it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace Runtime {

class UpgradeItem : public engine::MonoBehaviour {
public:
    static constexpr const char* AFFORDABLE_HINT_COLOR = "#D65600";
    static constexpr const char* UNAFFORDABLE_HINT_COLOR = "#5E5C5C";
    // Why a row cannot be bought: the caption over the button, and the sentence of the toast.
    struct Reason {
        const char* caption = "";
        const char* sentence = "";
    };
    static constexpr Reason NEED_COINS{"NEED COINS", "Not enough coins:\nsell your cash at SELL CASH"};
    static constexpr Reason CREW_FULL{"CREW FULL", "Crew full: upgrade Crew Size"};

    template <class V>
    void Reflect(V& v) {
        v("_Name", _Name);
        v("_Value", _Value);
        v("_Hint", _Hint);
        v("_TargetIcon", _TargetIcon);
        v("_CurrencyIcon", _CurrencyIcon);
        v("_CostNum", _CostNum);
        v("_Button", _Button);
        v("_BtnBG", _BtnBG);
        v("_StateSprites", _StateSprites);
    }
    engine::Ref<engine::Text> _Name;
    engine::Ref<engine::Text> _Value;
    engine::Ref<engine::Text> _Hint;
    engine::Ref<engine::Image> _TargetIcon;
    engine::Ref<engine::Image> _CurrencyIcon;
    engine::Ref<engine::Text> _CostNum;
    engine::Ref<engine::Button> _Button;
    engine::Ref<engine::Image> _BtnBG;
    // Button background per state: 0 not affordable, 1 affordable.
    std::vector<std::shared_ptr<engine::Sprite>> _StateSprites;

    int BtnState() const { return btnState; }
    void SetBtnState(int state) { UpdateBtnState(state); }
    // The text of the _Name label (SetName renames the object itself).
    void SetNameText(const std::string& text);
    void SetValue(const std::string& text);
    void SetCostNum(const std::string& text);
    void SetTargetIcon(const std::shared_ptr<engine::Sprite>& sprite);
    engine::Button* Button() const { return _Button.get(); }

    void UpdateBtnState(int state);
    // State 0 with its reason, or state 1 (the reason is cleared).
    void UpdateBtnState(int state, const Reason& reason);
    // The sentence of the reason the row cannot be bought; empty when it can.
    const std::string& DisabledReason() const { return reason; }

    void Awake() override;

private:
    int btnState = 0;
    std::string reason;
    // The caption the template gives the row ("UPGRADE").
    std::string caption;
};

}  // namespace Runtime
