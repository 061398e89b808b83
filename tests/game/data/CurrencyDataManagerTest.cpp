/*
 * Checks that coins, gems and keys change only by the rules of the currency manager, and that a
 * purchase takes the money and hands over the goods together. Balances are set straight in the
 * saved collection, changed through the manager, then read from memory or, after a reload, from
 * the store. The fixture counts the change messages, so a refused payment can be told from one
 * that was made and undone. The last test kills a child process during a purchase and looks at
 * what it left on disk.
 */
#include "game/data/CurrencyDataManager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <any>
#include <stdexcept>
#include <string>

#include "EconomyFixture.h"
#include "engine/core/Exceptions.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/data/ArmsDataCollection.h"
#include "game/data/ArmsDataManager.h"
#include "game/data/Currency.h"
#include "game/data/GeneralUpgradeDataCollection.h"
#include "game/data/UpgradeDataManager.h"
#include "game/persistence/CommonDataCollection.h"

using Data::DBCollection::CommonDataCollection;
using Data::Manager::CurrencyDataManager;
using Modules::Patterns::BigNumber;
using Modules::Patterns::MessageBus;
using Runtime::Currency;

namespace {

class CurrencyData : public DataTest::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // The subscription is keyed by this fixture and its handler captures it. TearDown has to
        // remove it, because the bus is shared and would otherwise call into a destroyed test.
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
    // A refused deduction returns false, leaves the balance as it was and publishes nothing. A
    // price equal to the whole balance is accepted below.
    EXPECT_FALSE(currency.CoinsChange(N("101"), true));
    EXPECT_EQ(CommonDataCollection::Coins().CompareTo(N("100")), 0);
    EXPECT_EQ(published, 0);
    EXPECT_TRUE(currency.CoinsChange(N("100"), true));
    EXPECT_TRUE(CommonDataCollection::Coins().IsZero());
    EXPECT_EQ(published, 1);
}

TEST_F(CurrencyData, AddingTakesAnySignAndIsStored) {
    EXPECT_TRUE(currency.CoinsChange(N("1.5K"), false));
    // 1500 - 2000 gives -500: with false as the second argument the amount is added as it is, and
    // the balance may go below zero.
    EXPECT_TRUE(currency.CoinsChange(N("-2K"), false));  // lowers without a check
    EXPECT_EQ(CommonDataCollection::Coins().CompareTo(N("-500")), 0);
    EXPECT_EQ(published, 2);
    CommonDataCollection::Instance().LoadPersistent();  // read back from the store
    EXPECT_EQ(CommonDataCollection::Coins().CompareTo(N("-500")), 0);
}

TEST_F(CurrencyData, SpendingADecimalTotalLeavesAZeroThatAffordsNothing) {
    CommonDataCollection::SetCoins(N("1.5K"));
    EXPECT_TRUE(currency.CoinsChange(N("1.5K"), true));
    // The zero left by 1.5K - 1.5K has to behave as a real zero: it must compare below 5, and the
    // next deduction must be refused.
    EXPECT_TRUE(CommonDataCollection::Coins().IsZero());
    EXPECT_FALSE(currency.IsCurrencyEnough(Currency::Coins, N("5")));
    EXPECT_FALSE(currency.CoinsChange(N("5"), true));
}

TEST_F(CurrencyData, GemsDeductionChecksFirst) {
    CommonDataCollection::SetGems(4);
    EXPECT_FALSE(currency.GemsChange(5, true));
    EXPECT_EQ(CommonDataCollection::Gems(), 4);
    EXPECT_EQ(published, 0);
    // 4 - 4 leaves 0 and adding 7 gives 7. These two changes publish one message each, while the
    // refused one above published none.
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
    // 7 is not a known currency, so the answer is false even for a price of zero, and the value's
    // type raises no exception.
    EXPECT_FALSE(currency.IsCurrencyEnough(7, std::any(N("0"))));
    // Float values: coins at the float's exact value, gems and keys truncated.
    EXPECT_TRUE(currency.IsCurrencyEnough(Currency::Coins, 1.0f));
    EXPECT_FALSE(currency.IsCurrencyEnough(Currency::Coins, 1.01f));
    EXPECT_TRUE(currency.IsCurrencyEnough(Currency::Gems, 4.9f));
    EXPECT_FALSE(currency.IsCurrencyEnough(Currency::Keys, 3.0f));
    EXPECT_FALSE(currency.IsCurrencyEnough(-1, 0.0f));
}

