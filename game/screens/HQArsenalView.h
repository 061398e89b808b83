#pragma once
// The headquarters arsenal: buys weapons in packs into the stock, shows the weapon types the gang
// carries with the damage and loot bonus they give, and swaps: hands the whole stock to the gang
// and returns what the active members cannot carry, types listed first returning first.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/data/ArmsCSVAutoModel.h"
#include "game/screens/ViewUtils.h"
#include "game/ui/GuiWindow.h"

namespace Runtime {

class HQArmItem;

class HQArsenalView : public GuiWindow {
public:
    using Binder = ViewUtils::ItemListBinder<Data::AutoCSV::ArmsCSVAutoModel, HQArmItem>;
    static constexpr const char* ITEM_TEMPLATE = "HQArmItem";
    static constexpr const char* DAMAGE_FORMAT = "Damage +{0}";
    static constexpr const char* LOOT_FORMAT = "+{0} / Loot";
    static constexpr const char* STOCK_FORMAT = "In Stock: {0}";
    static constexpr const char* ALL_ARMED = "Every member is armed:\nbuy better weapons to swap";
    static constexpr const char* NO_STOCK = "No weapons in stock:\nbuy a pack first";
    static constexpr const char* NO_WEAPONS = "No Weapons";

    template <class V>
    void Reflect(V& v) {
        v("_AtkNum", _AtkNum);
        v("_RevNum", _RevNum);
        v("_Container", _Container);
        v("_BtnClose", _BtnClose);
        v("_BtnSwap", _BtnSwap);
        v("_EquippedSprites", _EquippedSprites);
        v("_EquippedNums", _EquippedNums);
    }
    engine::Ref<engine::Text> _AtkNum;
    engine::Ref<engine::Text> _RevNum;
    engine::Ref<engine::Transform> _Container;
    engine::Ref<engine::Button> _BtnClose;
    engine::Ref<engine::Button> _BtnSwap;
    std::vector<engine::Ref<engine::Image>> _EquippedSprites;
    std::vector<engine::Ref<engine::Text>> _EquippedNums;

    void Awake() override;
    void OnWindowOpen() override { UpdateContent(); }
    engine::Button* BackButton() const override { return _BtnClose.get(); }
    void OnWindowClose() override {}
    void UpdateContent();
    std::function<void()> OnBtnClick(int itemId, int count);
    void OnSwapBtnClick();
    void OnCloseBtnClick();

    const Binder* ArmBinder() const { return armItemListBinder.get(); }

    // The swap's bookkeeping: the whole stock is mounted, then whole types (in table order) or
    // the surplus return until at most `members` weapons are carried.
    static void SwapArms(int members);

private:
    void Fill(const Data::AutoCSV::ArmsCSVAutoModel& row, HQArmItem* view);
    std::unique_ptr<Binder> armItemListBinder;
};

}  // namespace Runtime
