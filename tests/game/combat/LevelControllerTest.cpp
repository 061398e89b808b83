/*
 * Exercises how a level guides the boss from enemy to enemy and what happens when he walks into
 * the trigger areas of the portal, the buildings and the sale point. Tests build a level or an
 * area by hand, move the leader and step the app, then read the result from the UI manager, the
 * arms data or the message bus. Since entering and leaving drive most of these behaviours, the
 * leader's position before each step matters as much as the one after it.
 */
#include "game/combat/LevelController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/combat/AreaController.h"
#include "game/combat/EnterEventArea.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/data/ArmsDataManager.h"
#include "game/data/PlayerDataManager.h"
#include "game/economy/HomeMoneyReceiver.h"
#include "game/ui/WindowID.h"
#include "tests/game/combat/CombatFixture.h"

using namespace combattest;
using engine::Vector3;
using Modules::Patterns::BigNumber;
using Runtime::AttackType;
using Runtime::HomeUIWindow;

namespace {

// Adds builders for levels and trigger areas to the shared combat world, plus a way to walk the
// leader in and out of them.
class Level : public CombatWorld {
protected:
    // Each inner list becomes one area, and the order of both lists is the order in which guidance
    // goes through the enemies. An empty outer list gives a level with just a portal.
    Runtime::LevelController* MakeLevel(const std::vector<std::vector<Runtime::EnemyController*>>& areas) {
        auto* root = engine::GameObject::Create("Level");
        auto* level = root->AddComponent<Runtime::LevelController>();
        auto* portal = engine::GameObject::Create("Portal", root->transform());
        portal->transform()->SetPosition({0, 0, 5});
        level->_TransPortal = portal->transform();
        for (size_t i = 0; i < areas.size(); ++i) {
            auto* go = engine::GameObject::Create("Area" + std::to_string(i), root->transform());
            auto* area = go->AddComponent<Runtime::AreaController>();
            for (auto* e : areas[i]) area->_TransEnemys.push_back(e->transform());
            level->_AllArea.push_back(area);
        }
        // The level is registered as the current one so that code looking it up through the
        // manager, not through this pointer, finds it.
        Runtime::SceneObjectManager::Instance()->SetCurLevel(level);
        level->SetIsClear(false);
        return level;
    }
    // The box reaches 0.1 from the center along x and z. With a center height of 0.05 and a box
    // height of 0.1, it spans from the ground at 0 up to 0.1, so a leader standing at height 0
    // touches it.
    Runtime::EnterEventArea* MakeArea(HomeUIWindow action, const Vector3& center) {
        auto* go = engine::GameObject::Create("Area");
        go->SetLayer(kBuildingLayer);
        go->transform()->SetPosition(center);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize({0.2f, 0.1f, 0.2f});
        box->SetIsTrigger(true);
        auto* area = go->AddComponent<Runtime::EnterEventArea>();
        area->_OpenWindow = action;
        return area;
    }
    // Writes a bare window prefab whose file name and object name are both the id, which is enough
    // to observe opening and closing. It has to be written before the window is first opened.
    void Window(const std::string& id) { tables.WriteJson("Prefabs/Windows/" + id, R"({"name": ")" + id + R"("})"); }
    // Moving the transform alone does not show the effect of an entry or exit; the frame stepped
    // here lets the areas react before the test checks anything.
    void PutLeader(const Vector3& at) {
        leaderObject->transform()->SetPosition(at);
        app.Step();
    }
};

// Residual hit points of zero and below both count as fallen: the first enemy is set to 0 and the
// second to -1, and guidance passes over each. Once no enemy is left it falls back to the portal
// and the level reads as clear.
TEST_F(Level, GuidesToTheFirstLiveEnemyOfTheFirstAreaThatHasOne) {
    auto* a = MakeEnemy(101, {0, 0, 1});
    auto* b = MakeEnemy(101, {0, 0, 1.2f});
    auto* c = MakeEnemy(102, {0, 0, 2});
    auto* level = MakeLevel({{a, b}, {c}});
    a->SetResidualHp(0);
    EXPECT_EQ(level->GetNextGuidance(), b->transform());
    b->SetResidualHp(-1);
    EXPECT_EQ(level->GetNextGuidance(), c->transform());
    EXPECT_FALSE(level->IsClear());
    c->SetResidualHp(0);
    EXPECT_EQ(level->GetNextGuidance(), level->_TransPortal.get());
    EXPECT_TRUE(level->IsClear());
}

TEST_F(Level, ArrowMovesOnThroughTheAreasToThePortalAsEnemiesDrop) {
    auto* boss = MakeBoss({0, 0, 0});
    auto* arrow = engine::GameObject::Create("Arrow", leaderObject->transform());
    boss->_TransArrow = arrow->transform();
    Activate();
    // Equal offsets in x and z put this enemy at 45 degrees from the boss, so the x part of the
    // unit direction is the square root of 0.5, about 0.707.
    auto* first = MakeEnemy(101, {1, 0, 1});
    auto* second = MakeEnemy(101, {-1, 0, 2});
    auto* level = MakeLevel({{first}, {second}});
    // The level is made after Activate, so the boss is told to choose a target now that there are
    // enemies to point at.
    boss->SetArrowTarget();
    app.Step();
    EXPECT_EQ(boss->ArrowTarget(), first->transform());
    // The arrow looks at its target along the ground.
    EXPECT_NEAR(arrow->transform()->forward().x, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(arrow->transform()->forward().y, 0, 1e-5f);

    first->SetResidualHp(0);
    app.RunFor(4.9f);
    EXPECT_EQ(boss->ArrowTarget(), first->transform());  // until its cash drops
    // The two runs bracket the switch: at 4.9 seconds after the fall the arrow still holds, and at
    // 5.1 seconds it has moved on.
    app.RunFor(0.2f);
    EXPECT_EQ(boss->ArrowTarget(), second->transform());
    second->SetResidualHp(0);
    app.RunFor(5.1f);
    EXPECT_EQ(boss->ArrowTarget(), level->_TransPortal.get());
    EXPECT_TRUE(level->IsClear());
}

// The portal takes the boss on his first entry once the level is clear, even when he walked in
// while the last rival still stood, or before its cash dropped.
TEST_F(Level, PortalOpensOnlyOnceClearAndTakesTheBossStandingInIt) {
    Window("LevelCompleteView");
    auto* ui = MakeUIManager();
    MakeBoss({1, 0, 0});
    Activate();
    auto* enemy = MakeEnemy(101, {3, 0, 3});
    auto* level = MakeLevel({{enemy}});
    auto* portal = MakeArea(HomeUIWindow::PORTAL, {0, 0.05f, 0});
    app.Step();
    PutLeader({0, 0, 0});
    // The entry is recorded although the level is not clear, so this flag alone does not mean that
    // a window was opened.
    EXPECT_TRUE(portal->HasInvoke());
    EXPECT_FALSE(ui->IsWindowOpened(Runtime::WindowID::LevelCompleteView));

    enemy->SetResidualHp(0);  // fallen; its cash has not dropped yet
    // A shift of 0.02 stays well within the box's reach of 0.1, so the leader neither leaves nor
    // enters again. The window has to open from his staying inside.
    PutLeader({0.02f, 0, 0});  // still inside
    EXPECT_TRUE(level->IsClear());
    EXPECT_TRUE(ui->IsWindowOpened(Runtime::WindowID::LevelCompleteView));
    // The layer is checked as well, because a window opened on another layer would still count as
    // opened.
    EXPECT_EQ(ui->RecordedLayer(Runtime::WindowID::LevelCompleteView), Runtime::UILayer::OVERLAY);
    // Leaving the portal closes nothing.
    PutLeader({1, 0, 0});
    EXPECT_TRUE(ui->IsWindowOpened(Runtime::WindowID::LevelCompleteView));
}

TEST_F(Level, BuildingsOpenTheirWindowOnEnterAndCloseItOnLeave) {
    struct Case {
        HomeUIWindow action;
        const char* window;
    };
    const Case cases[] = {
        {HomeUIWindow::HIRE, Runtime::WindowID::HQBarView},
        {HomeUIWindow::PROPERTY, Runtime::WindowID::UpgradeView},
        {HomeUIWindow::WEAPON, Runtime::WindowID::HQArsenalView},
    };
    for (const Case& c : cases) Window(c.window);
    auto* ui = MakeUIManager();
    MakeBoss({1, 0, 0});
    Activate();
    // Areas from earlier cases stay in the world, so each one is placed 0.5 further along x. With
    // a reach of 0.1 they cannot overlap, and the leader touches just the one under test.
    float x = 0;
    for (const Case& c : cases) {
        MakeArea(c.action, {x, 0.05f, 2});
        PutLeader({x, 0, 2});
        EXPECT_TRUE(ui->IsWindowOpened(c.window)) << c.window;
        EXPECT_EQ(ui->RecordedLayer(c.window), Runtime::UILayer::OVERLAY) << c.window;
        // One unit back along z is far outside the box, whose near edge is at 1.9.
        PutLeader({x, 0, 1});
        EXPECT_FALSE(ui->IsWindowOpened(c.window)) << c.window;
        EXPECT_TRUE(ui->IsWindowLoaded(c.window)) << c.window;  // closed, kept for reuse
        x += 0.5f;
    }
}

// The need comes from the members without a weapon, and the stock is used from the highest weapon
// id down.
TEST_F(Level, ArsenalArmsUnarmedMembersLastWeaponRowFirst) {
    Window(Runtime::WindowID::HQArsenalView);
    MakeUIManager();
    MakeBoss({1, 0, 0});
    Activate();
    app.Step();
    std::vector<Runtime::HomieController*> m;
    for (int i = 0; i < 5; ++i) m.push_back(AddMember({1 + 0.05f * static_cast<float>(i), 0, 0.3f}));
    auto& arms = Data::Manager::ArmsDataManager::Instance();
    // Five members need five weapons. Both pistols go first, there are no knives, and three of the
    // four knuckles fill the rest, which leaves one in stock.
    arms.AddArms(10003, 2);
    arms.AddArms(10001, 4);
    MakeArea(HomeUIWindow::WEAPON, {0, 0.05f, 0});
    app.Step();
    PutLeader({0, 0, 0});
    EXPECT_EQ(arms.GetHomieArmsData(10003).Count, 2);
    EXPECT_EQ(arms.GetHomieArmsData(10001).Count, 3);
    EXPECT_EQ(arms.GetHomieArmsData(10002).Count, 0);
    EXPECT_EQ(arms.GetArmsData(10001).Count, 1);
    EXPECT_EQ(arms.GetArmsData(10003).Count, 0);
    // Handed out in the order of the carried collection: the pistols were mounted first.
    EXPECT_EQ(m[0]->CurAttackType(), AttackType::Gun);
    EXPECT_EQ(m[1]->CurAttackType(), AttackType::Gun);
    // The three members after the pistols are the ones served with knuckles, which fight with the
    // punch attack.
    for (int i = 2; i < 5; ++i) EXPECT_EQ(m[static_cast<size_t>(i)]->CurAttackType(), AttackType::Punch) << i;
}

// Calls the arming step directly with a given need, so no leader, area or member has to exist.
TEST_F(Level, ArmingStopsWhenTheNeedIsMetOrTheStockRunsOut) {
    auto& arms = Data::Manager::ArmsDataManager::Instance();
    // The array index is the offset from id 10001, so index 2 is the pistol row, which is used
    // first.
    struct Case {
        int need;
        int owned[3];  // 10001, 10002, 10003
        int mounted[3];
    };
    // A need of 2 takes just the two pistols and leaves the other rows untouched. A need of 4 with
    // one knife and two pistols mounts three and ends there, because the stock is gone. A need of
    // 0 mounts nothing.
    const Case cases[] = {
        {0, {5, 5, 5}, {0, 0, 0}},
        {2, {5, 5, 5}, {0, 0, 2}},
        {4, {0, 1, 2}, {0, 1, 2}},
        {9, {1, 1, 1}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        // Counts are saved between calls, so without the reset each case would start with the
        // weapons of the one before.
        ResetProgress();
        // An id with a count of zero is never added, which also checks that reading a missing
        // weapon gives zero.
        for (int k = 0; k < 3; ++k)
            if (c.owned[k] > 0) arms.AddArms(10001 + k, c.owned[k]);
        Runtime::EnterEventArea::ArmUnarmedMembers(c.need);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(arms.GetHomieArmsData(10001 + k).Count, c.mounted[k]) << "need " << c.need << " id " << 10001 + k;
            // Mounting moves weapons from the stock, so owned and mounted must still add up to the
            // starting count.
            EXPECT_EQ(arms.GetArmsData(10001 + k).Count, c.owned[k] - c.mounted[k]) << "need " << c.need;
        }
    }
}

// Adds a sale area wired to a piece controller and a receiver, and records the amount of each cash
// message published while a test runs.
class Sale : public Level {
protected:
    // The sale building: its collect controller pops arcing pieces at the player that fly to
    // its receiver.
    Runtime::EnterEventArea* MakeSale() {
        // The prefab text has to be in place before the load further down asks for it.
        tables.WriteJson("Prefabs/Test/SaleBill", R"({
            "name": "SaleBill",
            "components": [
                {"type": "MeshFilter", "primitive": "Cube"}, {"type": "MeshRenderer"},
                {"type": "BoxCollider", "size": [0.02, 0.006, 0.012]},
                {"type": "Collecting3DAnimation", "_AnimatinType": 1, "_MoveUpFactor": 0.3, "_ParabolaDuration": 0.4,
                 "_Mesh": {"ref": ""}}
            ]})");
        auto* area = MakeArea(HomeUIWindow::SALE, {0, 0.05f, 0});
        auto* building = engine::GameObject::Create("SaleBuilding");
        building->transform()->SetPosition({0.3f, 0.1f, 0.3f});
        receiver = building->AddComponent<Runtime::HomeMoneyReceiver>();
        auto* pop = engine::GameObject::Create("Pop", building->transform());
        auto* pieces = building->AddComponent<Runtime::Collecting3DEffectController>();
        pieces->_ItemReceiver = building->transform();
        pieces->_PopPosition = pop->transform();
        pieces->_ItemPrefab.prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Test/SaleBill");
        // The area reaches its pieces and its receiver through these two links, so entering it can
        // start the sale without any lookup.
        area->_Collecting3DEffectController = pieces;
        area->_Receiver = receiver;
        controllerOfSale = pieces;
        return area;
    }
    void SetUp() override {
        Level::SetUp();
        // The subscription is keyed by this fixture and its handler captures it, so it must be
        // removed before the fixture goes away.
        Modules::Patterns::MessageBus::Instance().Subscribe<Messages::CashPickUp>(
            this, [this](const Messages::CashPickUp& m, const std::string&) { pickUps.push_back(m.Amount); });
    }
    void TearDown() override {
        // Unsubscribing comes first so that no message sent during the base teardown reaches this
        // fixture.
        Modules::Patterns::MessageBus::Instance().Unsubscribe<Messages::CashPickUp>(this);
        Level::TearDown();
    }
    // Both pointers stay null until MakeSale runs and refer to components held by the building
    // object, not by the fixture.
    Runtime::HomeMoneyReceiver* receiver = nullptr;
    Runtime::Collecting3DEffectController* controllerOfSale = nullptr;
    std::vector<BigNumber> pickUps;
};

TEST_F(Sale, SellsTheCaseInTenTenths) {
    MakeBoss({1, 0, 0});
    Activate();
    auto* sale = MakeSale();
    // The case is filled before the leader walks in, since the amount is split on entry: 1000 over
    // ten pieces gives 100 each, negative because the money leaves the case.
    Data::Manager::PlayerDataManager::Instance().Case().SetAmount(BigNumber(1000.0, 0));
    app.Step();
    PutLeader({0, 0, 0});
    EXPECT_TRUE(sale->HasInvoke());
    EXPECT_EQ(receiver->delta.CompareTo(BigNumber(-100.0, 0)), 0);
    app.RunFor(0.5f);
    // Half a second is enough for all ten pieces to be out, and the two seconds that follow let
    // them land.
    EXPECT_EQ(controllerOfSale->_itemList.size(), 10u);
    app.RunFor(2);
    ASSERT_EQ(pickUps.size(), 10u);
    BigNumber total;
    for (const auto& a : pickUps) {
        EXPECT_EQ(a.CompareTo(BigNumber(-100.0, 0)), 0);
        total = total + a;
    }
    // The ten parts must add up to the full 1000, so splitting loses nothing.
    EXPECT_EQ(total.CompareTo(BigNumber(-1000.0, 0)), 0);
    EXPECT_TRUE(controllerOfSale->JudgeIfAllStop());
}

TEST_F(Sale, NothingToSellOrPiecesStillFlyingDoesNothingUntilTheLeaderComesBack) {
    MakeBoss({1, 0, 0});
    Activate();
    auto* sale = MakeSale();
    app.Step();
    PutLeader({0, 0, 0});  // an empty case
    EXPECT_TRUE(sale->HasInvoke());
    Data::Manager::PlayerDataManager::Instance().Case().SetAmount(BigNumber(50.0, 0));
    // Money arriving while the leader already stands inside starts no sale; that takes a fresh
    // entry.
    app.RunFor(0.5f);
    EXPECT_TRUE(controllerOfSale->_itemList.empty());
    PutLeader({1, 0, 0});
    PutLeader({0, 0, 0});
    EXPECT_EQ(controllerOfSale->_itemList.size(), 1u);  // the first piece is out; the rest follow frame by frame
    // In again while the pieces fly: nothing new.
    PutLeader({1, 0, 0});
    PutLeader({0, 0, 0});
    app.RunFor(2);
    // A second sale started during the flight would have raised this to twenty.
    EXPECT_EQ(pickUps.size(), 10u);
}

}  // namespace
