#pragma once
// Levels of the general upgrades and of the headquarters, turned into prices and bonuses.
// Every change is saved at once; nothing here checks money (callers pay first).
#include <cstdint>
#include <tuple>
#include <utility>

#include "game/core/Singleton.h"
#include "game/data/GeneralUpgradeData.h"
#include "game/numbers/BigNumber.h"

namespace Data::Manager {

class UpgradeDataManager : public Modules::Patterns::Singleton<UpgradeDataManager> {
public:
    static constexpr const char* KEY_HQ_BAR_LV = "HQ_Bar_Lv";
    static constexpr const char* KEY_HQ_MEMBERS_COUNT = "HQ_Members_Count";

    // General upgrade ids with a role in game code.
    static constexpr int32_t BAG_CAPACITY_ID = 1002;
    static constexpr int32_t MEMBER_CAPACITY_ID = 1003;
    static constexpr int32_t GANGSTER_ATK_ID = 1005;
    static constexpr int32_t GANGSTER_HP_ID = 1006;

    // The stored record, or (itemId, level 0) when none is stored; nothing is written.
    GeneralUpgradeData GetUpgradeData(int32_t itemId) const;
    // bonus_base + bonus_multi x level, in single precision.
    float GetItemBonusValue(int32_t itemId, int32_t level) const;
    // cost_base + the float product cost_multi x level at its exact value.
    Modules::Patterns::BigNumber GetItemCost(int32_t itemId, int32_t level) const;
    // Raises the level by one and saves it.
    GeneralUpgradeData UpgradeGeneralItemLv(int32_t itemId);
    // Buys the next level: pays GetItemCost at the current level and raises the level in one
    // purchase (CurrencyDataManager::Purchase), then publishes GeneralItemUpgrade. False when
    // the coins do not suffice; nothing changes then.
    bool BuyGeneralItemLv(int32_t itemId);

    // 50 x (bonus of 1002 + 1).
    Modules::Patterns::BigNumber GetBagCapacity() const;
    int32_t GetGangsterAtk() const;
    int32_t GetGangsterHP() const;

    // (bar level L, revenue per minute 60 + 10L, upgrade price 20 + 20L, revenue after the
    // upgrade 60 + 10(L + 1)).
    std::tuple<int32_t, Modules::Patterns::BigNumber, Modules::Patterns::BigNumber, Modules::Patterns::BigNumber>
    GetHQBarInfo() const;
    Modules::Patterns::BigNumber GetHQBarRevPerMin() const;
    // (member count M, price of the next member 5 + 5M).
    std::pair<int32_t, Modules::Patterns::BigNumber> GetHQMemberInfo() const;

    void UpgradeHQBar();
    void RecruitHQMembers(int32_t num);
    // Never below zero.
    void RemoveHQMembers(int32_t num);

    const Modules::Patterns::BigNumber baseBagCapacity;

private:
    friend class Modules::Patterns::Singleton<UpgradeDataManager>;
    UpgradeDataManager();

    int32_t GetLevel(int32_t itemId) const { return GetUpgradeData(itemId).Level; }
    static int32_t BarLevel();
    static int32_t MemberCount();
};

}  // namespace Data::Manager
