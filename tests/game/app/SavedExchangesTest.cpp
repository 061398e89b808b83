// The game is killed in the middle of an exchange (a purchase in a shop, the level claim) or
// just after a sale; the next start on the same data folder finds the coins and what they
// bought, the level and its reward, in agreement.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>

#include "game/combat/EnterEventArea.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/data/ArmsDataManager.h"
#include "game/data/UpgradeDataManager.h"
#include "game/economy/CashItemReceiver.h"
#include "game/economy/Collecting3DEffectController.h"
#include "game/screens/HQArmItem.h"
#include "game/screens/HQArsenalView.h"
#include "game/screens/HQBarView.h"
#include "game/screens/HomeView.h"
#include "game/screens/LevelCompleteView.h"
#include "game/screens/UpgradeItem.h"
#include "game/screens/UpgradeView.h"
#include "game/ui/WindowID.h"
#include "tests/support/GameWorld.h"

namespace {

using Data::DBCollection::CommonDataCollection;
using Data::Manager::ArmsDataManager;
using Data::Manager::PlayerDataManager;
using Data::Manager::UpgradeDataManager;
using Modules::Patterns::BigNumber;
using Runtime::WindowID;

class SavedExchangesTest : public testsupport::GameWorld {
protected:
    // The leader steps onto a building's area and stays there.
    void Enter(const std::string& building) {
        engine::Transform* area = InLevel("Headquarters/" + building + "/Area");
        ASSERT_NE(area, nullptr) << building;
        PlaceLeader(area->position());
        Step(3);
    }

