/*
 * Drives a window with two purchasable rows, one raising the bar's income and one adding a gang
 * member. UpdateContent works out prices, the capacity limit and each button's state; the click
 * handlers rely on that stored state, then read the price again before paying. Each attempt that
 * gets as far as paying ends in UpdateContent, so both rows follow the new coin balance. The free
 * recruit rule is evaluated both for display and at the click.
 */
#include "game/screens/HQBarView.h"

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/SceneObjectManager.h"
#include "game/crowd/BoidManager.h"
#include "game/data/Currency.h"
#include "game/data/CurrencyDataManager.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/UpgradeDataManager.h"
#include "game/screens/UpgradeItem.h"
#include "game/screens/ViewUtils.h"
#include "game/ui/ResourcePool.h"
#include "game/ui/UIManager.h"
#include "game/ui/WindowID.h"
#include "game/ui/Feedback.h"

ENGINE_REGISTER_COMPONENT(Runtime::HQBarView)

namespace Runtime {

using Data::Manager::CurrencyDataManager;
using Data::Manager::UpgradeDataManager;
using Modules::Patterns::BigNumber;

// Returns null when the container is missing, has too few children, or the child has no
// UpgradeItem, so callers test the result. The index must not be negative, as that is not checked.
UpgradeItem* HQBarView::Row(int index) const {
    engine::Transform* container = _Container.get();
    if (container == nullptr || index >= container->childCount()) return nullptr;
    return container->GetChild(index)->gameObject()->GetComponent<UpgradeItem>();
}

void HQBarView::Awake() {
    engine::Ref<HQBarView> self = this;
    UIManager* ui = UIManager::Instance();
    if (_BtnClose)
        ui->BindBtnEvent(_BtnClose.get(), [self] {
            if (self) self->OnCloseBtnClick();
        });
    if (UpgradeItem* bar = Row(0); bar && bar->Button())
        ui->BindBtnEvent(bar->Button(), [self] {
            if (self) self->OnBuildingUpgradeClick();
        });
    if (UpgradeItem* recruit = Row(1); recruit && recruit->Button())
        ui->BindBtnEvent(recruit->Button(), [self] {
            if (self) self->OnRecruitingClick();
        });
    // A missing row is logged but not fatal: the other methods skip a null row, and the close
    // button is already bound.
    if (!Row(0) || !Row(1))
        engine::Log::Error("HQBarView on \"" + gameObject()->GetName() + "\" lacks its two UpgradeItem rows");
}

void HQBarView::UpdateContent() {
    const UpgradeDataManager& upgrades = UpgradeDataManager::Instance();
    const auto [level, revenue, price, nextRevenue] = upgrades.GetHQBarInfo();
    const auto [members, memberPrice] = upgrades.GetHQMemberInfo();
    const float capacity = upgrades.GetItemBonusValue(
        UpgradeDataManager::MEMBER_CAPACITY_ID, upgrades.GetUpgradeData(UpgradeDataManager::MEMBER_CAPACITY_ID).Level);
    const CurrencyDataManager& currency = CurrencyDataManager::Instance();
    ResourcePool& pool = ResourcePool::Instance();
    if (UpgradeItem* bar = Row(0)) {
        bar->SetNameText(BAR_NAME);
        bar->SetTargetIcon(pool.GetSpriteItem(AtlasID::CommonAtlas, "icon_building_up"));
        bar->SetCostNum(ViewUtils::Notation(price));
        // Shows the gain of the next level, not its full income: going from 120 to 150 a minute
        // reads "+30/Min". The current income has its own text below.
        bar->SetValue(ViewUtils::Format(REVENUE_FORMAT, ViewUtils::Notation(nextRevenue - revenue)));
        bar->UpdateBtnState(currency.IsCurrencyEnough(Currency::Coins, price) ? 1 : 0, UpgradeItem::NEED_COINS);
    }
    if (UpgradeItem* recruit = Row(1)) {
        recruit->SetNameText(RECRUIT_NAME);
        recruit->SetTargetIcon(pool.GetSpriteItem(AtlasID::CommonAtlas, "icon_members_up"));
        const bool free = FreeRecruit();
        recruit->SetCostNum(free ? FREE_COST : ViewUtils::Notation(memberPrice));
        recruit->SetValue("+1");
        const bool room = capacity > static_cast<float>(members);
        const bool coins = free || currency.IsCurrencyEnough(Currency::Coins, memberPrice);
        // Both conditions must hold for state 1. When the crew is full, that reason wins over
        // missing coins, since earning more would not help.
        recruit->UpdateBtnState(coins && room ? 1 : 0, room ? UpgradeItem::NEED_COINS : UpgradeItem::CREW_FULL);
    }
    if (engine::Text* text = _BuildingRevenue.get())
        text->SetText(ViewUtils::Format(REVENUE_FORMAT, ViewUtils::Notation(revenue)));
    if (engine::Text* text = _MembersNum.get())
        text->SetText(ViewUtils::Format(MEMBERS_FORMAT, std::to_string(members), ViewUtils::FormatFloat(capacity)));
}

// The button state from the last UpdateContent decides whether to try at all, and its stored
// reason is given on refusal. Purchase can still fail if the coins have changed since, hence the
// second denial.
void HQBarView::OnBuildingUpgradeClick() {
    UpgradeItem* bar = Row(0);
    if (bar == nullptr) return;
    if (bar->BtnState() != 1) {
        Feedback::Deny(bar->DisabledReason());
        return;
    }
    UpgradeDataManager& upgrades = UpgradeDataManager::Instance();
    if (CurrencyDataManager::Instance().Purchase(std::get<2>(upgrades.GetHQBarInfo()), [&] { upgrades.UpgradeHQBar(); }))
        Feedback::Play(Effects::UPGRADE);
    else
        Feedback::Deny(UpgradeItem::NEED_COINS.sentence);
    UpdateContent();
}

// Capacity is not tested again here; the limit rests on the button state, so UpdateContent must
// run after anything that changes the member count.
void HQBarView::OnRecruitingClick() {
    UpgradeItem* recruit = Row(1);
    if (recruit == nullptr) return;
    if (recruit->BtnState() != 1) {
        Feedback::Deny(recruit->DisabledReason());
        return;
    }
    UpgradeDataManager& upgrades = UpgradeDataManager::Instance();
    const BigNumber price = FreeRecruit() ? BigNumber::Zero : upgrades.GetHQMemberInfo().second;
    bool recruited = false;
    // A zero price skips Purchase and recruits directly. This covers the free recruit as well as a
    // regular price of zero.
    if (price.IsZero()) {
        upgrades.RecruitHQMembers(1);
        recruited = true;
    } else {
        recruited = CurrencyDataManager::Instance().Purchase(price, [&] { upgrades.RecruitHQMembers(1); });
    }
    if (recruited) {
        Feedback::Play(Effects::RECRUIT);
        // The stored member count has already risen; this adds the matching boid to the crew in
        // the running scene, if a player is open.
        if (engine::GameObject* player = SceneObjectManager::Instance()->CurPlayerGO())
            if (auto* flock = player->GetComponent<BoidManager>()) flock->AddBoid();
    } else {
        Feedback::Deny(UpgradeItem::NEED_COINS.sentence);
    }
    UpdateContent();
}

// Example: with no members, a price of 100 and 40 coins, the recruit is free if nothing can be
// sold. Any sellable cash above zero makes it cost 100 again.
bool HQBarView::FreeRecruit() {
    const auto [members, price] = UpgradeDataManager::Instance().GetHQMemberInfo();
    const BigNumber toSell = Data::Manager::PlayerDataManager::Instance().Case().Sellable();
    return members <= 0 && !CurrencyDataManager::Instance().IsCurrencyEnough(Currency::Coins, price) &&
           !(toSell > BigNumber::Zero);
}

void HQBarView::OnCloseBtnClick() { UIManager::Instance()->CloseWindow(WindowID::HQBarView, false); }

}  // namespace Runtime
