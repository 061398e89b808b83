#include "game/data/CashCase.h"

#include <gtest/gtest.h>

#include "EconomyFixture.h"
#include "game/data/PlayerDataManager.h"
#include "game/persistence/CommonDataCollection.h"

using Data::DBCollection::CommonDataCollection;
using Data::Manager::CashCase;
using Modules::Patterns::BigNumber;

namespace {

BigNumber N(double v) { return BigNumber(v, 0); }
bool Same(const BigNumber& a, const BigNumber& b) { return a.CompareTo(b) == 0; }

class CashCaseTest : public DataTest::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        cashCase.Reset();
    }
    void TearDown() override {
        cashCase.Reset();
        EconomyTest::TearDown();
    }
    CashCase& cashCase = Data::Manager::PlayerDataManager::Instance().Case();
};

// The coins are saved when the sale starts; the pieces only carry the cash out, so the total a
// player sees rises piece by piece and nothing is credited twice.
TEST_F(CashCaseTest, ASaleCreditsAtOnceAndThePiecesReleaseTheShownCoins) {
    CommonDataCollection::SetCoins(N(5));
    EXPECT_FALSE(cashCase.AddPickUp(N(1000)));
    EXPECT_TRUE(Same(Data::Manager::PlayerDataManager::Instance().CashCaseAmount, N(1000)));

    EXPECT_TRUE(Same(cashCase.Sell(), N(1000)));
    EXPECT_TRUE(Same(CommonDataCollection::Coins(), N(1005)));
    EXPECT_TRUE(Same(cashCase.ShownCoins(), N(5)));
    EXPECT_TRUE(cashCase.Sellable().IsZero());
    EXPECT_TRUE(cashCase.Sell().IsZero()) << "what is in flight is sold already";

    // Loot picked up while the pieces fly is the next sale's.
    cashCase.AddPickUp(N(30));
    EXPECT_TRUE(Same(cashCase.Sellable(), N(30)));
    for (int i = 1; i <= 10; ++i) {
        EXPECT_FALSE(cashCase.AddPickUp(N(-100))) << i;
        EXPECT_TRUE(Same(cashCase.ShownCoins(), N(5 + 100 * i))) << i;
    }
    EXPECT_TRUE(Same(cashCase.Amount(), N(30)));
    EXPECT_TRUE(cashCase.InFlight().IsZero());
    EXPECT_TRUE(Same(CommonDataCollection::Coins(), N(1005)));
}

TEST_F(CashCaseTest, CashLeavingBeyondASaleIsCreditedAndResetForgetsEverything) {
    cashCase.AddPickUp(N(40));
    EXPECT_TRUE(cashCase.AddPickUp(N(-40)));  // no sale credited it ahead
    EXPECT_TRUE(Same(CommonDataCollection::Coins(), N(40)));
    EXPECT_TRUE(cashCase.Amount().IsZero());

    cashCase.AddPickUp(N(150));
    EXPECT_TRUE(Same(cashCase.ShownAmount(N(100)), N(100)));
    cashCase.Sell();
    cashCase.Reset();
    EXPECT_TRUE(cashCase.Amount().IsZero());
    EXPECT_TRUE(cashCase.InFlight().IsZero());
    EXPECT_TRUE(Same(cashCase.ShownCoins(), N(190)));
    cashCase.SetAmount(N(-10));
    EXPECT_TRUE(cashCase.ShownAmount(N(100)).IsZero());
}

}  // namespace
