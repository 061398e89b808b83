#pragma once
// The general upgrades shop: one row per upgrade of the table with its current bonus and price;
// buying raises that upgrade one level, tells the game (GeneralItemUpgrade) and refreshes every
// row. It is open while the leader stands in the upgrade building's area.
#include <functional>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "game/data/GeneralUpgradeData.h"
#include "game/screens/ViewUtils.h"
#include "game/ui/GuiWindow.h"

namespace Runtime {

class UpgradeItem;

class UpgradeView : public GuiWindow {
public:
    using Binder = ViewUtils::ItemListBinder<Data::Manager::GeneralUpgradeData, UpgradeItem>;
    static constexpr const char* ITEM_TEMPLATE = "UpgradeItem";

    template <class V>
    void Reflect(V& v) {
        v("_Container", _Container);
        v("_BtnClose", _BtnClose);
    }
    engine::Ref<engine::Transform> _Container;
    engine::Ref<engine::Button> _BtnClose;

    void Awake() override;
    void OnWindowOpen() override { UpdateContent(); }
    engine::Button* BackButton() const override { return _BtnClose.get(); }
    void OnWindowClose() override {}
    void UpdateContent();
    std::function<void()> OnBtnClick(int itemId);
    void OnCloseBtnClick();

    const Binder* ItemBinder() const { return upgradeItemListBinder.get(); }

    // The bonus text of a row: "+{0}" for plain bonuses, "+{0}%" (times 100) for fractions.
    static std::string BonusText(int bonusType, float bonus);

private:
    void Fill(const Data::Manager::GeneralUpgradeData& datum, UpgradeItem* view);
    std::unique_ptr<Binder> upgradeItemListBinder;
};

}  // namespace Runtime
