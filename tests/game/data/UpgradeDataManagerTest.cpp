/*
 * Checks the upgrade manager's prices, bonuses, saved levels and purchases against the fixture's
 * small tables. A test raises levels directly, or buys them with coins, and then compares the
 * derived figures with values worked out by hand. Levels live in shared saved collections, which
 * the fixture empties around each test. Some tests reload those collections to show that a change
 * was stored when it was made.
 */
#include "game/data/UpgradeDataManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EconomyFixture.h"
#include "engine/core/Exceptions.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/data/GeneralUpgradeDataCollection.h"
#include "game/data/HQUpgradeDataCollection.h"
#include "game/persistence/CommonDataCollection.h"

using Data::DBCollection::GeneralUpgradeDataCollection;
using Data::DBCollection::HQUpgradeDataCollection;
using Data::Manager::UpgradeDataManager;
using Modules::Patterns::BigNumber;

namespace {

class UpgradeData : public DataTest::EconomyTest {
protected:
    UpgradeDataManager& upgrades = UpgradeDataManager::Instance();

    static BigNumber N(const char* text) { return BigNumber::Parse(text); }
    // Raises the level without paying; the tests that use it have no coins.
    void Buy(int id, int levels) {
        for (int i = 0; i < levels; ++i) upgrades.UpgradeGeneralItemLv(id);
    }
};

TEST_F(UpgradeData, NeverBoughtIsLevelZeroAtBasePriceAndStoresNothing) {
    const auto data = upgrades.GetUpgradeData(1005);
    EXPECT_EQ(data.ItemId, 1005);
    EXPECT_EQ(data.Level, 0);
    // Asking for the data of an item nobody bought must not create an entry. Entries are keyed by
    // the id written as text.
    EXPECT_FALSE(GeneralUpgradeDataCollection::Instance().Contains("1005"));
    EXPECT_EQ(upgrades.GetItemCost(1005, 0).CompareTo(N("1.5K")), 0);
    EXPECT_THROW(upgrades.GetItemCost(1004, 0), engine::KeyNotFoundException);
    EXPECT_THROW(upgrades.GetItemBonusValue(1004, 0), engine::KeyNotFoundException);
}

TEST_F(UpgradeData, PriceCarriesTheFloatProductsExactValue) {
    // cost_multi 0.1 is the float 0.100000001490116119384765625; 0.1f x 3 rounds to the float
    // 0.300000011920928955078125.
    EXPECT_EQ(upgrades.GetItemCost(1001, 1).CompareTo(N("30.100000001490116119384765625")), 0);
    EXPECT_EQ(upgrades.GetItemCost(1001, 3).CompareTo(N("30.300000011920928955078125")), 0);
    // The price is base plus step times level: 20 + 20 x 4 = 100 here, and 1500 + 100 x 2 = 1.7K
    // in the next line.
    EXPECT_EQ(upgrades.GetItemCost(1002, 4).CompareTo(N("100")), 0);
    EXPECT_EQ(upgrades.GetItemCost(1005, 2).CompareTo(N("1.7K")), 0);
}

TEST_F(UpgradeData, BonusesAndTheirIntegerForms) {
    // 1 + 0.7 x 2 = 2.4. The level is passed in, so nothing is bought yet and the gang's attack
    // below is still 1.
    EXPECT_FLOAT_EQ(upgrades.GetItemBonusValue(1005, 2), 2.4f);
    EXPECT_EQ(upgrades.GetGangsterAtk(), 1);
    EXPECT_EQ(upgrades.GetGangsterHP(), 10);  // 10.7 truncated
    Buy(1005, 2);
    EXPECT_EQ(upgrades.GetGangsterAtk(), 2);  // 2.4 truncated
    Buy(1006, 1);
    EXPECT_EQ(upgrades.GetGangsterHP(), 12);  // 12.7
}

TEST_F(UpgradeData, BagCapacityMultipliesByTheWidenedFloat) {
    EXPECT_EQ(upgrades.GetBagCapacity().CompareTo(N("50")), 0);
    // Three levels of 0.5 make 1.5, and adding 1 gives the factor 2.5. At level 0 the factor is 1,
    // hence the plain 50 above.
    Buy(1002, 3);
    EXPECT_EQ(upgrades.GetBagCapacity().CompareTo(N("125")), 0);  // 50 x 2.5
    // At level 1 of a 0.1 bonus the factor is the float 0.1f + 1 = 1.10000002384185791015625.
    content.Write("CSV/general_upgrade", "id,bonus_base,bonus_multi\n-\n1002,0,0.1\n");
    // The table was already loaded, so rewriting the file has no effect until the caches are
    // dropped. The levels are cleared too, because the three bought above would otherwise count
    // on.
    DataTest::TempContent::Forget();
    GeneralUpgradeDataCollection::Instance().ClearAll();
    Buy(1002, 1);
    EXPECT_EQ(upgrades.GetBagCapacity().CompareTo(N("55.0000011920928955078125")), 0);
}

TEST_F(UpgradeData, LevelsAreSavedAtOnce) {
    EXPECT_EQ(upgrades.UpgradeGeneralItemLv(1003).Level, 1);
    EXPECT_EQ(upgrades.UpgradeGeneralItemLv(1003).Level, 2);
    auto& stored = GeneralUpgradeDataCollection::Instance();
    stored.LoadPersistent();  // read back from the store
    EXPECT_EQ(stored.Get("1003").Level, 2);
    EXPECT_EQ(stored.Get("1003").ItemId, 1003);
    EXPECT_EQ(upgrades.GetUpgradeData(1003).Level, 2);
}

TEST_F(UpgradeData, BuyingPaysFirstAndActsOnlyWhenPaid) {
    using Data::DBCollection::CommonDataCollection;
    std::vector<int> bought;
    auto& bus = Modules::Patterns::MessageBus::Instance();
    // The handler writes to a local vector through a reference, so it has to be unsubscribed
    // before the test returns.
    bus.Subscribe<Messages::GeneralItemUpgrade>(
        this, [&](const Messages::GeneralItemUpgrade& m, const std::string&) { bought.push_back(m.ItemId); });
    CommonDataCollection::SetCoins(N("39"));
    EXPECT_TRUE(upgrades.BuyGeneralItemLv(1002));   // price 20
    EXPECT_FALSE(upgrades.BuyGeneralItemLv(1002));  // price 40 with 19 left
    EXPECT_EQ(upgrades.GetUpgradeData(1002).Level, 1);
    EXPECT_EQ(CommonDataCollection::Coins().CompareTo(N("19")), 0);
    CommonDataCollection::SetCoins(N("40"));
    EXPECT_TRUE(upgrades.BuyGeneralItemLv(1002));  // exactly the price
    EXPECT_TRUE(CommonDataCollection::Coins().IsZero());
    EXPECT_EQ(upgrades.GetUpgradeData(1002).Level, 2);
    // Three attempts were made and two were paid for; the refused one must not announce an
    // upgrade.
    EXPECT_EQ(bought, (std::vector<int>{1002, 1002}));
    bus.Unsubscribe<Messages::GeneralItemUpgrade>(this);
}

TEST_F(UpgradeData, BarAndMembers) {
    struct BarCase {
        int level;
        const char* revenue;
        const char* price;
        const char* next;
    };
    // The figures rise by 10 in revenue and 20 in price per level: at level 3 that is 60 + 30 = 90
    // and 20 + 60 = 80. The last value is the revenue one level up.
    for (const BarCase c : {BarCase{0, "60", "20", "70"}, BarCase{3, "90", "80", "100"}}) {
        // Clears the level left by the case before, since upgrades are saved.
        HQUpgradeDataCollection::Instance().Remove();
        for (int i = 0; i < c.level; ++i) upgrades.UpgradeHQBar();
        const auto [level, revenue, price, next] = upgrades.GetHQBarInfo();
        EXPECT_EQ(level, c.level);
        EXPECT_TRUE(revenue.Equals(N(c.revenue))) << revenue.ToString();
        EXPECT_TRUE(price.Equals(N(c.price))) << price.ToString();
        EXPECT_TRUE(next.Equals(N(c.next))) << next.ToString();
        EXPECT_TRUE(upgrades.GetHQBarRevPerMin().Equals(N(c.revenue)));
    }

    EXPECT_EQ(upgrades.GetHQMemberInfo().first, 0);
    EXPECT_TRUE(upgrades.GetHQMemberInfo().second.Equals(N("5")));
    upgrades.RecruitHQMembers(4);
    EXPECT_EQ(upgrades.GetHQMemberInfo().first, 4);
    // The second value grows by 5 for each member: 5 with none, 5 + 4 x 5 = 25 with four.
    EXPECT_TRUE(upgrades.GetHQMemberInfo().second.Equals(N("25")));
    upgrades.RemoveHQMembers(3);
    upgrades.RemoveHQMembers(2);  // 1 - 2 stops at 0
    EXPECT_EQ(upgrades.GetHQMemberInfo().first, 0);
    upgrades.RecruitHQMembers(-2);  // adding takes what it is given
    EXPECT_EQ(upgrades.GetHQMemberInfo().first, -2);

    // The count stands at -2, so adding 9 gives the 7 that is read back from the store.
    upgrades.RecruitHQMembers(9);
    auto& stored = HQUpgradeDataCollection::Instance();
    stored.LoadPersistent();
    // The default of -1 would show up if the key had not been stored.
    EXPECT_EQ(stored.GetValue<int32_t>(UpgradeDataManager::KEY_HQ_MEMBERS_COUNT, -1), 7);
    // Saved values are found by these names, so a changed name would leave the values in existing
    // saves unread.
    EXPECT_EQ(std::string(UpgradeDataManager::KEY_HQ_BAR_LV), "HQ_Bar_Lv");
    EXPECT_EQ(std::string(UpgradeDataManager::KEY_HQ_MEMBERS_COUNT), "HQ_Members_Count");
}

}  // namespace
