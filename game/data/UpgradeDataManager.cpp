/*
 * Derives prices, bonuses and headquarters income from levels kept in two saved collections, one
 * for the general upgrades and one for the bar level and member count. No level is cached here:
 * each getter reads the collection again, so a raised level shows in the next call.
 * BuyGeneralItemLv joins the two sides, pricing the current level, raising it inside the purchase
 * and then telling listeners.
 */
#include "game/data/UpgradeDataManager.h"

#include <algorithm>
#include <string>

#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/data/AutoCsvReaderManager.h"
#include "game/data/CurrencyDataManager.h"
#include "game/data/GeneralUpgradeDataCollection.h"
#include "game/data/HQUpgradeDataCollection.h"
#include "game/data/NumberUtils.h"

namespace Data::Manager {

using Data::DBCollection::GeneralUpgradeDataCollection;
using Data::DBCollection::HQUpgradeDataCollection;
using Modules::Patterns::BigNumber;

UpgradeDataManager::UpgradeDataManager() : baseBagCapacity(50.0, 0) {}

GeneralUpgradeData UpgradeDataManager::GetUpgradeData(int32_t itemId) const {
    return GeneralUpgradeDataCollection::Instance().GetIfContains(std::to_string(itemId),
                                                                  GeneralUpgradeData{itemId, 0});
}

// The id must have a row in the upgrade table. With a base of 0.5, a step of 0.25 and level 2 the
// bonus is 1.0; level 0 gives the bare base.
float UpgradeDataManager::GetItemBonusValue(int32_t itemId, int32_t level) const {
    const auto& row = Data::AutoCSV::AutoCsvReaderManager::Instance().GeneralUpgradeCSVAutoModelDic().at(itemId);
    const float perLevel = row.bonus_multi * static_cast<float>(level);
    return row.bonus_base + perLevel;
}

BigNumber UpgradeDataManager::GetItemCost(int32_t itemId, int32_t level) const {
    const auto& row = Data::AutoCSV::AutoCsvReaderManager::Instance().GeneralUpgradeCSVAutoModelDic().at(itemId);
    // The product stays a float, so its exact binary value is what the price adds.
    const float product = row.cost_multi * static_cast<float>(level);
    return row.cost_base + BigNumber(static_cast<double>(product), 0);
}

GeneralUpgradeData UpgradeDataManager::UpgradeGeneralItemLv(int32_t itemId) {
    GeneralUpgradeData data = GetUpgradeData(itemId);
    // Widening before the addition lets a level at the 32-bit maximum stay there instead of
    // wrapping to a negative one.
    data.Level = SaturateInt32(static_cast<int64_t>(data.Level) + 1);
    GeneralUpgradeDataCollection::Instance().SetAndSave(std::to_string(itemId), data);
    return data;
}

bool UpgradeDataManager::BuyGeneralItemLv(int32_t itemId) {
    // The price has to be taken before the purchase, because the callback raises the level it
    // depends on.
    const BigNumber price = GetItemCost(itemId, GetLevel(itemId));
    if (!CurrencyDataManager::Instance().Purchase(price, [&] { UpgradeGeneralItemLv(itemId); })) return false;
    // Published after the level is raised, so a listener that asks for the level or the next price
    // gets the new one.
    Modules::Patterns::MessageBus::Instance().Publish(Messages::GeneralItemUpgrade{itemId});
    return true;
}

BigNumber UpgradeDataManager::GetBagCapacity() const {
    // A bonus of 0.5 makes the factor 1.5 and the capacity 75; a bonus of 0 leaves the base of 50.
    const float factor = GetItemBonusValue(BAG_CAPACITY_ID, GetLevel(BAG_CAPACITY_ID)) + 1.0f;
    return baseBagCapacity * static_cast<double>(factor);
}

// The fraction is dropped, not rounded: a bonus of 7.9 counts as 7.
int32_t UpgradeDataManager::GetGangsterAtk() const {
    return TruncateToInt32(GetItemBonusValue(GANGSTER_ATK_ID, GetLevel(GANGSTER_ATK_ID)));
}

int32_t UpgradeDataManager::GetGangsterHP() const {
    return TruncateToInt32(GetItemBonusValue(GANGSTER_HP_ID, GetLevel(GANGSTER_HP_ID)));
}

int32_t UpgradeDataManager::BarLevel() {
    return HQUpgradeDataCollection::Instance().GetValue<int32_t>(KEY_HQ_BAR_LV, 0);
}

int32_t UpgradeDataManager::MemberCount() {
    return HQUpgradeDataCollection::Instance().GetValue<int32_t>(KEY_HQ_MEMBERS_COUNT, 0);
}

// The level is read once, so the four values belong together. Level 3 gives revenue 90, price 80
// and next revenue 100.
std::tuple<int32_t, BigNumber, BigNumber, BigNumber> UpgradeDataManager::GetHQBarInfo() const {
    const int32_t level = BarLevel();
    const double l = static_cast<double>(level);
    const BigNumber revenue = BigNumber::One * 60.0 + (BigNumber::One * l) * 10.0;
    const BigNumber price = BigNumber::One * 20.0 + (BigNumber::One * l) * 20.0;
    const BigNumber nextRevenue = BigNumber::One * 60.0 + (BigNumber::One * (l + 1.0)) * 10.0;
    return {level, revenue, price, nextRevenue};
}

// Uses the same formula as the revenue in GetHQBarInfo; the two must change together or the shown
// and the paid income part ways.
BigNumber UpgradeDataManager::GetHQBarRevPerMin() const {
    return BigNumber::One * 60.0 + (BigNumber::One * static_cast<double>(BarLevel())) * 10.0;
}

// With 4 members the next one costs 25.
std::pair<int32_t, BigNumber> UpgradeDataManager::GetHQMemberInfo() const {
    const int32_t members = MemberCount();
    return {members, BigNumber::One * 5.0 + (BigNumber::One * static_cast<double>(members)) * 5.0};
}

void UpgradeDataManager::UpgradeHQBar() {
    HQUpgradeDataCollection::Instance().SetValue<int32_t>(KEY_HQ_BAR_LV,
                                                          SaturateInt32(static_cast<int64_t>(BarLevel()) + 1));
}

void UpgradeDataManager::RecruitHQMembers(int32_t num) {
    HQUpgradeDataCollection::Instance().SetValue<int32_t>(KEY_HQ_MEMBERS_COUNT,
                                                          SaturateInt32(static_cast<int64_t>(MemberCount()) + num));
}

void UpgradeDataManager::RemoveHQMembers(int32_t num) {
    // Removing 5 from 3 members gives -2 here, which the max below turns into 0.
    const int64_t left = static_cast<int64_t>(MemberCount()) - num;
    HQUpgradeDataCollection::Instance().SetValue<int32_t>(KEY_HQ_MEMBERS_COUNT,
                                                          SaturateInt32(std::max<int64_t>(0, left)));
}

}  // namespace Data::Manager
