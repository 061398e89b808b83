/*
 * Runs the weapon shop window, where packs are bought into stock and the stock is exchanged with
 * what the gang carries. Awake sets up a binder that keeps one list row per weapon in the table;
 * UpdateContent feeds it and rewrites the equipped slots and totals. A purchase or swap changes
 * the stored counts first and then calls UpdateContent, so the screen is redrawn from the data
 * managers. Awake has to run before UpdateContent, which uses the binder without a null check.
 */
#include "game/screens/HQArsenalView.h"

#include <string>

#include "engine/assets/Prefab.h"
#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/combat/BossController.h"
#include "game/core/SceneObjectManager.h"
#include "game/crowd/BoidManager.h"
#include "game/data/ArmsDataCollection.h"
#include "game/data/ArmsDataManager.h"
#include "game/data/AutoCsvReaderManager.h"
#include "game/data/Currency.h"
#include "game/data/CurrencyDataManager.h"
#include "game/data/HomieArmsDataCollection.h"
#include "game/screens/UpgradeItem.h"
#include "game/persistence/SaveBatch.h"
#include "game/screens/HQArmItem.h"
#include "game/ui/ResourcePool.h"
#include "game/ui/UIManager.h"
#include "game/ui/WindowID.h"
#include "game/ui/Feedback.h"

ENGINE_REGISTER_COMPONENT(Runtime::HQArsenalView)

