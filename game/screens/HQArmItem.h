#pragma once
// One weapon row of the arsenal: attack, loot bonus, icon, pack price and size, stock and a buy
// button whose background shows whether the coins suffice.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace Runtime {

class HQArmItem : public engine::MonoBehaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("_Value1", _Value1);
        v("_Value2", _Value2);
        v("_TargetIcon", _TargetIcon);
        v("_CurrencyIcon", _CurrencyIcon);
        v("_CostNum", _CostNum);
        v("_BulkNum", _BulkNum);
        v("_Button", _Button);
        v("_BtnBG", _BtnBG);
        v("_StorageNum", _StorageNum);
        v("_StateSprites", _StateSprites);
    }
    engine::Ref<engine::Text> _Value1;
    engine::Ref<engine::Text> _Value2;
    engine::Ref<engine::Image> _TargetIcon;
    engine::Ref<engine::Image> _CurrencyIcon;
    engine::Ref<engine::Text> _CostNum;
    engine::Ref<engine::Text> _BulkNum;
    engine::Ref<engine::Button> _Button;
    engine::Ref<engine::Image> _BtnBG;
    engine::Ref<engine::Text> _StorageNum;
    std::vector<std::shared_ptr<engine::Sprite>> _StateSprites;

    int BtnState() const { return btnState; }
    void SetBtnState(int state) { UpdateBtnState(state); }
    void SetValue1(const std::string& text);
    void SetValue2(const std::string& text);
    void SetCostNum(const std::string& text);
    void SetBulkNum(const std::string& text);
    void SetStorageNum(const std::string& text);
    void SetTargetIcon(const std::shared_ptr<engine::Sprite>& sprite);
    engine::Button* Button() const { return _Button.get(); }

    // Stores the state and shows its background; the texts keep their colours.
    void UpdateBtnState(int state);

private:
    int btnState = 0;
};

}  // namespace Runtime
