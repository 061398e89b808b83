// What the HUD tells a player in the real game: the objective line, the marker over the next
// target, the hint and the way home for a crew that is gone, and why a button cannot be used.
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/combat/AreaController.h"
#include "game/combat/EnemyController.h"
#include "game/combat/EnterEventArea.h"
#include "game/combat/FightOdds.h"
#include "game/combat/HomieController.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/UpgradeDataManager.h"
#include "game/screens/FightHud.h"
#include "game/screens/GuideHud.h"
#include "game/screens/HQBarView.h"
#include "game/screens/HomeView.h"
#include "game/screens/UpgradeItem.h"
#include "game/ui/Toast.h"
#include "game/ui/WindowID.h"
#include "tests/support/GameWorld.h"

namespace {

using Data::DBCollection::CommonDataCollection;
using Data::Manager::UpgradeDataManager;
using Modules::Patterns::BigNumber;
using Runtime::GuideHud;
using Runtime::WindowID;

class GuidanceTest : public testsupport::GameWorld {
protected:
    GuideHud* Guide() const {
        auto* home = UI()->GetOpenedWindowComponent<Runtime::HomeView>(WindowID::HomeView);
        return home != nullptr ? home->GetComponent<GuideHud>() : nullptr;
    }
    std::string Objective() const { return TextOf(Guide()->_Objective.get()); }
    std::string CrewHint() const {
        return Guide()->_CrewHint->alpha > 0 ? TextOf(Guide()->_CrewHintText.get()) : std::string();
    }
    static std::vector<Runtime::EnemyController*> Rivals() {
        std::vector<Runtime::EnemyController*> out;
        for (const auto& area : Level()->_AllArea)
            for (const auto& t : area->_TransEnemys)
                out.push_back(t->gameObject()->GetComponent<Runtime::EnemyController>());
        return out;
    }
    static void SetCoins(double coins) {
        CommonDataCollection::SetCoins(BigNumber(coins));
        Modules::Patterns::MessageBus::Instance().Publish(Messages::CurrencyChange{});
    }
    void Enter(const std::string& building) {
        engine::Transform* area = InLevel("Headquarters/" + building + "/Area");
        ASSERT_NE(area, nullptr) << building;
        PlaceLeader(area->position());
        Step(3);
    }
    static std::string ToastText() {
        engine::GameObject* window = UI()->GetOpenedWindow(WindowID::Toast);
        auto* toast = window ? window->GetComponentInChildren<Runtime::Toast>() : nullptr;
        return toast ? TextOf(toast->_Content.get()) : std::string("<no toast>");
    }
};

TEST_F(GuidanceTest, TheObjectiveCountsTheRivalsLeftThenSendsTheBossToTheExit) {
    RunPastLoading();
    const auto rivals = Rivals();
    ASSERT_EQ(rivals.size(), 4u);
    EXPECT_EQ(Objective(), "Rivals left: 4");
    EXPECT_EQ(Leader()->ArrowTarget(), rivals[0]->transform());
    EXPECT_TRUE(Guide()->_Marker->gameObject()->activeSelf());
    rivals[0]->SetResidualHp(0);
    Step(2);
    // The count drops as the rival falls, before its cash does.
    EXPECT_EQ(Objective(), "Rivals left: 3");
    for (size_t i = 1; i < rivals.size(); ++i) rivals[i]->SetResidualHp(0);
    Step(2);
    EXPECT_EQ(Objective(), "Go to the exit");
    RunFor(5.5f);
    EXPECT_EQ(Leader()->ArrowTarget(), InLevel("Portal"));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The marker stays inside the screen below the HUD's band, points at a target out of view from
// the edge, and keeps clear of the boss.
TEST_F(GuidanceTest, TheMarkerKeepsOffTheHudAndTheBoss) {
    RunPastLoading();
    GuideHud* g = Guide();
    const engine::Vector2 screen(540, 960);
    const float top = 960 - g->_TopInset, edge = g->_EdgeInset, middle = (edge + top) / 2;
    const engine::Vector3 bossFar(270, 100, 1);
    struct Case {
        engine::Vector3 target, boss;
        float x, y, angle;
    };
    const Case cases[] = {
        {{300, 500, 1}, bossFar, 300, 500, 0},            // in view: over the target, pointing down
        {{270, 2000, 1}, bossFar, 270, top, 180},         // up the street, above the HUD: at the band, pointing up
        {{-400, middle, 1}, bossFar, edge, middle, 270},  // far left: at the left margin, pointing left
        {{270, 300, 1}, {270, 300, 1}, 270, 300 + g->_BossClearance, 0},  // on the boss: above him
    };
    for (const Case& c : cases) {
        const GuideHud::Placement p = g->Place(c.target, c.boss, screen, 1);
        EXPECT_NEAR(p.at.x, c.x, 0.5f) << c.target.x << "," << c.target.y;
        EXPECT_NEAR(p.at.y, c.y, 0.5f) << c.target.x << "," << c.target.y;
        EXPECT_NEAR(std::fmod(p.angle + 360, 360.0f), c.angle, 0.5f) << c.target.x << "," << c.target.y;
        EXPECT_LE(p.at.y, top);
        EXPECT_GE(engine::Vector2::Distance(p.at, engine::Vector2(c.boss.x, c.boss.y)), g->_BossClearance - 0.5f);
    }
}

// A crew that is gone gets a hint and the way home; with no coins and nothing to sell the next
// recruit is free, so the game always goes on.
TEST_F(GuidanceTest, ALostCrewIsSentHomeAndGetsAFreeRecruit) {
    RunPastLoading();
    EXPECT_EQ(CrewHint(), "");
    SetCoins(0);
    for (const auto& boid : Flock()->AllBoids())
        if (auto* m = dynamic_cast<Runtime::HomieController*>(boid.get())) m->SetResidualHp(0);
    RunFor(5.5f);
    ASSERT_EQ(ActiveMembers(), 0);
    EXPECT_EQ(UpgradeDataManager::Instance().GetHQMemberInfo().first, 0);
    EXPECT_EQ(CrewHint(), GuideHud::CREW_LOST_FREE_HINT);
    EXPECT_EQ(Leader()->ArrowTarget(), InLevel("Headquarters/BarBuilding/Area"));

    Enter("BarBuilding");
    auto* bar = UI()->GetOpenedWindowComponent<Runtime::HQBarView>(WindowID::HQBarView);
    ASSERT_NE(bar, nullptr);
    Runtime::UpgradeItem* recruit = bar->Row(1);
    EXPECT_EQ(TextOf(recruit->_CostNum.get()), "FREE");
    EXPECT_EQ(recruit->BtnState(), 1);
    ASSERT_TRUE(Press(recruit->Button()));
    Step(2);
    EXPECT_EQ(ActiveMembers(), 1);
    EXPECT_TRUE(CommonDataCollection::Coins().IsZero());
    // One member again: the next one costs coins, the hint goes and the arrow leads on.
    EXPECT_NE(TextOf(recruit->_CostNum.get()), "FREE");
    EXPECT_EQ(CrewHint(), "");
    EXPECT_EQ(Leader()->ArrowTarget(), Rivals()[0]->transform());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GuidanceTest, ALostCrewWithCoinsIsToldToRecruit) {
    RunPastLoading();
    SetCoins(100);
    for (const auto& boid : Flock()->AllBoids())
        if (auto* m = dynamic_cast<Runtime::HomieController*>(boid.get())) m->SetResidualHp(0);
    RunFor(5.5f);
    EXPECT_EQ(CrewHint(), GuideHud::CREW_LOST_HINT);
    Enter("BarBuilding");
    auto* bar = UI()->GetOpenedWindowComponent<Runtime::HQBarView>(WindowID::HQBarView);
    EXPECT_EQ(TextOf(bar->Row(1)->_CostNum.get()), "5");
}

// The odds from the fight formula: each side's hit points times its damage per second (a blow
// per loop of the attack clip: 0.5 s for fists).
TEST_F(GuidanceTest, TheCrewsOddsComeFromTheFightFormula) {
    RunPastLoading();
    Runtime::AreaController* first = Runtime::FightOdds::NextFight(Level());
    ASSERT_EQ(first, Level()->_AllArea[0].get());
    auto* thug = Rivals()[0];
    const auto& formula = Data::Manager::PlayerDataManager::Instance();
    const Runtime::FightSide crew = Runtime::FightOdds::Crew(Flock(), thug->EnemyID());
    const auto& upgrades = UpgradeDataManager::Instance();
    const int members = ActiveMembers();
    ASSERT_GT(members, 0);
    EXPECT_DOUBLE_EQ(crew.hitPoints, members * upgrades.GetGangsterHP());
    EXPECT_DOUBLE_EQ(crew.damagePerSecond, members * upgrades.GetGangsterAtk() / 0.5);
    const Runtime::FightSide rivals = Runtime::FightOdds::Rivals(first);
    double points = 0, perSecond = 0;  // the first area's rivals, all with fists (a blow per 0.5 s)
    for (const auto& t : first->_TransEnemys) {
        auto* rival = t->gameObject()->GetComponent<Runtime::EnemyController>();
        points += static_cast<int>(rival->ResidualHp());
        perSecond += -formula.GetFightResult(-1, rival->EnemyID(), 0, 0).first / 0.5;
    }
    EXPECT_DOUBLE_EQ(rivals.hitPoints, points);
    EXPECT_DOUBLE_EQ(rivals.damagePerSecond, perSecond);
    // The fresh crew beats the first rivals.
    EXPECT_FALSE(Runtime::FightOdds::Outmatched(crew, rivals));

    struct Case {
        Runtime::FightSide crew, rivals;
        bool outmatched;
    };
    const Case cases[] = {
        {{100, 10}, {50, 10}, false},  // more points, the same blows
        {{100, 10}, {100, 10}, true},  // an even fight is not one to walk into
        {{40, 30}, {100, 10}, false},  // fewer points but hard blows
        {{0, 0}, {10, 1}, true},       // no crew at all
        {{10, 1}, {0, 0}, false},      // nobody left to fight
        {{10, 1}, {500, 0}, false},    // rivals that never strike
    };
    for (const Case& c : cases)
        EXPECT_EQ(Runtime::FightOdds::Outmatched(c.crew, c.rivals), c.outmatched)
            << c.crew.hitPoints << "x" << c.crew.damagePerSecond << " vs " << c.rivals.hitPoints << "x"
            << c.rivals.damagePerSecond;
}

// A crew too weak for the next fight is told to recruit and sent to the bar (or to the sale
// first when the case makes up the coins), only when it can (room in the crew and the means),
// and only until the boss has been there.
TEST_F(GuidanceTest, AWeakCrewIsSentToRecruitUntilItHasBeenToTheBar) {
    RunPastLoading();
    const auto rivals = Rivals();
    engine::Transform* bar = InLevel("Headquarters/BarBuilding/Area");
    EXPECT_FALSE(Leader()->Outmatched());
    SetCoins(0);
    rivals[0]->SetResidualHp(5000);
    RunFor(0.5f);
    // Too weak, but nothing to recruit with: the fight stays the way on.
    EXPECT_TRUE(Leader()->Outmatched());
    EXPECT_EQ(CrewHint(), "");
    EXPECT_EQ(Leader()->ArrowTarget(), rivals[0]->transform());

    // Short of coins, with the rest in the case: sell first, then recruit.
    const BigNumber price = UpgradeDataManager::Instance().GetHQMemberInfo().second;
    Data::Manager::PlayerDataManager::Instance().Case().SetAmount(price - BigNumber(1.0));
    SetCoins(1);
    RunFor(0.5f);
    EXPECT_EQ(CrewHint(), GuideHud::CREW_WEAK_SELL_HINT);
    EXPECT_EQ(Leader()->ArrowTarget(), InLevel("Headquarters/SaleBuilding/Area"));
    Enter("SaleBuilding");
    PlaceLeader({0, 0, 0.3f});
    RunFor(3);  // the sale's pieces land
    EXPECT_TRUE(CommonDataCollection::Coins() == price) << CommonDataCollection::Coins().ToString();
    EXPECT_EQ(CrewHint(), GuideHud::CREW_WEAK_HINT);
    EXPECT_EQ(Leader()->ArrowTarget(), bar);

    // In the bar (and out again) the advice has been taken: the arrow leads on to the fight.
    Enter("BarBuilding");
    UI()->CloseWindow(WindowID::HQBarView);
    PlaceLeader({0, 0, 0.3f});
    RunFor(0.5f);
    EXPECT_TRUE(Leader()->Outmatched());
    EXPECT_EQ(CrewHint(), "");
    EXPECT_EQ(Leader()->ArrowTarget(), rivals[0]->transform());

    // Weak again after a turn for the better: sent again.
    rivals[0]->SetResidualHp(1);
    RunFor(0.5f);
    EXPECT_FALSE(Leader()->Outmatched());
    rivals[0]->SetResidualHp(5000);
    RunFor(0.5f);
    EXPECT_EQ(Leader()->ArrowTarget(), bar);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A hurt rival's bar is one of the world's marks: the HUD's panels and hints are drawn over it.
TEST_F(GuidanceTest, RivalBarsStayUnderTheHudPanels) {
    RunPastLoading();
    auto* home = UI()->GetOpenedWindowComponent<Runtime::HomeView>(WindowID::HomeView);
    auto* fight = home->GetComponent<Runtime::FightHud>();
    auto* rival = Rivals()[0];
    rival->SetResidualHp(rival->Hp() - 1);
    PlaceLeader(rival->transform()->position() + engine::Vector3(0, 0, -0.6f));
    Step(3);
    ASSERT_GT(fight->ShownBars(), 0);
    const int coins = home->transform()->Find("Coins")->GetSiblingIndex();
    const int hint = Guide()->_CrewHint->transform()->GetSiblingIndex();
    ASSERT_LT(coins, hint);
    for (const auto& bar : fight->Bars()) EXPECT_LT(bar->GetSiblingIndex(), coins);
}

// A button that cannot be used says why: on its caption, and in a toast when pressed.
TEST_F(GuidanceTest, DisabledButtonsSayWhy) {
    RunPastLoading();
    SetCoins(1000);
    Enter("BarBuilding");
    auto* bar = UI()->GetOpenedWindowComponent<Runtime::HQBarView>(WindowID::HQBarView);
    Runtime::UpgradeItem* recruit = bar->Row(1);
    for (int members = 2; members < 11; ++members) {
        ASSERT_TRUE(Press(recruit->Button()));
        Step(1);
    }
    ASSERT_EQ(recruit->BtnState(), 0);  // 11 of 11
    EXPECT_EQ(TextOf(recruit->_Hint.get()), "CREW FULL");
    ASSERT_TRUE(Press(recruit->Button()));
    Step(2);
    EXPECT_EQ(ToastText(), "Crew full: upgrade Crew Size");

    SetCoins(0);
    bar->UpdateContent();
    EXPECT_EQ(TextOf(bar->Row(0)->_Hint.get()), "NEED COINS");
    PlaceLeader({0, 0, 0.6f});
    Step(2);
    // Selling an empty case says so.
    Enter("SaleBuilding");
    RunFor(3.5f);  // the earlier toast ends first; the newest is shown next
    EXPECT_EQ(ToastText(), Runtime::EnterEventArea::EMPTY_CASE);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace

namespace {

// Every text of the shipped windows and items is at least 20 units high: at 540 px wide its
// capitals stand 14 px or more, which reads on a phone.
TEST(ShippedTexts, NoneIsTooSmallToRead) {
    const std::filesystem::path root =
        std::filesystem::path(STREETCREW_SOURCE_DIR) / "assets" / "Resources" / "Prefabs";
    int checked = 0;
    std::function<void(const nlohmann::json&, const std::string&, const std::string&)> walk =
        [&](const nlohmann::json& j, const std::string& file, const std::string& at) {
            if (j.is_object()) {
                if (j.contains("type") && j["type"] == "Text") {
                    ++checked;
                    EXPECT_GE(j.value("fontSize", 32), 20) << file << at;
                }
                for (auto it = j.begin(); it != j.end(); ++it) walk(it.value(), file, at + "/" + it.key());
            } else if (j.is_array()) {
                for (size_t i = 0; i < j.size(); ++i) walk(j[i], file, at + "/" + std::to_string(i));
            }
        };
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        walk(nlohmann::json::parse(in), entry.path().lexically_relative(root).string(), "");
    }
    EXPECT_GT(checked, 50);
}

}  // namespace