namespace Runtime {

using Data::AutoCSV::ArmsCSVAutoModel;
using Data::AutoCSV::AutoCsvReaderManager;
using Data::DBCollection::ArmsDataCollection;
using Data::DBCollection::HomieArmsDataCollection;
using Data::Manager::ArmsDataManager;
using Data::Manager::CurrencyDataManager;
using Modules::Patterns::BigNumber;

void HQArsenalView::Awake() {
    engine::Ref<HQArsenalView> self = this;
    // The three callbacks make, refresh and hide a row. Hiding deactivates the row instead of
    // destroying it, which is why the refresh callback activates it again.
    armItemListBinder = ViewUtils::Bind<ArmsCSVAutoModel, HQArmItem>(
        {},
        [self](const ArmsCSVAutoModel& row) -> HQArmItem* {
            if (!self || !self->_Container) return nullptr;
            auto original = ResourcePool::Instance().GetWindowItemItem(ITEM_TEMPLATE);
            if (!original) return nullptr;
            engine::GameObject* copy = engine::Instantiate(*original, self->_Container.get(), false);
            auto* view = copy ? copy->GetComponent<HQArmItem>() : nullptr;
            if (view == nullptr) {
                engine::Log::Error("HQArsenalView: the row template \"" + std::string(ITEM_TEMPLATE) +
                                   "\" has no HQArmItem");
                return nullptr;
            }
            self->Fill(row, view);
            return view;
        },
        [self](const ArmsCSVAutoModel& row, HQArmItem* view) {
            if (!self) return;
            view->gameObject()->SetActive(true);
            // Fill binds a click handler on each call, so the old ones go first and the row keeps
            // just the one for its current weapon.
            UIManager::UnbindAllBtnEvents(view->Button());
            self->Fill(row, view);
        },
        [](HQArmItem* view) { view->gameObject()->SetActive(false); });
    UIManager* ui = UIManager::Instance();
    if (_BtnSwap)
        ui->BindBtnEvent(_BtnSwap.get(), [self] {
            if (self) self->OnSwapBtnClick();
        });
    if (_BtnClose)
        ui->BindBtnEvent(_BtnClose.get(), [self] {
            if (self) self->OnCloseBtnClick();
        });
}

void HQArsenalView::UpdateContent() {
    auto& tables = AutoCsvReaderManager::Instance();
    const auto& arms = tables.ArmsCSVAutoModelDic();
    int damage = 0;
    BigNumber loot = BigNumber::Zero;
    ResourcePool& pool = ResourcePool::Instance();
    const auto carried = HomieArmsDataCollection::Instance().GetAll();
    // Slots match carried entries by position; an entry past the last sprite slot is neither drawn
    // nor added to the totals. The number list may be shorter than the sprite list.
    for (size_t i = 0; i < carried.size() && i < _EquippedSprites.size(); ++i) {
        const auto& a = carried[i];
        engine::Image* slot = _EquippedSprites[i].get();
        engine::Text* num = i < _EquippedNums.size() ? _EquippedNums[i].get() : nullptr;
        const ArmsCSVAutoModel* row = arms.Find(a.ItemId);
        if (a.Count <= 0 || row == nullptr) {
            if (slot) slot->sprite = pool.GetSpriteItem(AtlasID::MenuAtlas, "btn_plus_purple");
            if (num) num->SetText(NO_WEAPONS);
            continue;
        }
        if (slot) slot->sprite = pool.GetSpriteItem(row->icon);
        if (num) num->SetText("x" + std::to_string(a.Count));
        // The bonus counts weapon types, not pieces: 3 of a type with attack 5 and 1 of a type
        // with attack 10 give 15, not 25.
        damage += row->attack;
        loot = loot + row->revenue;
    }
    std::vector<ArmsCSVAutoModel> rows;
    for (const auto& [id, row] : arms) rows.push_back(row);
    armItemListBinder->UpdateData(std::move(rows));
    if (engine::Text* t = _AtkNum.get()) t->SetText(ViewUtils::Format(DAMAGE_FORMAT, std::to_string(damage)));
    if (engine::Text* t = _RevNum.get()) t->SetText(ViewUtils::Format(LOOT_FORMAT, ViewUtils::Notation(loot)));
}

// Prices are per pack: a unit cost of 50 with a unit_min of 10 shows the price 500 and "x10". The
// same unit_min goes to the click handler, so the pack bought is the pack displayed.
void HQArsenalView::Fill(const ArmsCSVAutoModel& d, HQArmItem* view) {
    const BigNumber pack = d.unit_cost * static_cast<double>(d.unit_min);
    const bool affordable = CurrencyDataManager::Instance().IsCurrencyEnough(Currency::Coins, pack);
    const int stock = ArmsDataManager::Instance().GetArmsData(d.id).Count;
    if (view->Button()) UIManager::Instance()->BindBtnEvent(view->Button(), OnBtnClick(d.id, d.unit_min));
    view->SetCostNum(ViewUtils::Notation(pack));
    view->SetBulkNum("x" + std::to_string(d.unit_min));
    view->SetValue1("+" + std::to_string(d.attack));
    view->SetValue2("+" + ViewUtils::Notation(d.revenue));
    view->SetStorageNum(ViewUtils::Format(STOCK_FORMAT, std::to_string(stock)));
    view->SetTargetIcon(ResourcePool::Instance().GetSpriteItem(d.icon));
    view->UpdateBtnState(affordable ? 1 : 0);
}

// Captures the id and count instead of the row, so the price is looked up at the click and an id
// the table lacks does nothing. The view is tested just before the refresh, so the purchase itself
// does not depend on the window.
std::function<void()> HQArsenalView::OnBtnClick(int itemId, int count) {
    engine::Ref<HQArsenalView> self = this;
    return [self, itemId, count] {
        const ArmsCSVAutoModel* row = AutoCsvReaderManager::Instance().ArmsCSVAutoModelDic().Find(itemId);
        if (row == nullptr || count <= 0) return;
        const BigNumber price = row->unit_cost * static_cast<double>(count);
        // The grant callback captures by reference, so it has to run before Purchase returns.
        if (!CurrencyDataManager::Instance().Purchase(price,
                                                      [&] { ArmsDataManager::Instance().AddArms(itemId, count); })) {
            Feedback::Deny(UpgradeItem::NEED_COINS.sentence);
            return;
        }
        Feedback::Play(Effects::BUY);
        if (self) self->UpdateContent();
    };
}

// The running total follows the number of weapons carried: it grows with each mounted stack and
// shrinks with each return.
void HQArsenalView::SwapArms(int members) {
    // Weapons move between the stock and the gang: every move lands on disk together, so a kill
    // can neither lose them on the way nor count them twice.
    Modules::Database::SaveBatch batch;
    ArmsDataManager& arms = ArmsDataManager::Instance();
    int total = 0;
    for (const auto& a : HomieArmsDataCollection::Instance().GetAll()) total += a.Count;
    const auto stock = ArmsDataCollection::Instance().GetAll();
    for (auto it = stock.rbegin(); it != stock.rend(); ++it) {
        if (it->Count <= 0) continue;
        arms.MountArms(it->ItemId, it->Count);
        arms.ConsumeArms(it->ItemId, it->Count);
        total += it->Count;
    }
    // Read after mounting, because the returns have to work on the merged counts.
    const auto carried = HomieArmsDataCollection::Instance().GetAll();
    for (int32_t id : AutoCsvReaderManager::Instance().ArmsCSVAutoModelDic().Keys()) {
        for (const auto& a : carried) {
            if (a.ItemId != id || a.Count <= 0) continue;
            // With 5 members and counts 4, 3, 4 in table order, the total is 11. The first type
            // goes back whole, as 7 is still above 5; the second returns just its surplus of 2;
            // the third stays. When removing a type would leave exactly the member count, the
            // surplus branch returns all of it.
            if (total - a.Count > members) {
                arms.UnmountArms(id, a.Count);
                arms.AddArms(id, a.Count);
                total -= a.Count;
            } else if (const int surplus = total - members; surplus > 0) {
                arms.UnmountArms(id, surplus);
                arms.AddArms(id, surplus);
                total = members;
            }
        }
    }
    batch.Commit();
}

void HQArsenalView::OnSwapBtnClick() {
    engine::GameObject* player = SceneObjectManager::Instance()->CurPlayerGO();
    BoidManager* flock = player ? player->GetComponent<BoidManager>() : nullptr;
    int members = 0;
    // Inactive boids are not counted. Without a player the count stays 0, and a swap then returns
    // every carried weapon to the stock.
    if (flock)
        for (const auto& boid : flock->AllBoids())
            if (boid && boid->gameObject()->activeSelf()) ++members;
    int stock = 0, carried = 0;
    for (const auto& a : ArmsDataCollection::Instance().GetAll()) stock += a.Count;
    for (const auto& a : HomieArmsDataCollection::Instance().GetAll()) carried += a.Count;
    if (stock <= 0) {
        // Nothing to hand out: say why instead of doing nothing.
        Feedback::Deny(carried >= members ? ALL_ARMED : NO_STOCK);
        return;
    }
    SwapArms(members);
    if (player)
        if (auto* leader = player->GetComponent<BossController>()) leader->EquipHomieWeapons();
    Feedback::Play(Effects::ARM);
    UpdateContent();
}

void HQArsenalView::OnCloseBtnClick() { UIManager::Instance()->CloseWindow(WindowID::HQArsenalView, false); }

}  // namespace Runtime
