#pragma once
// One row of the upgrade shop (and of the headquarters bar): name, icon, bonus, price and a buy
// button whose background and hint colour show whether the coins suffice. The button stays
// clickable in both states; the click handler decides.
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

private:
    int btnState = 0;
};

}  // namespace Runtime
