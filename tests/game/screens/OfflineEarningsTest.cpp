// Earnings while away: what an absence earns, and the window that pays it exactly once.
#include "game/screens/OfflineEarnings.h"

#include "game/economy/CashItemReceiver.h"
#include "game/persistence/PersistenceManager.h"
#include "game/screens/OfflineView.h"
#include "game/ui/WindowID.h"
#include "tests/support/GameWorld.h"

using Data::DBCollection::CommonDataCollection;
using Modules::Patterns::BigNumber;
using Runtime::OfflineEarnings;
using Runtime::OfflineView;
using Runtime::WindowID;

namespace {

constexpr int64_t T = 1798113600;

TEST(OfflineEarningsTest, AnAbsenceEarnsThePerMinuteIncomeUpToEightHours) {
    const BigNumber perMinute(60.0);
    struct Case {
        int64_t stamp;
        bool offered;
        double coins;
        bool capped;
    };
    const Case cases[] = {
        {0, false, 0, false},        // never stamped
        {T, false, 0, false},        // 0 s
        {T - 60, false, 0, false},   // 1 min
        {T - 120, false, 0, false},  // two minutes is not more than two minutes
        {T - 121, true, 121, false},
        {T - 3 * 3600, true, 10800, false},  // 3 h
        {T - 30 * 3600, true, 28800, true},  // 30 h: eight of them
        {T + 600, false, 0, false},          // a clock turned back
    };
    for (const Case& c : cases) {
        const auto offer = OfflineEarnings::Compute(c.stamp, T, perMinute);
        ASSERT_EQ(offer.has_value(), c.offered) << c.stamp - T;
        if (!offer) continue;
        EXPECT_EQ(offer->amount.CompareTo(BigNumber(c.coins)), 0) << c.stamp - T << ": " << offer->amount.ToString();
        EXPECT_EQ(offer->IsCapped(), c.capped);
        EXPECT_EQ(offer->awaySeconds, T - c.stamp);
    }
}

TEST(OfflineEarningsTest, TheAmountIsExactWholeCoinsAtAnySize) {
    // 90 a minute for 61 s is 91.5: the half coin is not paid.
    EXPECT_EQ(OfflineEarnings::Earned(BigNumber(90.0), 61).CompareTo(BigNumber(91.0)), 0);
    // More digits than a double holds, all kept: 123456789012345678.901234567 a minute for eight
    // hours is 59259258725925925872.59259216, paid as its whole part.
    const BigNumber huge = BigNumber::Parse("123.456789012345678901234567a");  // x 1000^5
    const BigNumber eightHours = OfflineEarnings::Earned(huge, OfflineEarnings::MAX_PAID_SECONDS);
    EXPECT_EQ(eightHours.CompareTo(BigNumber::Parse("59259258725925925872")), 0) << eightHours.ToDecimal().ToString();
    EXPECT_NE(eightHours.CompareTo(BigNumber::Parse("59259258725925925873")), 0);
    EXPECT_TRUE(OfflineEarnings::Earned(BigNumber(60.0), 0).IsZero());
    EXPECT_TRUE(OfflineEarnings::Earned(BigNumber::Zero, 3600).IsZero());
}

class OfflineViewTest : public testsupport::GameWorld {
protected:
    // A still wall clock; each test starts its runs, past the loading window.
    OfflineViewTest() : GameWorld({.clock = NOW, .startInSetUp = false, .startRunsFor = 3}) {}

    // A previous run that ended `away` seconds ago.
    static void EndedAgo(int64_t away) { CommonDataCollection::SetOfflineTimestamp(NOW - away); }
    static int64_t StoredStamp() {
        ReadSavesBack();
        return CommonDataCollection::OfflineTimestamp();
    }
    static OfflineView* View() { return UI()->GetOpenedWindowComponent<OfflineView>(WindowID::OfflineView); }
};

TEST_F(OfflineViewTest, CollectingPaysOnceEvenWhenTheGameIsKilledRightAfter) {
    CommonDataCollection::SetCoins(BigNumber(100.0));
    EndedAgo(3 * 3600);
    Start();
    OfflineView* view = View();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->Offer());
    EXPECT_EQ(view->_AwayTime->text, "You were away for 3h 0m");
    EXPECT_EQ(view->_EarnedNum->text, "+10.8K");
    EXPECT_EQ(view->_Revenue->text, "Bar income +60/Min");
    EXPECT_FALSE(view->_CapHint->gameObject()->activeSelf());

    // Killed before collecting: still owed, offered again.
    Kill();
    EXPECT_EQ(CommonDataCollection::OfflineTimestamp(), NOW - 3 * 3600);
    Start();
    ASSERT_NE(View(), nullptr);

    Press(WindowID::OfflineView, "Panel/BtnCollect");
    Press(WindowID::OfflineView, "Panel/BtnCollect");  // a second press pays nothing
    // Killed at once: coins and the consumed stamp are in the store together.
    Kill();
    EXPECT_EQ(CommonDataCollection::Coins().CompareTo(BigNumber(10900.0)), 0)
        << CommonDataCollection::Coins().ToString();
    EXPECT_EQ(CommonDataCollection::OfflineTimestamp(), 0);
    SetClock(NOW + 3600);
    Start();
    EXPECT_FALSE(UI()->IsOpen(WindowID::OfflineView));
    EXPECT_EQ(CommonDataCollection::Coins().CompareTo(BigNumber(10900.0)), 0);
}

TEST_F(OfflineViewTest, TheCoinsFlyToTheTotalAndTheWindowCloses) {
    EndedAgo(30 * 3600);
    Start();
    OfflineView* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->_CapHint->gameObject()->activeSelf());
    EXPECT_EQ(view->_EarnedNum->text, "+28.8K");
    Press(WindowID::OfflineView, "Panel/BtnCollect");
    EXPECT_EQ(CommonDataCollection::Coins().CompareTo(BigNumber(28800.0)), 0);
    RunFor(2.5f);
    EXPECT_TRUE(UI()->IsOpen(WindowID::OfflineView));
    EXPECT_EQ(view->_TotalCoinsNum->Number().CompareTo(BigNumber(28800.0)), 0)
        << view->_TotalCoinsNum->Number().ToString();
    RunFor(1);
    EXPECT_FALSE(UI()->IsOpen(WindowID::OfflineView));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(OfflineViewTest, AShortAbsenceOrATurnedBackClockEarnsNothingAndConsumesTheStamp) {
    EndedAgo(60);
    Start();
    EXPECT_FALSE(UI()->IsOpen(WindowID::OfflineView));
    EXPECT_EQ(StoredStamp(), 0);
    Kill();

    EndedAgo(-600);
    Start();
    EXPECT_FALSE(UI()->IsOpen(WindowID::OfflineView));
    EXPECT_EQ(LoggedWarnings("clock was turned back"), 1);
    Kill();
    Start();
    EXPECT_EQ(LoggedWarnings("clock was turned back"), 1);
    EXPECT_TRUE(CommonDataCollection::Coins().IsZero());
    // A quit stamps the time for the next run, as ever.
    Quit();
    EXPECT_EQ(CommonDataCollection::OfflineTimestamp(), NOW);
}

}  // namespace
