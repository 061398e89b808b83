/*
 * Checks fights, enemy loot and the growth of rivals as the level table repeats. The tests share
 * one player manager and one set of saved data, so upgrade levels or a game level set by one step
 * change what the next returns. The fights therefore reset progress for each case, and the growth
 * test drops cached content after rewriting its configuration.
 */
#include "game/data/PlayerDataManager.h"

#include <gtest/gtest.h>

#include "EconomyFixture.h"
#include "engine/assets/Reflection.h"
#include "engine/core/Exceptions.h"
#include "game/data/RivalGrowth.h"
#include "game/data/UpgradeDataManager.h"
#include "game/persistence/CommonDataCollection.h"

#include <filesystem>
#include <fstream>

using Data::Manager::PlayerDataManager;
using Data::Manager::UpgradeDataManager;
using Modules::Patterns::BigNumber;

namespace {

class PlayerData : public DataTest::EconomyTest {
protected:
    PlayerDataManager& player = PlayerDataManager::Instance();
};

// Both losses are taken from the starting health, so a side that falls still strikes. In the third
// case attack 4 takes 3 to -1 while the gang's attack of 1 takes the enemy from 1 to 0.
TEST_F(PlayerData, FightBothSidesStrikeAtOnce) {
    struct FightCase {
        int weaponId, enemyId, homieHP, enemyHP, attackLevels;
        int homieLeft, enemyLeft;
    };
    const FightCase cases[] = {
        {-1, 101, 10, 25, 0, 10, 24},    // enemy attack -3 deals nothing; gang attack 1
        {10001, 102, 10, 25, 5, 6, 18},  // gang attack 4 (4.5) + weapon 3
        {10003, 102, 3, 1, 0, -1, 0},    // not an arms row: no weapon; results may go below 0
        {10002, 102, 10, 25, 0, 6, 25},  // weapon -9 makes the sum negative: nothing dealt
    };
    for (const FightCase& c : cases) {
        // Otherwise the five attack levels of the second case would carry over into the third and
        // fourth.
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
    EXPECT_EQ(amount.CompareTo(BigNumber::Parse("2.5B")), 0);
    EXPECT_EQ(count, 4);
    EXPECT_THROW(player.GetDropReward(103), engine::KeyNotFoundException);
    EXPECT_TRUE(player.CashCaseAmount.IsZero());
}

TEST_F(PlayerData, RivalsGrowEachTimeTheLevelTableStartsOver) {
    std::filesystem::create_directories(content.root / "assets" / "Resources" / "Config");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // cache is dropped and the value read.
    std::ofstream(content.root / "assets" / "Resources" / "Config" / "Progression.json") << R"({"RivalGrowthPerPass": 1.5})";
    DataTest::TempContent::Forget();
    using Data::Manager::RivalGrowth;
    EXPECT_EQ(RivalGrowth::Pass(1, 5), 0);
    EXPECT_EQ(RivalGrowth::Pass(5, 5), 0);
    EXPECT_EQ(RivalGrowth::Pass(6, 5), 1);
    EXPECT_EQ(RivalGrowth::Pass(11, 5), 2);
    // The fixture's table has one row: every level is a pass of its own.
    Data::DBCollection::CommonDataCollection::SetGameLv(1);
    EXPECT_FLOAT_EQ(RivalGrowth::Factor(), 1);
    EXPECT_EQ(player.GetFightResult(-1, 102, 10, 25).first, 6);
    EXPECT_EQ(player.GetDropReward(102).first.CompareTo(BigNumber::Parse("5")), 0);
    Data::DBCollection::CommonDataCollection::SetGameLv(3);
    // Level 3 of a one-row table is pass 2, so the factor is 1.5 x 1.5 = 2.25 and the drop grows
    // from 5 to 11.25.
    EXPECT_FLOAT_EQ(RivalGrowth::Factor(), 2.25f);
    EXPECT_EQ(player.GetFightResult(-1, 102, 10, 25).first, 1);  // attack 4 x 2.25 = 9
    EXPECT_EQ(player.GetDropReward(102).first.CompareTo(BigNumber::Parse("11.25")), 0);

    std::ofstream(content.root / "assets" / "Resources" / "Config" / "Progression.json") << R"({"RivalGrowthPerPass": 0.5})";
    DataTest::TempContent::Forget();
    // A growth below 1 would weaken rivals with every pass, so it is refused when read.
    EXPECT_THROW(RivalGrowth::PerPass(), engine::ContentException);
}

}  // namespace
