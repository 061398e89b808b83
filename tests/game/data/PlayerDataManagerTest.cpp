/*
 * Checks how a fight and an enemy's drop are worked out from the fixture's tables and the current
 * upgrade levels. Each fight case starts from empty progress, raises the attack level and compares
 * what both sides have left.
 */
#include "game/data/PlayerDataManager.h"

#include <gtest/gtest.h>

#include "EconomyFixture.h"
#include "engine/core/Exceptions.h"
#include "game/data/UpgradeDataManager.h"

using Data::Manager::PlayerDataManager;
using Data::Manager::UpgradeDataManager;
using Modules::Patterns::BigNumber;

namespace {

class PlayerData : public DataTest::EconomyTest {
protected:
    PlayerDataManager& player = PlayerDataManager::Instance();
};

TEST_F(PlayerData, FightBothSidesStrikeAtOnce) {
    struct FightCase {
        int weaponId, enemyId, homieHP, enemyHP, attackLevels;
        int homieLeft, enemyLeft;
    };
    // In the second case five levels give 1 + 5 x 0.7 = 4.5, cut to 4; with the weapon's 3 the
    // enemy loses 7 and keeps 18, while the homie loses 4 and keeps 6.
    const FightCase cases[] = {
        {-1, 101, 10, 25, 0, 10, 24},    // enemy attack -3 deals nothing; gang attack 1
        {10001, 102, 10, 25, 5, 6, 18},  // gang attack 4 (4.5) + weapon 3
        {10003, 102, 3, 1, 0, -1, 0},    // not an arms row: no weapon; results may go below 0
        {10002, 102, 10, 25, 0, 6, 25},  // weapon -9 makes the sum negative: nothing dealt
    };
    for (const FightCase& c : cases) {
        // Levels are saved, so without this reset they would add up from case to case.
        DataTest::ResetProgress();
        for (int i = 0; i < c.attackLevels; ++i) UpgradeDataManager::Instance().UpgradeGeneralItemLv(1005);
        const auto [homie, enemy] = player.GetFightResult(c.weaponId, c.enemyId, c.homieHP, c.enemyHP);
        EXPECT_EQ(homie, c.homieLeft) << c.weaponId << " vs " << c.enemyId;
        EXPECT_EQ(enemy, c.enemyLeft) << c.weaponId << " vs " << c.enemyId;
    }
    EXPECT_THROW(player.GetFightResult(-1, 999, 10, 10), engine::KeyNotFoundException);
}

TEST_F(PlayerData, DropRewardAndCashCase) {
    const auto [amount, count] = player.GetDropReward(101);
    // The table's "2.5#3" reads as 2.5B.
    EXPECT_EQ(amount.CompareTo(BigNumber::Parse("2.5B")), 0);
    EXPECT_EQ(count, 4);
    EXPECT_THROW(player.GetDropReward(103), engine::KeyNotFoundException);
    EXPECT_TRUE(player.CashCaseAmount.IsZero());
}

}  // namespace
