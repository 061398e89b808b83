#include "game/data/CurrencyDataManager.h"

#include <gtest/gtest.h>

#include <any>
#include <string>

#include "EconomyFixture.h"
#include "engine/core/Exceptions.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/data/Currency.h"
#include "game/persistence/CommonDataCollection.h"

using Data::Manager::CurrencyDataManager;
using Data::DBCollection::CommonDataCollection;
using Modules::Patterns::BigNumber;
using Modules::Patterns::MessageBus;
using Runtime::Currency;

namespace {

class CurrencyData : public DataTest::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        MessageBus::Instance().Subscribe<Messages::CurrencyChange>(
            this, [this](const Messages::CurrencyChange&, const std::string&) { ++published; });
    }
    void TearDown() override {
        MessageBus::Instance().Unsubscribe<Messages::CurrencyChange>(this);
        EconomyTest::TearDown();
    }
    static BigNumber N(const char* text) { return BigNumber::Parse(text); }

    CurrencyDataManager& currency = CurrencyDataManager::Instance();
    int published = 0;
};

TEST_F(CurrencyData, DeductionOnlyWhenAffordable) {
    CommonDataCollection::SetCoins(N("100"));
    EXPECT_FALSE(currency.CoinsChange(N("101"), true));
    EXPECT_EQ(CommonDataCollection::Coins().CompareTo(N("100")), 0);
    EXPECT_EQ(published, 0);
    EXPECT_TRUE(currency.CoinsChange(N("100"), true));
    EXPECT_TRUE(CommonDataCollection::Coins().IsZero());
    EXPECT_EQ(published, 1);
}

TEST_F(CurrencyData, AddingTakesAnySignAndIsStored) {
    EXPECT_TRUE(currency.CoinsChange(N("1.5K"), false));
    EXPECT_TRUE(currency.CoinsChange(N("-2K"), false));  // lowers without a check
    EXPECT_EQ(CommonDataCollection::Coins().CompareTo(N("-500")), 0);
    EXPECT_EQ(published, 2);
    CommonDataCollection::Instance().LoadPersistent();  // read back from the store
    EXPECT_EQ(CommonDataCollection::Coins().CompareTo(N("-500")), 0);
}

TEST_F(CurrencyData, SpendingADecimalTotalLeavesAZeroThatAffordsNothing) {
    CommonDataCollection::SetCoins(N("1.5K"));
    EXPECT_TRUE(currency.CoinsChange(N("1.5K"), true));
    EXPECT_TRUE(CommonDataCollection::Coins().IsZero());
    EXPECT_FALSE(currency.IsCurrencyEnough(Currency::Coins, N("5")));
    EXPECT_FALSE(currency.CoinsChange(N("5"), true));
}

TEST_F(CurrencyData, GemsDeductionChecksFirst) {
    CommonDataCollection::SetGems(4);
    EXPECT_FALSE(currency.GemsChange(5, true));
    EXPECT_EQ(CommonDataCollection::Gems(), 4);
    EXPECT_EQ(published, 0);
    EXPECT_TRUE(currency.GemsChange(4, true));
    EXPECT_TRUE(currency.GemsChange(7, false));
    EXPECT_EQ(CommonDataCollection::Gems(), 7);
    EXPECT_EQ(published, 2);
}

TEST_F(CurrencyData, AffordabilityByCurrencyAndValueType) {
    CommonDataCollection::SetCoins(N("1"));
    CommonDataCollection::SetGems(4);
    CommonDataCollection::SetKeys(2);
    // Untyped values: coins need a BigNumber, gems and keys an int32.
    EXPECT_TRUE(currency.IsCurrencyEnough(Currency::Coins, std::any(N("1"))));
    EXPECT_FALSE(currency.IsCurrencyEnough(Currency::Coins, std::any(N("1.01"))));
    EXPECT_TRUE(currency.IsCurrencyEnough(Currency::Gems, std::any(int32_t{4})));
    EXPECT_FALSE(currency.IsCurrencyEnough(Currency::Keys, std::any(int32_t{3})));
    EXPECT_THROW(currency.IsCurrencyEnough(Currency::Coins, std::any(int32_t{1})), engine::InvalidCastException);
    EXPECT_THROW(currency.IsCurrencyEnough(Currency::Gems, std::any(4.0)), engine::InvalidCastException);
    EXPECT_FALSE(currency.IsCurrencyEnough(7, std::any(N("0"))));
    // Float values: coins at the float's exact value, gems and keys truncated.
    EXPECT_TRUE(currency.IsCurrencyEnough(Currency::Coins, 1.0f));
    EXPECT_FALSE(currency.IsCurrencyEnough(Currency::Coins, 1.01f));
    EXPECT_TRUE(currency.IsCurrencyEnough(Currency::Gems, 4.9f));
    EXPECT_FALSE(currency.IsCurrencyEnough(Currency::Keys, 3.0f));
    EXPECT_FALSE(currency.IsCurrencyEnough(-1, 0.0f));
}

}  // namespace
