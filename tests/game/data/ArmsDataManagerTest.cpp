/*
 * Checks the two counts kept for a weapon id, the stock and the number carried by homies. Taking
 * through ConsumeArms or UnmountArms stops at zero. The manager and both collections are single
 * shared instances, and the tests expect them to start without entries.
 */
#include "game/data/ArmsDataManager.h"

#include <gtest/gtest.h>

#include "EconomyFixture.h"
#include "game/data/ArmsDataCollection.h"
#include "game/data/HomieArmsDataCollection.h"

using Data::DBCollection::ArmsDataCollection;
using Data::DBCollection::HomieArmsDataCollection;
using Data::Manager::ArmsDataManager;

namespace {

class ArmsData : public DataTest::EconomyTest {
protected:
    ArmsDataManager& arms = ArmsDataManager::Instance();
};

TEST_F(ArmsData, UnknownWeaponReadsZeroAndStoresNothing) {
    EXPECT_EQ(arms.GetArmsData(10003).ItemId, 10003);
    EXPECT_EQ(arms.GetArmsData(10003).Count, 0);
    EXPECT_EQ(arms.GetHomieArmsData(10003).Count, 0);
    // A read must not create an entry; the collections use the id as text for their key.
    EXPECT_FALSE(ArmsDataCollection::Instance().Contains("10003"));
    EXPECT_FALSE(HomieArmsDataCollection::Instance().Contains("10003"));
}

TEST_F(ArmsData, StockAndCarriedCountsNeverGoBelowZeroWhenTaken) {
    arms.AddArms(10001, 3);
    arms.ConsumeArms(10001, 5);
    EXPECT_EQ(arms.GetArmsData(10001).Count, 0);
    arms.AddArms(10001, -2);  // adding takes what it is given
    EXPECT_EQ(arms.GetArmsData(10001).Count, -2);

    // Mounting is MountArms then ConsumeArms; a dead member unmounts one.
    arms.AddArms(10002, 4);
    arms.MountArms(10002, 3);
    arms.ConsumeArms(10002, 3);
    // Of 4 in stock, 3 were mounted and consumed, leaving 1. Unmounting lowers the carried count
    // from 3 to 2 and returns nothing to the stock.
    arms.UnmountArms(10002, 1);
    EXPECT_EQ(arms.GetArmsData(10002).Count, 1);
    EXPECT_EQ(arms.GetHomieArmsData(10002).Count, 2);
    arms.UnmountArms(10002, 7);
    EXPECT_EQ(arms.GetHomieArmsData(10002).Count, 0);
}

TEST_F(ArmsData, EveryChangeIsSavedAtOnceUnderTheWeaponId) {
    arms.AddArms(10002, 6);
    arms.MountArms(10001, 2);
    auto& stock = ArmsDataCollection::Instance();
    auto& carried = HomieArmsDataCollection::Instance();
    // Reloading replaces the live values with the saved ones, so the counts below come from
    // storage.
    stock.LoadPersistent();
    carried.LoadPersistent();
    EXPECT_EQ(stock.Get("10002").Count, 6);
    EXPECT_EQ(stock.Get("10002").ItemId, 10002);
    EXPECT_EQ(carried.Get("10001").Count, 2);
    EXPECT_EQ(carried.Count(), 1);
}

}  // namespace