// What cannot be handed over is not paid for: the coins come back, in memory and on disk, and
// the screens hear of it.
TEST_F(CurrencyData, APurchaseIsPaidAndReceivedWholeOrNotAtAll) {
    CommonDataCollection::SetCoins(N("100"));
    auto& arms = Data::Manager::ArmsDataManager::Instance();
    bool received = false;
    EXPECT_FALSE(currency.Purchase(N("101"), [&] { received = true; }));
    EXPECT_FALSE(received);
    EXPECT_EQ(published, 0);

    // The callback adds the weapons before it throws, so the purchase has goods as well as coins
    // to undo. The exception must still reach the caller.
    EXPECT_THROW(currency.Purchase(N("30"),
                                   [&] {
                                       arms.AddArms(10001, 2);
                                       throw std::runtime_error("the weapon cannot be stocked");
                                   }),
                 std::runtime_error);
    EXPECT_EQ(published, 2) << "the deduction, then the coins given back";
    EXPECT_EQ(CommonDataCollection::Coins().CompareTo(N("100")), 0);
    EXPECT_EQ(arms.GetArmsData(10001).Count, 0);
    // Both collections are read again from the store, so the checks that follow prove that the
    // undoing reached the disk and not just memory.
    CommonDataCollection::Instance().LoadPersistent();
    Data::DBCollection::ArmsDataCollection::Instance().LoadPersistent();
    EXPECT_EQ(CommonDataCollection::Coins().CompareTo(N("100")), 0);
    EXPECT_EQ(arms.GetArmsData(10001).Count, 0);

    // The same purchase without the exception goes through: 100 - 30 leaves 70, and the two
    // weapons stay.
    EXPECT_TRUE(currency.Purchase(N("30"), [&] { arms.AddArms(10001, 2); }));
    EXPECT_EQ(CommonDataCollection::Coins().CompareTo(N("70")), 0);
    EXPECT_EQ(arms.GetArmsData(10001).Count, 2);
}

// The game is killed in the middle of buying an upgrade, right after the coins are written, or
// just after the purchase; on the next start the coins and the level agree either way.
TEST_F(CurrencyData, AKillDuringAPurchaseLeavesCoinsAndGoodsInAgreement) {
    using Data::DBCollection::GeneralUpgradeDataCollection;
    using Data::Manager::UpgradeDataManager;
    CommonDataCollection::SetCoins(N("100"));
    struct Case {
        const char* name;
        bool killAtTheCoinWrite;
        const char* coins;
        int level;
    };
    // The upgrade costs 20 at level 0. The second case starts from the store the first one left,
    // so it reaches 80 only if the first really ended at 100 with level 0.
    const Case cases[] = {
        {"killed between paying and receiving", true, "100", 0},
        {"killed after the purchase", false, "80", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is closed before the fork so that parent and child do not share an open one.
        // Each opens the file for itself afterwards.
        engine::PlayerPrefs::Close();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::PlayerPrefs::Open(engine::PlayerPrefs::DefaultFile());
            CommonDataCollection::Instance().LoadPersistent();
            GeneralUpgradeDataCollection::Instance().LoadPersistent();
            // The change message goes out after the coins are deducted and before the upgrade is
            // handed over, so a handler that kills the process stops it exactly between the two.
            // The address of child serves just as the subscriber's key.
            if (c.killAtTheCoinWrite)
                MessageBus::Instance().Subscribe<Messages::CurrencyChange>(
                    &child, [](const Messages::CurrencyChange&, const std::string&) { raise(SIGKILL); });
            UpgradeDataManager::Instance().BuyGeneralItemLv(UpgradeDataManager::BAG_CAPACITY_ID);
            // SIGKILL cannot be caught and runs no destructors or exit handlers, so only what was
            // already written survives. The _exit below keeps the child from ever running on into
            // the parent's part of the test.
            raise(SIGKILL);
            _exit(1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // The child must have died from the signal. If it had ended in another way, the state on
        // disk would say nothing about a kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // The parent's memory still holds the values from before the fork, so the store is opened
        // and both collections are loaded again before comparing.
        engine::PlayerPrefs::Open(engine::PlayerPrefs::DefaultFile());
        CommonDataCollection::Instance().LoadPersistent();
        GeneralUpgradeDataCollection::Instance().LoadPersistent();
        EXPECT_EQ(CommonDataCollection::Coins().ToString(), c.coins);
        EXPECT_EQ(UpgradeDataManager::Instance().GetUpgradeData(UpgradeDataManager::BAG_CAPACITY_ID).Level, c.level);
    }
}

}  // namespace
