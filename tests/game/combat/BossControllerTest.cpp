/*
 * Runs the leader through a headless fight world and checks how he deals with his flock, enemies,
 * home areas and dropped cash. A test builds him inactive with MakeBoss, changes his tuning, wakes
 * him with Activate, then steps the app between setting things up and reading states. The steps
 * matter because positions, enemies and areas are taken in while the app runs. Weapon tests feed
 * the ArmsDataManager singleton, and cash tests listen on the message bus for CashPickUp.
 */
#include "game/combat/BossController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/combat/EnterEventArea.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/data/ArmsDataManager.h"
#include "tests/game/combat/CombatFixture.h"

using namespace combattest;
using engine::Vector3;
using Runtime::AttackType;
using Runtime::BossState;

namespace {

// Running total and number of the CashPickUp messages heard. Its address doubles as the subscriber
// key, so a test gives the same object to Subscribe and Unsubscribe.
struct BigNumberSum {
    Modules::Patterns::BigNumber total;
    int count = 0;
};

class Boss : public CombatWorld {
protected:
    Runtime::EnterEventArea* MakeArea(const std::string& name, const Vector3& center, const Vector3& size,
                                      Runtime::HomeUIWindow action = Runtime::HomeUIWindow::PORTAL) {
        // The area goes on the building layer because that is the mask MakeBoss gives the leader
        // for areas. As a trigger the box can be walked into, and its action is set before the app
        // next steps.
        auto* go = MakeBox(name, center, size, kBuildingLayer);
        go->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
        auto* area = go->AddComponent<Runtime::EnterEventArea>();
        area->_OpenWindow = action;
        return area;
    }
    engine::GameObject* MakeBox(const std::string& name, const Vector3& center, const Vector3& size, int layer) {
        auto* go = engine::GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(center);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        return go;
    }
    // Jumps to the point instead of walking, then runs one step so the boss meets this position
    // before the next one. Two calls in a row give two separate frames, which the area test needs
    // to pass from one box to the other.
    void PutLeader(const Vector3& at) {
        leaderObject->transform()->SetPosition(at);
        app.Step();
    }
};

TEST_F(Boss, RingSlotsAroundAnEnemy) {
    auto* boss = MakeBoss({0, 0, -2});
    boss->_SurroundMax = 4;
    boss->_HomieAttackRange = 0.3f;
    Activate();
    auto* enemy = MakeEnemy(101, {1, 0, 1});
    std::vector<Runtime::HomieController*> members;
    // Six members for four slots: one of them is busy, so five are free and one must be left over.
    for (int i = 0; i < 6; ++i) members.push_back(AddMember({0.1f * static_cast<float>(i), 0, 0.3f}));
    auto* busy = MakeEnemy(102, {-1, 0, 1});
    members[1]->SetTarget(busy->transform());  // already sent elsewhere: keeps its enemy
    app.Step();

    boss->SurroundTarget(enemy->transform());
    app.RunFrames(2);  // the paths arrive in a later frame
    // Four slots at 0.3 lie a quarter turn apart round (1, 0, 1). Slot 0 is at x = 1 + 0.3, slot 1
    // at z = 1 + 0.3, slot 2 at x = 1 - 0.3 and slot 3 at z = 1 - 0.3.
    const Vector3 slots[] = {{1.3f, 0, 1}, {1, 0, 1.3f}, {0.7f, 0, 1}, {1, 0, 0.7f}};
    // Member indices in slot order. Member 1 is busy and uses up no slot, so member 2 gets slot 1
    // and member 4 gets slot 3.
    const int sent[] = {0, 2, 3, 4};
    for (int k = 0; k < 4; ++k) {
        Runtime::HomieController* m = members[static_cast<size_t>(sent[k])];
        EXPECT_EQ(m->TargetEnemy(), enemy->transform()) << "member " << sent[k];
        EXPECT_EQ(m->TargetSearchState(), Runtime::BoidState::MovingToCustom) << "member " << sent[k];
        ASSERT_FALSE(m->CurrentPath().waypoints.empty());
        // The last waypoint is the spot the member was sent to, so the slot can be checked without
        // waiting for him to walk there.
        const Vector3 end = m->CurrentPath().waypoints.back();
        EXPECT_NEAR(end.x, slots[k].x, 1e-4f) << "member " << sent[k];
        EXPECT_NEAR(end.z, slots[k].z, 1e-4f) << "member " << sent[k];
    }
    EXPECT_EQ(members[1]->TargetEnemy(), busy->transform());
    // The fifth free member stays with the flock.
    EXPECT_FALSE(members[5]->HasTarget());
    EXPECT_EQ(members[5]->State(), Runtime::BoidState::MovingWithCursor);
}

TEST_F(Boss, LaterMembersTakeTheNextSlotsRoundTheRing) {
    auto* boss = MakeBoss({0, 0, -2});
    boss->_SurroundMax = 4;
    boss->_HomieAttackRange = 0.3f;
    Activate();
    auto* enemy = MakeEnemy(101, {1, 0, 1});
    auto* first = AddMember({0, 0, 0.3f});
    auto* second = AddMember({0.1f, 0, 0.3f});
    app.Step();
    boss->SurroundTarget(enemy->transform());
    // Joins after two slots are handed out. The second SurroundTarget has to keep those two and go
    // on from the next slot, not start again at slot 0.
    auto* late = AddMember({0.2f, 0, 0.3f});
    app.Step();
    boss->SurroundTarget(enemy->transform());
    app.RunFrames(2);
    // Slots 0 and 1 are held; the late member takes slot 2, at (0.7, y, 1).
    ASSERT_FALSE(late->CurrentPath().waypoints.empty());
    // Half a turn from slot 0, hence 1 - 0.3 in x with z unchanged.
    const Vector3 end = late->CurrentPath().waypoints.back();
    EXPECT_NEAR(end.x, 0.7f, 1e-4f);
    EXPECT_NEAR(end.z, 1.0f, 1e-4f);
    EXPECT_EQ(first->TargetEnemy(), enemy->transform());
    EXPECT_EQ(second->TargetEnemy(), enemy->transform());
}

TEST_F(Boss, FallenMembersTakeNoSlot) {
    auto* boss = MakeBoss({0, 0, -2});
    Activate();
    auto* enemy = MakeEnemy(101, {1, 0, 1});
    auto* fallen = AddMember({0, 0, 0.3f});
    auto* standing = AddMember({0.1f, 0, 0.3f});
    // With no hit points he counts as fallen but is still in the flock, ahead of the standing
    // member, so he would be picked first if hit points were ignored.
    fallen->SetResidualHp(0);
    app.Step();
    boss->SurroundTarget(enemy->transform());
    EXPECT_FALSE(fallen->HasTarget());
    EXPECT_EQ(standing->TargetEnemy(), enemy->transform());
}

TEST_F(Boss, EngagesLiveEnemiesInRangeAndShowsCommandOnlyStandingStill) {
    auto* boss = MakeBoss({0, 0, 0});
    Activate();
    // About 0.28 away, well within the 0.45 of _AttackRange, so it is the missing hit points that
    // keep this one from being engaged.
    auto* dead = MakeEnemy(101, {0.2f, 0, 0.2f});
    dead->SetResidualHp(0);
    app.Step();
    EXPECT_EQ(boss->CurBossState(), BossState::Idle);
    EXPECT_FALSE(dead->BeingAttack());

    // 0.4 is inside the 0.45 range and 0.6 is outside. Both enemies share the id 102, so distance
    // is what tells them apart.
    auto* live = MakeEnemy(102, {0, 0, 0.4f});
    auto* far = MakeEnemy(102, {0, 0, 0.6f});
    AddMember({-0.1f, 0, 0});
    app.Step();
    EXPECT_EQ(boss->CurBossState(), BossState::Command);
    EXPECT_TRUE(live->BeingAttack());
    EXPECT_FALSE(far->BeingAttack());

    // Moving ends the command; a running leader near enemies stays Running.
    joystick->v = 1;
    app.RunFrames(3);
    EXPECT_EQ(boss->CurBossState(), BossState::Running);
    joystick->v = 0;
    app.RunFrames(2);
    EXPECT_EQ(boss->CurBossState(), BossState::Command);
}

TEST_F(Boss, OverlappingAreasFireNoNewEnterUntilTheLeaderLeavesThemAll) {
    // Starts at x = 2, clear of both areas, so the first step has nothing to enter.
    MakeBoss({2, 0, 0});
    Activate();
    // Along x, A covers -0.1 to 0.3 and B covers 0.2 to 0.6, so they share 0.2 to 0.3. The
    // leader's stops at 0, 0.25, 0.5 and 1 are in A, in both, in B and in neither.
    auto* a = MakeArea("AreaA", {0.1f, 0.05f, 0}, {0.4f, 0.1f, 0.4f});
    auto* b = MakeArea("AreaB", {0.4f, 0.05f, 0}, {0.4f, 0.1f, 0.4f});
    auto* boss = static_cast<Runtime::BossController*>(controller);
    app.Step();
    EXPECT_FALSE(boss->IsMenuOpened());

    PutLeader({0, 0, 0});
    EXPECT_TRUE(a->HasInvoke());
    EXPECT_EQ(boss->HomeArea(), a);
    PutLeader({0.25f, 0, 0});  // in both
    PutLeader({0.5f, 0, 0});   // in B only
    // He has left A but stands in B, so he has not yet been outside both. A therefore remains the
    // area entered, and B gets no enter of its own.
    EXPECT_TRUE(a->HasInvoke());
    EXPECT_FALSE(b->HasInvoke());
    EXPECT_EQ(boss->HomeArea(), a);

    PutLeader({1, 0, 0});  // outside both: the area entered is left
    EXPECT_FALSE(a->HasInvoke());
    EXPECT_FALSE(boss->IsMenuOpened());
    // The same point that did nothing before now enters B, because he has been outside both in
    // between.
    PutLeader({0.5f, 0, 0});
    EXPECT_TRUE(b->HasInvoke());
    EXPECT_FALSE(a->HasInvoke());
    EXPECT_EQ(boss->HomeArea(), b);
}

TEST_F(Boss, HandsMountedWeaponsOutInFlockOrder) {
    auto* boss = MakeBoss();
    Activate();
    app.Step();  // the flock's first activation hands out what is mounted: nothing yet
    auto& arms = Data::Manager::ArmsDataManager::Instance();
    // Five weapons for four members: the three of 10002 go out first, the fourth member gets a
    // 10003 and one weapon is left over.
    arms.MountArms(10002, 3);
    arms.MountArms(10003, 2);
    std::vector<Runtime::HomieController*> m;
    for (int i = 0; i < 4; ++i) m.push_back(AddMember({0.05f * static_cast<float>(i), 0, 0.3f}));
    app.Step();
    EXPECT_EQ(boss->GetNoWeaponCount(), 4);
    boss->EquipHomieWeapons();
    EXPECT_EQ(m[0]->CurAttackType(), AttackType::Knife);
    EXPECT_EQ(m[1]->CurAttackType(), AttackType::Knife);
    EXPECT_EQ(m[2]->CurAttackType(), AttackType::Knife);
    EXPECT_EQ(m[3]->CurAttackType(), AttackType::Gun);
    EXPECT_EQ(m[3]->WeaponId(), 10003);
    EXPECT_EQ(boss->GetNoWeaponCount(), 0);
}

TEST_F(Boss, WeaponsSkipFallenMembers) {
    auto* boss = MakeBoss();
    Activate();
    app.Step();
    // Two weapons for two standing members. If the fallen one, first in the flock, were armed, the
    // last would go without.
    Data::Manager::ArmsDataManager::Instance().MountArms(10001, 2);
    auto* a = AddMember({0, 0, 0.3f});
    auto* b = AddMember({0.05f, 0, 0.3f});
    auto* c = AddMember({0.1f, 0, 0.3f});
    a->SetResidualHp(0);
    app.Step();
    EXPECT_EQ(boss->GetNoWeaponCount(), 2);
    boss->EquipHomieWeapons();
    EXPECT_EQ(a->CurAttackType(), AttackType::Empty);
    EXPECT_EQ(b->CurAttackType(), AttackType::Punch);
    EXPECT_EQ(c->CurAttackType(), AttackType::Punch);
}

TEST_F(Boss, FlockHandsWeaponsOutOnItsFirstActivation) {
    // Mounted before Activate, since the hand-out under test happens during activation and
    // EquipHomieWeapons is not called here.
    Data::Manager::ArmsDataManager::Instance().MountArms(10001, 1);
    MakeBoss();
    // Two members and one weapon show both the order of the hand-out and that the second stays
    // empty-handed.
    flock->_BoidsNum = 2;
    Activate();
    app.Step();
    ASSERT_EQ(flock->AllBoids().size(), 2u);
    auto* first = dynamic_cast<Runtime::HomieController*>(flock->AllBoids()[0].get());
    auto* second = dynamic_cast<Runtime::HomieController*>(flock->AllBoids()[1].get());
    EXPECT_EQ(first->CurAttackType(), AttackType::Punch);
    EXPECT_EQ(second->CurAttackType(), AttackType::Empty);
}

TEST_F(Boss, FallenEnemyDropsItsCashOnceFiveSecondsLaterAndTheLeaderPicksItUp) {
    auto* boss = MakeBoss({0, 0, 0});
    Activate();
    // At 1.5 away the enemy is beyond the engagement range, and its cash lands out of reach of the
    // leader at the origin.
    auto* enemy = MakeEnemy(101, {0, 0, 1.5f});
    auto* collector = boss->CollectingEffectController();
    BigNumberSum sum;
    // Subscribed under the address of sum, the key that Unsubscribe is given at the end. The
    // lambda adds to sum by reference.
    Modules::Patterns::MessageBus::Instance().Subscribe<Messages::CashPickUp>(
        &sum, [&sum](const Messages::CashPickUp& m, const std::string&) {
            sum.total = sum.total + m.Amount;
            ++sum.count;
        });
    app.Step();
    enemy->SetResidualHp(0);
    app.Step();
    // This wait and the 0.1 s after it lie on either side of the five-second mark, counted from
    // the fall.
    app.RunFor(4.95f);
    EXPECT_TRUE(collector->_itemList.empty());
    app.RunFor(0.1f);
    EXPECT_FALSE(enemy->BodyShown());
    // Five pieces of 3 land one after another around the enemy's feet.
    app.RunFor(3);
    ASSERT_EQ(collector->_itemList.size(), 5u);
    for (auto& piece : collector->_itemList) {
        // 0.06 is the _DispersePara that MakeBoss gives the collector.
        EXPECT_NEAR(Vector3::Distance(piece->transform()->position(), enemy->transform()->position()), 0.06f, 0.005f);
        // The collector hangs under the leader, so pieces left under it would travel with him.
        EXPECT_EQ(piece->transform()->parent(), Runtime::SceneObjectManager::Instance()->DropMoneyParent());
    }
    EXPECT_FALSE(collector->JudgeIfAllStop());
    // Long enough for a second drop to show if the fallen enemy paid out again.
    app.RunFor(10);
    EXPECT_EQ(collector->_itemList.size(), 5u);  // once only

    // One step on top of a piece is enough to start its pick-up; the three seconds afterwards let
    // the pieces fly in.
    for (auto& piece : collector->_itemList) PutLeader(piece->transform()->position());
    app.RunFor(3);
    EXPECT_EQ(sum.count, 5);
    EXPECT_EQ(sum.total.CompareTo(Modules::Patterns::BigNumber(15.0, 0)), 0);
    EXPECT_TRUE(collector->JudgeIfAllStop());
    Modules::Patterns::MessageBus::Instance().Unsubscribe<Messages::CashPickUp>(&sum);
}

// Loot within the leader's reach flies to him as he stands still, all of it within a second;
// loot beyond the reach stays on the ground.
TEST_F(Boss, PicksUpEveryPieceWithinReachWithinASecondAndNoneBeyond) {
    // Waits two units away while the loot lands, so nothing is picked up before PutLeader brings
    // him to the origin.
    auto* boss = MakeBoss({0, 0, -2});
    boss->_PickUpReach = 0.08f;
    Activate();
    auto* collector = boss->CollectingEffectController();
    collector->_DispersePara = 0;  // each piece lands where it is dropped
    BigNumberSum sum;
    Modules::Patterns::MessageBus::Instance().Subscribe<Messages::CashPickUp>(
        &sum, [&sum](const Messages::CashPickUp& m, const std::string&) {
            sum.total = sum.total + m.Amount;
            ++sum.count;
        });
    // The farthest piece to be taken lies about 0.071 from the origin and the nearest to be left
    // lies 0.11 away. The reach of 0.08 falls between them, with room for the size of a bill.
    struct Case {
        Vector3 at;
        bool taken;
    };
    // Distances from the leader's axis: on him, beside him, at the edge of the pile, beyond.
    const std::vector<Case> cases = {
        {{0, 0, 0}, true},      {{0.03f, 0, 0}, true},  {{0, 0, -0.05f}, true}, {{-0.06f, 0, 0.02f}, true},
        {{0.05f, 0, 0.05f}, true}, {{0.11f, 0, 0}, false}, {{0, 0, 0.14f}, false}, {{-0.1f, 0, -0.1f}, false},
    };
    // Amounts run from 1 to 8 in case order. The pieces within reach carry 1 to 5, and no other
    // five of these amounts add up to 15, so count and total together show which pieces arrived.
    int amount = 1;
    engine::Transform* ground = Runtime::SceneObjectManager::Instance()->DropMoneyParent();
    for (const Case& c : cases)
        collector->CollectItemAtPositionAndSetParent(1, ground, c.at,
                                                     Modules::Patterns::BigNumber(static_cast<double>(amount++), 0));
    app.RunFor(4);
    ASSERT_EQ(collector->_itemList.size(), cases.size());
    PutLeader({0, 0, 0});
    app.RunFor(1);
    int expectCount = 0;
    double expectTotal = 0;
    // Counts on delivered pieces staying in _itemList, so that index i still belongs to case i.
    // Amount i + 1 repeats the numbering used when dropping.
    for (size_t i = 0; i < cases.size(); ++i) {
        if (!cases[i].taken) {
            EXPECT_TRUE(collector->_itemList[i]->IsRunning()) << "piece " << i << " beyond reach was taken";
            continue;
        }
        ++expectCount;
        expectTotal += static_cast<double>(i + 1);
        EXPECT_FALSE(collector->_itemList[i]->IsRunning()) << "piece " << i << " within reach not delivered";
    }
    EXPECT_EQ(sum.count, expectCount);
    EXPECT_EQ(sum.total.CompareTo(Modules::Patterns::BigNumber(expectTotal, 0)), 0);
    Modules::Patterns::MessageBus::Instance().Unsubscribe<Messages::CashPickUp>(&sum);
}

}  // namespace
