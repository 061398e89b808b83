/*
 * Builds the rows of the upgrade shop and handles purchases. Awake prepares a binder with
 * callbacks that create, refill and hide rows; UpdateContent gathers one datum per table row and
 * hands the list over, and Fill writes a datum into its view. A successful purchase runs
 * UpdateContent again, because the new balance can change whether the other rows are affordable.
 * Awake must come before UpdateContent, which uses the binder unchecked.
 */
#include "game/screens/UpgradeView.h"

#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/data/AutoCsvReaderManager.h"
#include "game/data/Currency.h"
#include "game/data/CurrencyDataManager.h"
#include "game/data/UpgradeDataManager.h"
#include "game/screens/UpgradeItem.h"
#include "game/ui/ResourcePool.h"
#include "game/ui/UIManager.h"
#include "game/ui/WindowID.h"
#include "game/ui/Feedback.h"

ENGINE_REGISTER_COMPONENT(Runtime::UpgradeView)

namespace Runtime {

using Data::Manager::CurrencyDataManager;
using Data::Manager::GeneralUpgradeData;
using Data::Manager::UpgradeDataManager;

// Type 0 holds a fraction, so 0.25 reads "+25%"; with another type, 5 reads "+5".
std::string UpgradeView::BonusText(int bonusType, float bonus) {
    if (bonusType != 0) return "+" + ViewUtils::FormatFloat(bonus);
    return "+" + ViewUtils::FormatFloat(bonus * 100) + "%";
}

void UpgradeView::Awake() {
    // The callbacks capture this reference instead of a raw pointer, so each can test whether the
    // view still exists before using it.
    engine::Ref<UpgradeView> self = this;
    upgradeItemListBinder = ViewUtils::Bind<GeneralUpgradeData, UpgradeItem>(
        {},
        [self](const GeneralUpgradeData& datum) -> UpgradeItem* {
            if (!self || !self->_Container) return nullptr;
            auto original = ResourcePool::Instance().GetWindowItemItem(ITEM_TEMPLATE);
            if (!original) return nullptr;
            engine::GameObject* copy = engine::Instantiate(*original, self->_Container.get(), false);
            auto* view = copy ? copy->GetComponent<UpgradeItem>() : nullptr;
            if (view == nullptr) {
                engine::Log::Error("UpgradeView: the row template \"" + std::string(ITEM_TEMPLATE) +
                                   "\" has no UpgradeItem");
                // A null view makes the binder stop here, which keeps view i paired with datum i;
                // the next UpdateData tries this row again.
                return nullptr;
            }
            // The binder calls either the render or the update callback for a row, so a new one
            // must be filled here.
            self->Fill(datum, view);
            return view;
        },
        [self](const GeneralUpgradeData& datum, UpgradeItem* view) {
            if (!self) return;
            view->gameObject()->SetActive(true);
            // Fill binds the click again, so the handlers of the row's earlier datum are dropped
            // first.
            UIManager::UnbindAllBtnEvents(view->Button());
            self->Fill(datum, view);
        },
        [](UpgradeItem* view) { view->gameObject()->SetActive(false); });
    if (_BtnClose)
        UIManager::Instance()->BindBtnEvent(_BtnClose.get(), [self] {
            if (self) self->OnCloseBtnClick();
        });
}

void UpgradeView::UpdateContent() {
    std::vector<GeneralUpgradeData> data;
    const auto& rows = Data::AutoCSV::AutoCsvReaderManager::Instance().GeneralUpgradeCSVAutoModelDic();
    for (const auto& [id, row] : rows) data.push_back(UpgradeDataManager::Instance().GetUpgradeData(id));
    upgradeItemListBinder->UpdateData(std::move(data));
}

void UpgradeView::Fill(const GeneralUpgradeData& datum, UpgradeItem* view) {
    // at() throws for an unknown key, so datum.ItemId must be an id of the table.
    const auto& row = Data::AutoCSV::AutoCsvReaderManager::Instance().GeneralUpgradeCSVAutoModelDic().at(datum.ItemId);
    const UpgradeDataManager& upgrades = UpgradeDataManager::Instance();
    const Modules::Patterns::BigNumber price = upgrades.GetItemCost(datum.ItemId, datum.Level);
    const bool affordable = CurrencyDataManager::Instance().IsCurrencyEnough(Currency::Coins, price);
    if (view->Button()) UIManager::Instance()->BindBtnEvent(view->Button(), OnBtnClick(datum.ItemId));
    view->SetNameText(row.name);
    view->SetValue(BonusText(row.bonus_type, upgrades.GetItemBonusValue(datum.ItemId, datum.Level)));
    view->SetCostNum(ViewUtils::Notation(price));
    view->SetTargetIcon(ResourcePool::Instance().GetSpriteItem(row.icon));
    // The reason is passed in both cases; state 1 clears it.
    view->UpdateBtnState(affordable ? 1 : 0, UpgradeItem::NEED_COINS);
}

std::function<void()> UpgradeView::OnBtnClick(int itemId) {
    engine::Ref<UpgradeView> self = this;
    // Only the id is captured. The purchase call decides at press time, whatever the row showed
    // when it was filled.
    return [self, itemId] {
        if (!UpgradeDataManager::Instance().BuyGeneralItemLv(itemId)) {
            Feedback::Deny(UpgradeItem::NEED_COINS.sentence);
            return;
        }
        Feedback::Play(Effects::UPGRADE);
        if (self) self->UpdateContent();
    };
}

void UpgradeView::OnCloseBtnClick() { UIManager::Instance()->CloseWindow(WindowID::UpgradeView, false); }

}  // namespace Runtime