    // Plays `exchange` in a child process on this data folder, which dies by SIGKILL the moment
    // the coins are written; then starts the game again here, past the loading window. The
    // child reports through its exit code when it never got that far.
    void KilledAtTheCoinWrite(const std::function<void()>& exchange) {
        Stop();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Start();
            RunPastLoading();
            Modules::Patterns::MessageBus::Instance().Subscribe<Messages::CurrencyChange>(
                this, [](const Messages::CurrencyChange&, const std::string&) { raise(SIGKILL); });
            exchange();
            _exit(3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child never wrote the coins (exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";
        Start();
        RunPastLoading();
    }

    static Runtime::UpgradeItem* BagRow() {
        auto* shop = UI()->GetOpenedWindowComponent<Runtime::UpgradeView>(WindowID::UpgradeView);
        if (shop == nullptr) return nullptr;
        for (Runtime::UpgradeItem* row : shop->ItemBinder()->Views)
            if (TextOf(row->_Name.get()) == "Cash Case") return row;
        return nullptr;
    }
    static Runtime::UpgradeItem* BarRow(int i) {
        auto* bar = UI()->GetOpenedWindowComponent<Runtime::HQBarView>(WindowID::HQBarView);
        return bar ? bar->Row(i) : nullptr;
    }
    static Runtime::HQArmItem* KnifeRow() {
        auto* arsenal = UI()->GetOpenedWindowComponent<Runtime::HQArsenalView>(WindowID::HQArsenalView);
        return arsenal && arsenal->ArmBinder()->Views.size() > 1 ? arsenal->ArmBinder()->Views[1] : nullptr;
    }
};

// A kill between paying and receiving undoes the whole purchase, in every shop.
TEST_F(SavedExchangesTest, APurchaseCutShortByAKillTakesNoCoins) {
    struct Case {
        const char* name;
        std::function<void()> buy;
        std::function<int()> bought;
    };
    const Case cases[] = {
        {"a general upgrade",
         [this] {
             Enter("UpgradeBuilding");
             if (BagRow()) Press(BagRow()->Button());
         },
         [] { return UpgradeDataManager::Instance().GetUpgradeData(UpgradeDataManager::BAG_CAPACITY_ID).Level; }},
        {"a bar level",
         [this] {
             Enter("BarBuilding");
             if (BarRow(0)) Press(BarRow(0)->Button());
         },
         [] { return std::get<0>(UpgradeDataManager::Instance().GetHQBarInfo()); }},
        {"a recruit",
         [this] {
             Enter("BarBuilding");
             if (BarRow(1)) Press(BarRow(1)->Button());
         },
         [] { return UpgradeDataManager::Instance().GetHQMemberInfo().first - 2; }},
        {"a pack of knives",
         [this] {
             Enter("ArsenalBuilding");
             if (KnifeRow()) Press(KnifeRow()->Button());
         },
         [] { return ArmsDataManager::Instance().GetArmsData(10002).Count; }},
    };
    RunPastLoading();
    CommonDataCollection::SetCoins(BigNumber(5000.0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KilledAtTheCoinWrite(c.buy);
        EXPECT_EQ(CommonDataCollection::Coins().ToString(), "5K");
        EXPECT_EQ(c.bought(), 0);
    }
    EXPECT_EQ(ActiveMembers(), 2);
}

// Killed while the claim writes the coins: the level has not advanced either, and the claim
// can be made again.
TEST_F(SavedExchangesTest, AClaimCutShortByAKillAdvancesNothing) {
    RunPastLoading();
    CommonDataCollection::SetCoins(BigNumber(5.0));
    auto claim = [this] {
        Level()->SetIsClear(true);
        PlaceLeader(InLevel("Portal")->position());
        Step(3);
        if (auto* done = UI()->GetOpenedWindowComponent<Runtime::LevelCompleteView>(WindowID::LevelCompleteView))
            Press(done->_BtnClaim.get());
    };
    KilledAtTheCoinWrite(claim);
    EXPECT_EQ(CommonDataCollection::GameLv(), 1);
    EXPECT_EQ(CommonDataCollection::Coins().ToString(), "5");
    EXPECT_EQ(ArmsDataManager::Instance().GetArmsData(10001).Count, 0);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->gameObject()->GetName(), "Level_1");

    claim();
    Step(2);
    Restart();
    RunPastLoading();
    EXPECT_EQ(CommonDataCollection::GameLv(), 2);
    EXPECT_EQ(CommonDataCollection::Coins().ToString(), "155");
    EXPECT_EQ(ArmsDataManager::Instance().GetArmsData(10001).Count, 2);
}

// The coins of a sale are saved when it starts: a restart that skips the quit path while the
// pieces are still flying keeps all of them. On the HUD they still count up as the pieces land.
TEST_F(SavedExchangesTest, ASaleKeepsItsCoinsThroughARestartWhileItsPiecesFly) {
    RunPastLoading();
    Modules::Patterns::MessageBus::Instance().Publish(Messages::CashPickUp{BigNumber(40.0)});
    RunFor(0.5f);
    ASSERT_EQ(PlayerDataManager::Instance().CashCaseAmount.ToString(), "40");
    Enter("SaleBuilding");
    auto* home = UI()->GetOpenedWindowComponent<Runtime::HomeView>(WindowID::HomeView);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(CommonDataCollection::Coins().ToString(), "40");
    EXPECT_EQ(TextOf(home->_CashNum.get()), "0") << "no piece has landed yet";
    // Once the pieces have landed the case still empties on the HUD; leaving and coming back
    // meanwhile sells nothing twice.
    auto* sale = InLevel("Headquarters/SaleBuilding/Area")->GetComponent<Runtime::EnterEventArea>();
    ASSERT_NE(sale, nullptr);
    for (int i = 0; i < 45 * 5 && !sale->_Collecting3DEffectController->JudgeIfAllStop(); ++i) Step();
    ASSERT_TRUE(sale->_Collecting3DEffectController->JudgeIfAllStop());
    EXPECT_FALSE(PlayerDataManager::Instance().CashCaseAmount.IsZero()) << "the case is still emptying";
    PlaceLeader({0, 0, 0.6f});
    Enter("SaleBuilding");
    EXPECT_EQ(CommonDataCollection::Coins().ToString(), "40");

    Restart();
    RunPastLoading();
    EXPECT_EQ(CommonDataCollection::Coins().ToString(), "40");
    EXPECT_TRUE(PlayerDataManager::Instance().CashCaseAmount.IsZero());
    home = UI()->GetOpenedWindowComponent<Runtime::HomeView>(WindowID::HomeView);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(TextOf(home->_CashNum.get()), "40");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
