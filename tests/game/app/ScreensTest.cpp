// The screens in the real game: the first scene, the shipped windows, levels and tables, a
// fresh data folder per test, buttons pressed and buildings entered as a player does.
#include <algorithm>
#include <string>

#include "engine/platform/Application.h"
#include "game/combat/LevelStart.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/data/ArmsDataManager.h"
#include "game/data/UpgradeDataManager.h"
#include "game/economy/CashItemReceiver.h"
#include "game/screens/GMView.h"
#include "game/screens/HQArmItem.h"
#include "game/screens/HQArsenalView.h"
#include "game/screens/HQBarView.h"
#include "game/screens/HomeView.h"
#include "game/screens/LevelCompleteView.h"
#include "game/screens/LoadingView.h"
#include "game/screens/UpgradeItem.h"
#include "game/screens/UpgradeView.h"
#include "game/screens/ViewUtils.h"
#include "game/ui/FloatingText.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/UILayer.h"
#include "game/ui/WindowID.h"
#include "tests/support/GameWorld.h"

namespace {

using Data::DBCollection::CommonDataCollection;
using Data::Manager::PlayerDataManager;
using Data::Manager::UpgradeDataManager;
using Modules::Patterns::BigNumber;
using Runtime::UILayer;
using Runtime::WindowID;

// Each test drives the running game and reads results back through the open windows and the data
// managers. The helpers fall into two kinds: readers, which fetch the current state on each call,
// and actions, which only set something in motion, so a test has to step frames before it checks
// the effect.
class ScreensTest : public testsupport::GameWorld {
protected:
    // Looks the window up afresh on each call, so it stays right after a restart. CaseText uses
    // the result without a null check, so call it only once the home screen is open, normally
    // after RunPastLoading.
    Runtime::HomeView* Home() const { return UI()->GetOpenedWindowComponent<Runtime::HomeView>(WindowID::HomeView); }
    std::string CaseText() const { return TextOf(Home()->_CashProgressNum.get()); }
    static std::string Coins() { return Runtime::ViewUtils::Notation(CommonDataCollection::Coins()); }
    static BigNumber CaseAmount() { return PlayerDataManager::Instance().CashCaseAmount; }
    // Only publishes the message. The case gains the amount in the frames that follow, so callers
    // step or run for a while before reading CaseAmount.
    static void PickUp(double amount) {
        Modules::Patterns::MessageBus::Instance().Publish(Messages::CashPickUp{BigNumber(amount)});
    }
    // Stores the total before publishing, so a listener that reads the coins on CurrencyChange
    // finds the new value.
    static void SetCoins(double coins) {
        CommonDataCollection::SetCoins(BigNumber(coins));
        Modules::Patterns::MessageBus::Instance().Publish(Messages::CurrencyChange{});
    }
    // The leader steps onto a building's area and stays there.
    void Enter(const std::string& building) {
        // A failed ASSERT leaves only this helper, not the calling test. If the area is missing
        // the leader does not move, and the test stops at its own check that the window is open.
        engine::Transform* area = InLevel("Headquarters/" + building + "/Area");
        ASSERT_NE(area, nullptr) << building;
        PlaceLeader(area->position());
        Step(3);
    }
};

// The second half uses values that differ from what a first start writes (level 3 against 1,
// player level 4 against 1, three members against two), so a later start that wrote the defaults
// again would show in each check.
TEST_F(ScreensTest, AFirstStartWritesTheNewPlayerOnceAndLaterStartsLeaveIt) {
    Step(2);
    EXPECT_FALSE(CommonDataCollection::IsNewUser());
    EXPECT_EQ(CommonDataCollection::GameLv(), 1);
    EXPECT_EQ(CommonDataCollection::PlayerLv(), 1);
    EXPECT_EQ(CommonDataCollection::InstallVersion().value_or(""), engine::Application::version());
    EXPECT_EQ(UpgradeDataManager::Instance().GetHQMemberInfo().first, 2);

    CommonDataCollection::SetGameLv(3);
    CommonDataCollection::SetPlayerLv(4);
    UpgradeDataManager::Instance().RecruitHQMembers(1);
    // A version other than the running one tells a kept value apart from one written again at the
    // restart.
    CommonDataCollection::SetInstallVersion(std::string("0.0.1"));
    Restart();
    RunPastLoading();
    EXPECT_EQ(CommonDataCollection::GameLv(), 3);
    EXPECT_EQ(CommonDataCollection::PlayerLv(), 4);
    EXPECT_EQ(CommonDataCollection::InstallVersion().value_or(""), "0.0.1");
    EXPECT_EQ(UpgradeDataManager::Instance().GetHQMemberInfo().first, 3);
    EXPECT_EQ(ActiveMembers(), 3);
    // The message part of an expectation is evaluated only when it fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The waits bracket two moments. Home must open between 0.15 and 0.25 seconds after the first
// frame, and the loading window must go between 1.85 and 2.0 seconds. Changing one wait shifts all
// the later ones, since they add up.
TEST_F(ScreensTest, HomeOpensUnderTheLoadingWindowWhichGoesAtTwoSeconds) {
    Step(1);
    EXPECT_TRUE(UI()->IsOpenAtLayer(WindowID::LoadingView, UILayer::UI_TOP));
    EXPECT_FALSE(UI()->IsWindowOpened(WindowID::HomeView));
    RunFor(0.15f);
    EXPECT_FALSE(UI()->IsWindowOpened(WindowID::HomeView));
    RunFor(0.1f);
    EXPECT_TRUE(UI()->IsOpenAtLayer(WindowID::HomeView, UILayer::OVERLAY));
    EXPECT_TRUE(UI()->IsWindowOpened(WindowID::LoadingView));
    ASSERT_NE(Level(), nullptr);
    EXPECT_FALSE(Level()->IsClear());
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(ActiveMembers(), 2);
    auto* loading = UI()->GetOpenedWindowComponent<Runtime::LoadingView>(WindowID::LoadingView);
    ASSERT_NE(loading, nullptr);
    RunFor(1.6f);
    EXPECT_TRUE(UI()->IsWindowOpened(WindowID::LoadingView));
    // About 1.85 seconds have passed, so the bar has to be nearly full but not yet complete while
    // the window is still up.
    EXPECT_GT(loading->_PB->FillAmount(), 0.9f);
    EXPECT_LT(loading->_PB->FillAmount(), 1.0f);
    RunFor(0.15f);
    EXPECT_FALSE(UI()->IsWindowLoaded(WindowID::LoadingView));
    EXPECT_TRUE(UI()->IsWindowOpened(WindowID::HomeView));
    EXPECT_EQ(CaseText(), "0/1.5K");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// With five rows the row is (level - 1) % 5 + 1: level 5 gives 5, level 6 gives 1, and level 12
// gives 11 % 5 + 1 = 2. The size is asserted first because the expected rows hold only for a table
// of five.
TEST_F(ScreensTest, LevelRowsRepeatAfterTheLastWhileTheLevelCounts) {
    ASSERT_EQ(Data::AutoCSV::AutoCsvReaderManager::Instance().LevelCSVAutoModelDic().size(), 5u);
    const std::pair<int, int> cases[] = {{1, 1}, {5, 5}, {6, 1}, {7, 2}, {12, 2}};
    for (const auto& [gameLv, row] : cases) {
        CommonDataCollection::SetGameLv(gameLv);
        EXPECT_EQ(Runtime::CurrentLevelConfig().id, row) << gameLv;
    }
    // A returning player on level 6 plays the first street again.
    CommonDataCollection::SetIsNewUser(false);
    CommonDataCollection::SetGameLv(6);
    // Both values must be set before the first frames run: a new player's first start writes level
    // 1, which would replace the 6.
    RunPastLoading();
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->gameObject()->GetName(), "Level_1");
    EXPECT_EQ(Home()->Config().id, 1);
}

TEST_F(ScreensTest, PickUpsAnimateNewestFirstAndFullPopsAtCapacity) {
    RunPastLoading();
    Runtime::HomeView* home = Home();
    ASSERT_NE(home, nullptr);
    // The case holds 1.5K at level 0.
    PickUp(300);
    // No frame runs between the three pick-ups, so they wait together and the order they are taken
    // in can be seen.
    PickUp(600);
    PickUp(450);
    Step(1);
    // The amount is credited when its animation starts, not when it ends: 450, the last one
    // published, is already in the case while the other two wait.
    EXPECT_EQ(CaseAmount(), BigNumber(450.0));
    EXPECT_TRUE(home->IsPickUpPlaying());
    EXPECT_EQ(home->QueuedPickUps(), 2);
    RunFor(0.33f);
    // The next newest follows, 450 + 600 = 1050, and then the oldest, 1050 + 300 = 1350.
    EXPECT_EQ(CaseAmount(), BigNumber(1050.0));
    RunFor(0.33f);
    EXPECT_DOUBLE_EQ(static_cast<double>(CaseAmount().ToDecimal()), 1350.0);
    RunFor(0.33f);
    EXPECT_FALSE(home->IsPickUpPlaying());
    EXPECT_EQ(CaseText(), "1.35K/1.5K");
    // 1350 is still below the 1500 the case holds, so no hint may have appeared.
    EXPECT_EQ(home->_FullHint->activeCount(), 0);
    // The speed follows the fill at the start of the last animation (1050 of 1500).
    EXPECT_NEAR(Leader()->MoveSpeed(), 0.15f - 0.05f * 0.7f, 1e-4f);

    // This takes the case past its capacity, 1350 + 600 = 1950, and the hint must show on the
    // first frame.
    PickUp(600);
    Step(1);
    EXPECT_EQ(home->_FullHint->activeCount(), 1);
    RunFor(0.4f);
    // The capacity limits what is shown, not what is stored: the case keeps all 1950 while the
    // text and the bar stop at 1.5K and full.
    EXPECT_DOUBLE_EQ(static_cast<double>(CaseAmount().ToDecimal()), 1950.0);
    EXPECT_EQ(CaseText(), "1.5K/1.5K");
    EXPECT_FLOAT_EQ(home->_CashProgress->FillAmount(), 1.0f);
    // 0.9 is 1350 / 1500, the fill before this pick-up, which gives a speed of 0.105. The
    // overfilled amount does not count yet.
    EXPECT_NEAR(Leader()->MoveSpeed(), 0.15f - 0.05f * 0.9f, 1e-4f);
}

TEST_F(ScreensTest, SellingAtTheSaleBuildingCreditsTheCaseToTheCoins) {
    RunPastLoading();
    PickUp(40);
    // Lets the pick-up finish, so the whole 40 is in the case before the sale begins.
    RunFor(0.5f);
    ASSERT_EQ(CaseAmount(), BigNumber(40.0));
    Enter("SaleBuilding");
    RunFor(4);
    EXPECT_EQ(Coins(), "40");
    EXPECT_TRUE(CaseAmount().IsZero()) << CaseAmount().ToString();
    EXPECT_EQ(CaseText(), "0/1.5K");
    EXPECT_EQ(TextOf(Home()->_CashNum.get()), "40");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ScreensTest, BuyingTheCashCaseRaisesTheCapacityOnTheHud) {
    RunPastLoading();
    // Exactly the price of the first upgrade, so the purchase has to leave zero and the next one,
    // at 4K, is out of reach.
    SetCoins(1500);
    // Some cash in the case shows that the upgrade changes only the second number on the HUD, from
    // 30/1.5K to 30/3.9K.
    PickUp(30);
    RunFor(0.5f);
    Enter("UpgradeBuilding");
    auto* shop = UI()->GetOpenedWindowComponent<Runtime::UpgradeView>(WindowID::UpgradeView);
    ASSERT_NE(shop, nullptr);
    const auto& rows = shop->ItemBinder()->Views;
    // The row is found by its shown name, so the order of the rows does not matter. The iterator
    // is used again after the purchase, which relies on the shop refreshing its rows in place and
    // not rebuilding the list.
    const auto bag = std::find_if(rows.begin(), rows.end(),
                                  [](Runtime::UpgradeItem* r) { return TextOf(r->_Name.get()) == "Cash Case"; });
    ASSERT_NE(bag, rows.end());
    EXPECT_EQ((*bag)->BtnState(), 1);
    EXPECT_EQ(TextOf((*bag)->_CostNum.get()), "1.5K");
    EXPECT_TRUE(Press((*bag)->Button()));
    Step(2);
    EXPECT_TRUE(CommonDataCollection::Coins().IsZero());
    EXPECT_EQ(UpgradeDataManager::Instance().GetUpgradeData(UpgradeDataManager::BAG_CAPACITY_ID).Level, 1);
    EXPECT_EQ(CaseText(), "30/3.9K");
    EXPECT_EQ(TextOf((*bag)->_CostNum.get()), "4K");
    // State 1 was the affordable button and 0 is the one that cannot buy. Press still returns true
    // in state 0, so its result says nothing about a purchase; the level checked afterwards does.
    EXPECT_EQ((*bag)->BtnState(), 0);
    // Without the coins a press changes nothing.
    EXPECT_TRUE(Press((*bag)->Button()));
    Step(2);
    EXPECT_EQ(UpgradeDataManager::Instance().GetUpgradeData(UpgradeDataManager::BAG_CAPACITY_ID).Level, 1);
    // Walking away closes the shop.
    PlaceLeader({0, 0, 0.6f});
    Step(3);
    EXPECT_FALSE(UI()->IsWindowOpened(WindowID::UpgradeView));
}

// The coins can be followed through the whole test: 1000 - 15 = 985, then eight recruits from 20
// to 55 cost 300 and leave 685, and the bar upgrade costs 20 and leaves 665.
TEST_F(ScreensTest, RecruitingAddsAMemberAtOnceUpToTheCapacity) {
    RunPastLoading();
    SetCoins(1000);
    Enter("BarBuilding");
    auto* bar = UI()->GetOpenedWindowComponent<Runtime::HQBarView>(WindowID::HQBarView);
    ASSERT_NE(bar, nullptr);
    Runtime::UpgradeItem* recruit = bar->Row(1);
    ASSERT_NE(recruit, nullptr);
    // Rows are taken by index here, so the name is checked to make sure the right one is pressed.
    EXPECT_EQ(TextOf(recruit->_Name.get()), "Recruit Gangsters");
    EXPECT_EQ(TextOf(bar->_MembersNum.get()), "2/11");
    EXPECT_EQ(TextOf(recruit->_CostNum.get()), "15");
    EXPECT_TRUE(Press(recruit->Button()));
    Step(1);
    EXPECT_EQ(UpgradeDataManager::Instance().GetHQMemberInfo().first, 3);
    EXPECT_EQ(ActiveMembers(), 3);
    EXPECT_EQ(Coins(), "985");
    EXPECT_EQ(TextOf(recruit->_CostNum.get()), "20");
    // Up to the Crew Size of 11: 20 + 25 + ... + 55 more.
    for (int members = 3; members < 11; ++members) {
        EXPECT_TRUE(Press(recruit->Button()));
        // A frame between presses lets each recruit take effect before the next, dearer one is
        // bought.
        Step(1);
    }
    EXPECT_EQ(ActiveMembers(), 11);
    EXPECT_EQ(TextOf(bar->_MembersNum.get()), "11/11");
    // With 685 coins left, the crew size is what disables the button, not the price.
    EXPECT_EQ(recruit->BtnState(), 0);
    EXPECT_TRUE(Press(recruit->Button()));
    Step(1);
    EXPECT_EQ(ActiveMembers(), 11);
    EXPECT_EQ(Coins(), "685");
    // The bar row raises the idle income.
    Runtime::UpgradeItem* barRow = bar->Row(0);
    EXPECT_EQ(TextOf(barRow->_Name.get()), "Bar Revenue");
    EXPECT_EQ(TextOf(bar->_BuildingRevenue.get()), "+60/Min");
    EXPECT_TRUE(Press(barRow->Button()));
    Step(1);
    EXPECT_EQ(TextOf(bar->_BuildingRevenue.get()), "+70/Min");
    EXPECT_EQ(Coins(), "665");
}

TEST_F(ScreensTest, TheSwapLeavesTheSmallerOfWeaponsAndMembersCarried) {
    RunPastLoading();
    SetCoins(3000);
    auto& arms = Data::Manager::ArmsDataManager::Instance();
    Enter("ArsenalBuilding");
    auto* arsenal = UI()->GetOpenedWindowComponent<Runtime::HQArsenalView>(WindowID::HQArsenalView);
    ASSERT_NE(arsenal, nullptr);
    const auto& rows = arsenal->ArmBinder()->Views;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(TextOf(rows[1]->_StorageNum.get()), "In Stock: 0");
    // Buying a pack of knives (10 at 140 each) stocks them; the gang gets them from the swap.
    EXPECT_TRUE(Press(rows[1]->Button()));
    EXPECT_TRUE(Press(rows[1]->Button()));
    Step(1);
    // Two packs cost 2 * 10 * 140 = 2800 of the 3000 coins.
    EXPECT_EQ(Coins(), "200");
    EXPECT_EQ(arms.GetArmsData(10002).Count, 20);
    EXPECT_EQ(TextOf(rows[1]->_StorageNum.get()), "In Stock: 20");
    EXPECT_TRUE(Press(arsenal->_BtnSwap.get()));
    Step(1);
    int carried = 0;
    // Adds up the counts of all the weapon records the gang holds, so the total does not depend on
    // how the swap spreads them.
    for (const auto& a : Data::DBCollection::HomieArmsDataCollection::Instance().GetAll()) carried += a.Count;
    EXPECT_EQ(carried, std::min(20, ActiveMembers()));
    // Weapons are moved, not copied: what the gang carries is missing from the stock. With two
    // members, 2 are carried and 18 stay.
    EXPECT_EQ(arms.GetArmsData(10002).Count, 20 - carried);
    EXPECT_EQ(TextOf(arsenal->_AtkNum.get()), "Damage +3");
    EXPECT_EQ(TextOf(arsenal->_RevNum.get()), "+2 / Loot");
}

TEST_F(ScreensTest, ClaimingTwiceRewardsOnceAndTheNextLevelStarts) {
    RunPastLoading();
    // A starting amount other than zero shows that the reward is added to the coins and does not
    // replace them: 5 + 150 = 155, where a second reward would give 305.
    SetCoins(5);
    // Marks the street as cleared without a fight, which has to happen before the leader reaches
    // the portal.
    Level()->SetIsClear(true);
    engine::Transform* portal = InLevel("Portal");
    ASSERT_NE(portal, nullptr);
    PlaceLeader(portal->position());
    Step(3);
    auto* done = UI()->GetOpenedWindowComponent<Runtime::LevelCompleteView>(WindowID::LevelCompleteView);
    ASSERT_NE(done, nullptr);
    RunFor(1.1f);
    EXPECT_EQ(TextOf(done->_LevelNum.get()), "LEVEL 1");
    EXPECT_EQ(TextOf(done->_CoinsNum.get()), "x150");
    EXPECT_EQ(TextOf(done->_WeaponNum.get()), "x2");
    ASSERT_TRUE(Press(done->_BtnClaim.get()));
    // One extra press comes in the same frame as the first and another a frame later, to cover
    // both timings. Their results are ignored because the button may already refuse them.
    Press(done->_BtnClaim.get());
    Step(1);
    Press(done->_BtnClaim.get());
    Step(1);
    EXPECT_EQ(CommonDataCollection::GameLv(), 2);
    EXPECT_EQ(Coins(), "155");
    EXPECT_EQ(Data::Manager::ArmsDataManager::Instance().GetArmsData(10001).Count, 2);
    // Level() is read again because the claim puts a new level in place of the one used above.
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->gameObject()->GetName(), "Level_2");
    EXPECT_FALSE(Level()->IsClear());
    RunFor(0.2f);
    const engine::Vector3 at = LeaderPosition();
    EXPECT_NEAR(at.x, 0, 1e-3f);
    EXPECT_NEAR(at.z, 0, 1e-3f);
    RunFor(3);
    EXPECT_FALSE(UI()->IsWindowOpened(WindowID::LevelCompleteView));
    EXPECT_EQ(TextOf(Home()->_CashNum.get()), "155");

    const auto lines = AnalyticsLines();
    // Asserted, not just expected, because the loop below indexes three lines. A claim counted
    // twice would also show here as extra lines.
    ASSERT_EQ(lines.size(), 3u);
    const std::string order[] = {"\"start\"", "\"complete\"", "\"start\""};
    // The quotes are part of the searched text, so level 1 cannot match a longer number that
    // starts with 1.
    const std::string level[] = {"\"1\"", "\"1\"", "\"2\""};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(lines[i].find(order[i]), std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find("\"progression02\":" + level[i]), std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find("\"Level\""), std::string::npos) << lines[i];
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ScreensTest, TheGmPanelSetsTheCoinsAndRefusesWhatIsNoNumber) {
    RunPastLoading();
    SetCoins(100);
    ASSERT_TRUE(Press(Home()->_BtnGM.get()));
    Step(2);
    auto* gm = UI()->GetOpenedWindowComponent<Runtime::GMView>(WindowID::GMView);
    ASSERT_NE(gm, nullptr);
    // The HUD shows the stored total, below zero too.
    const std::pair<std::string, std::string> cases[] = {
        {"1.5K", "1.5K"}, {"12", "12"}, {"lots", "12"}, {"", "12"}, {"-50", "-50"}, {"0", "0"}, {"12", "12"}};
    // The cases build on each other: the refused entries must leave the 12 set by the case before
    // them, so their order matters.
    for (const auto& [typed, coins] : cases) {
        gm->_InputCoins->text = typed;
        ASSERT_TRUE(Press(gm->_BtnCoins.get()));
        Step(1);
        EXPECT_EQ(CommonDataCollection::Coins().ToString(), BigNumber::Parse(coins).ToString()) << typed;
        EXPECT_EQ(TextOf(Home()->_CashNum.get()), coins) << typed;
        // An error is expected exactly when the typed text differs from the coins shown. Accepted
        // entries must therefore be written as the HUD shows them: adding 1500 with an expected
        // 1.5K would wrongly ask for an error.
        EXPECT_EQ(TextOf(gm->_Error.get()).empty(), typed == coins) << typed;
    }
    ASSERT_TRUE(Press(gm->_BtnClose.get()));
    Step(2);
    EXPECT_FALSE(UI()->IsWindowOpened(WindowID::GMView));
}

TEST_F(ScreensTest, BackToHeadquartersGathersTheGangAtTheStart) {
    RunPastLoading();
    // Starts away from the origin, so the checks below cannot pass without the button having moved
    // the leader.
    PlaceLeader({0.2f, 0, 1.0f});
    ASSERT_TRUE(Press(Home()->_BtnBackToHQ.get()));
    Step(2);
    const engine::Vector3 at = LeaderPosition();
    EXPECT_NEAR(at.x, 0, 1e-3f);
    EXPECT_NEAR(at.z, 0, 1e-3f);
    for (const auto& boid : Flock()->AllBoids()) {
        const engine::Vector3 p = boid->transform()->position();
        // Members stand around the leader, not on one point, so they only have to be within 0.4 of
        // the start on the ground plane.
        EXPECT_LT(std::hypot(p.x, p.z), 0.4f);
    }
}

// Everything earned is saved as it happens: a run ended without the quit path (a kill) and
// started again shows the same coins, level, upgrades, weapons and members.
TEST_F(ScreensTest, ProgressIsKeptAcrossARestartOnTheSameDataFolder) {
    RunPastLoading();
    SetCoins(500);
    // Raised directly through the manager, without the shop. Its effect after the restart is the
    // 3.9K capacity checked at the end.
    UpgradeDataManager::Instance().UpgradeGeneralItemLv(UpgradeDataManager::BAG_CAPACITY_ID);
    Enter("BarBuilding");
    auto* bar = UI()->GetOpenedWindowComponent<Runtime::HQBarView>(WindowID::HQBarView);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(Press(bar->Row(1)->Button()));
    Step(1);
    Level()->SetIsClear(true);
    // Out of the bar's area first: standing in one area, the leader enters no other.
    PlaceLeader({0, 0, 0.6f});
    PlaceLeader(InLevel("Portal")->position());
    Step(3);
    auto* done = UI()->GetOpenedWindowComponent<Runtime::LevelCompleteView>(WindowID::LevelCompleteView);
    ASSERT_NE(done, nullptr);
    ASSERT_TRUE(Press(done->_BtnClaim.get()));
    Step(5);
    // Taken from the running game after the recruit and the reward, so the comparison does not
    // depend on working out their amounts.
    const std::string coins = CommonDataCollection::Coins().ToString();

    Restart();
    RunPastLoading();
    EXPECT_EQ(CommonDataCollection::GameLv(), 2);
    EXPECT_EQ(CommonDataCollection::Coins().ToString(), coins);
    EXPECT_EQ(UpgradeDataManager::Instance().GetUpgradeData(UpgradeDataManager::BAG_CAPACITY_ID).Level, 1);
    EXPECT_EQ(Data::Manager::ArmsDataManager::Instance().GetArmsData(10001).Count, 2);
    // The two members of a first start plus the one recruited at the bar.
    EXPECT_EQ(ActiveMembers(), 3);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->gameObject()->GetName(), "Level_2");
    EXPECT_EQ(CaseText(), "0/3.9K");
    // The HUD shortens large totals (1500 reads 1.5K), so this comparison relies on the total
    // being small enough for both forms to agree.
    EXPECT_EQ(TextOf(Home()->_CashNum.get()), coins);
}

}  // namespace
