/*
 * Checks a gang member's fight from taking a target to landing blows, and its death, reuse from
 * the pool, weapons and colours. Some tests step the app so that the attack clip triggers the
 * blow; others call CalcFight directly to test the damage alone. The gang's attack and hit points
 * come from the upgrade table and weapon attack from the arms table, while member and weapon
 * counts are saved data that a death reduces. MakeLeader and Activate come before AddMember
 * throughout.
 */
#include "game/combat/HomieController.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "engine/core/Time.h"
#include "game/data/ArmsDataManager.h"
#include "tests/game/combat/CombatFixture.h"

using namespace combattest;
using engine::Vector3;
using Runtime::AttackType;
using Runtime::HomieState;

namespace {

class Homie : public CombatWorld {};

TEST_F(Homie, BlowLandsOnlyAtTheAttackClipsHitFrame) {
    MakeLeader();
    Activate();
    auto* enemy = MakeEnemy(101, {0, 0, 1}, false);
    // 0.06 from the enemy, inside the member's reach of 0.09, so one step is enough to start the
    // attack.
    auto* member = AddMember({0, 0, 0.94f});
    member->SetTarget(enemy->transform());
    app.Step();
    ASSERT_EQ(member->CurHomieState(), HomieState::Attack);
    engine::Animator* anim = AnimatorOf(member);
    EXPECT_TRUE(anim->GetBool("Punch"));
    EXPECT_EQ(anim->currentClip(), "Punch");

    // The blow lands in the frame whose clip window crosses 0.3 s, and not before.
    const float dt = app.frameStep();
    int landed = 0;
    // 60 frames bound the search if no blow lands; otherwise it ends at the second one, which
    // shows that the blow repeats with the clip.
    for (int frame = 0; frame < 60 && landed < 2; ++frame) {
        // Clip time and hit points are read before the step, because the blow belongs to the
        // window from this time to one frame later.
        const float before = anim->clipTime();
        const float hp = enemy->ResidualHp();
        app.Step();
        if (enemy->ResidualHp() == hp) continue;
        ++landed;
        EXPECT_LT(before, 0.3f) << "blow " << landed;
        // The small allowance takes up float rounding when a frame ends right at 0.3 s.
        EXPECT_GE(before + dt, 0.3f - 1e-5f) << "blow " << landed;
        EXPECT_FLOAT_EQ(enemy->ResidualHp(), hp - 2);  // gang attack 2, no weapon
    }
    EXPECT_EQ(landed, 2);
    // Two blows of 2 from 10 hit points leave 6.
    EXPECT_FLOAT_EQ(enemy->ResidualHp(), 6);
    // The member itself takes nothing from its own blows.
    EXPECT_FLOAT_EQ(member->ResidualHp(), 12);
}

TEST_F(Homie, FightFormulaTruncatesAndCountsOnlyWeaponRows) {
    // This replaces the whole table and raises the base attack from 2 to 4, so the gang's share
    // differs from the default.
    tables.Write("CSV/general_upgrade",
                 "id,name,icon,bonus_type,bonus_base,bonus_multi,cost_base,cost_multi\n-\n"
                 "1005,Attack,A#d,1,4,1,20,15\n"
                 "1006,Health,A#e,1,12,3,20,15\n");
    MakeLeader();
    Activate();
    auto* enemy = MakeEnemy(102, {0, 0, 1});
    auto* member = AddMember({0, 0, 0.95f});
    struct Case {
        int itemId;
        float enemyLeft;
    };
    const Case cases[] = {
        {10002, 18},  // 25 - (4 + 3)
        {10001, 20},  // 25 - (4 + 1)
        {10004, 21},  // not a weapon row: the gang attack alone
        {-1, 21},
    };
    for (const Case& c : cases) {
        // -1 marks the case without any item and goes through the overload that takes an
        // AttackType.
        if (c.itemId != -1)
            member->SetAttackType(c.itemId);
        else
            member->SetAttackType(AttackType::Empty);
        member->SetResidualHp(10.7f);
        // The fraction makes the truncation visible: 25.2 becomes 25, and 25 - 7 = 18, where plain
        // subtraction would leave 18.2. Both values are set again for each case, so damage does
        // not add up.
        enemy->SetResidualHp(25.2f);
        member->SetTarget(enemy->transform());
        member->CalcFight();
        EXPECT_FLOAT_EQ(enemy->ResidualHp(), c.enemyLeft) << c.itemId;
        // The attacker's own 10.7 keeps its fraction, so the truncation applies to the struck
        // enemy alone.
        EXPECT_FLOAT_EQ(member->ResidualHp(), 10.7f) << c.itemId;
        EXPECT_TRUE(member->HasTarget()) << c.itemId;
    }
}

TEST_F(Homie, KillingBlowReleasesTheTargetAndRejoinsTheFlock) {
    MakeLeader();
    Activate();
    auto* enemy = MakeEnemy(101, {0, 0, 1});
    auto* first = AddMember({0, 0, 0.95f});
    auto* second = AddMember({0.05f, 0, 1});
    first->SetTarget(enemy->transform());
    second->SetTarget(enemy->transform());
    app.Step();
    ASSERT_EQ(first->CurHomieState(), HomieState::Attack);
    ASSERT_EQ(second->CurHomieState(), HomieState::Attack);

    // Exactly one blow's worth, so the enemy lands on 0, and 0 already counts as fallen.
    enemy->SetResidualHp(2);
    first->CalcFight();
    EXPECT_FLOAT_EQ(enemy->ResidualHp(), 0);
    EXPECT_FALSE(first->HasTarget());
    EXPECT_EQ(first->CurHomieState(), HomieState::Idle);
    EXPECT_EQ(first->State(), Runtime::BoidState::MovingWithCursor);
    EXPECT_FALSE(AnimatorOf(first)->GetBool("Punch"));
    // The other member keeps the enemy until its own next blow finds it down.
    EXPECT_TRUE(second->HasTarget());
    // The enemy is already at 0 here; the blow only makes this member notice it and let go.
    second->CalcFight();
    EXPECT_FALSE(second->HasTarget());
    EXPECT_EQ(second->CurHomieState(), HomieState::Idle);

    // A blow with no target only stands the member down.
    first->ChangeState(HomieState::Attack);
    first->CalcFight();
    EXPECT_EQ(first->CurHomieState(), HomieState::Idle);
}

TEST_F(Homie, MemberOutOfReachLetsGoOfAnEnemyFelledByOthers) {
    MakeLeader();
    Activate();
    auto* enemy = MakeEnemy(101, {0, 0, 1});
    auto* near = AddMember({0, 0, 0.95f});
    auto* short_ = AddMember({0.1f, 0, 1});  // stopped just outside its reach of 0.09
    near->SetTarget(enemy->transform());
    short_->SetTarget(enemy->transform());
    // One member is 0.05 away and attacks; the other is 0.1 away and stays idle with its target.
    app.RunFrames(3);
    EXPECT_EQ(near->CurHomieState(), HomieState::Attack);
    EXPECT_EQ(short_->CurHomieState(), HomieState::Idle);
    EXPECT_TRUE(short_->HasTarget());  // a live enemy: it waits for it
    enemy->SetResidualHp(0);
    // A member that is not attacking notices the fallen enemy in its next update, whereas an
    // attacking one waits for its hit frame.
    app.Step();
    EXPECT_FALSE(short_->HasTarget());
    EXPECT_EQ(short_->State(), Runtime::BoidState::MovingWithCursor);
    // The attacking one keeps it until its own blow lands.
    EXPECT_TRUE(near->HasTarget());
    // Long enough for the attack clip to reach its next hit frame, where the blow finds the enemy
    // down.
    app.RunFor(0.7f);
    EXPECT_FALSE(near->HasTarget());
}

TEST_F(Homie, WeaponsByItemId) {
    MakeLeader();
    Activate();
    auto* member = AddMember({0, 0, 0.5f});
    struct Case {
        int itemId;
        AttackType type;
        int shownGroup;
        const char* parameter;
    };
    // The last id has no row in the arms table. The member still records it as its weapon id, but
    // counts as unarmed, shows no weapon and strikes with the punch clip.
    const Case cases[] = {
        {10001, AttackType::Punch, 0, "Punch"},
        {10002, AttackType::Knife, 1, "Knife"},
        {10003, AttackType::Gun, 2, "Shoot"},
        {10004, AttackType::Empty, -1, "Punch"},
    };
    for (const Case& c : cases) {
        member->SetAttackType(c.itemId);
        EXPECT_EQ(member->CurAttackType(), c.type) << c.itemId;
        EXPECT_EQ(member->WeaponId(), c.itemId);
        // A shown group of -1 equals none of the indexes, so that case demands that all three
        // groups are hidden.
        for (int g = 0; g < 3; ++g)
            EXPECT_EQ(member->_Weapons[static_cast<size_t>(g)]._Objs[0]->activeSelf(), g == c.shownGroup)
                << c.itemId << " group " << g;
        EXPECT_EQ(member->StateParameter(HomieState::Attack), c.parameter) << c.itemId;
    }
}

TEST_F(Homie, ArmedWhileAttackingSwapsTheAttackClip) {
    MakeLeader();
    Activate();
    auto* enemy = MakeEnemy(101, {0, 0, 1}, false);
    auto* member = AddMember({0, 0, 0.95f});
    member->SetTarget(enemy->transform());
    app.Step();
    ASSERT_TRUE(AnimatorOf(member)->GetBool("Punch"));
    // The swap must clear the old clip's flag as well as set the new one, or the animator would
    // hold two attacks at once.
    member->SetAttackType(10002);
    EXPECT_FALSE(AnimatorOf(member)->GetBool("Punch"));
    EXPECT_TRUE(AnimatorOf(member)->GetBool("Knife"));
    // Leaving the attack clears the flag of the weapon now carried, not of the one the attack
    // began with.
    member->ChangeState(HomieState::Idle);
    EXPECT_FALSE(AnimatorOf(member)->GetBool("Knife"));
}

TEST_F(Homie, DeathFlashesThenLeavesTheFlockAndTheSavedCount) {
    // The saved data holds three members and two weapons of id 10002, so that a single death shows
    // as 3 to 2 and 2 to 1.
    Data::Manager::UpgradeDataManager::Instance().RecruitHQMembers(3);
    Data::Manager::ArmsDataManager::Instance().MountArms(10002, 2);
    MakeLeader();
    Activate();
    auto* member = AddMember({0, 0, 0.5f});
    AddMember({0.2f, 0, 0.5f});
    app.Step();
    ASSERT_EQ(flock->AllBoids().size(), 2u);
    member->SetAttackType(10002);
    // Running is switched on first so that death can be seen to clear it.
    member->ChangeState(HomieState::Running);
    ASSERT_TRUE(AnimatorOf(member)->GetBool("Running"));

    member->SetResidualHp(0);
    app.Step();
    EXPECT_EQ(member->CurHomieState(), HomieState::Die);
    EXPECT_TRUE(AnimatorOf(member)->GetBool("Die"));
    EXPECT_FALSE(AnimatorOf(member)->GetBool("Running"));
    EXPECT_EQ(AnimatorOf(member)->currentClip(), "Die");
    // A dead member stays dead.
    member->ChangeState(HomieState::Running);
    EXPECT_EQ(member->CurHomieState(), HomieState::Die);
    EXPECT_FALSE(AnimatorOf(member)->GetBool("Running"));

    // The rim blinks: on for 0.2 s, off for 0.2 s.
    auto rim = [&] { return member->MaterialAt(0)->GetColor("_RimColor").a; };
    // Time since the fall adds up over the runs below: 0.1 s rim on, 0.3 s rim off, 4.8 s body
    // still there, 5.1 s gone.
    app.RunFor(0.1f);
    EXPECT_FLOAT_EQ(rim(), 1);
    app.RunFor(0.2f);
    EXPECT_FLOAT_EQ(rim(), 0);

    app.RunFor(4.5f);
    EXPECT_TRUE(member->gameObject()->activeSelf());
    EXPECT_EQ(MemberCount(), 3);
    app.RunFor(0.3f);
    EXPECT_FALSE(member->gameObject()->activeSelf());
    EXPECT_EQ(MemberCount(), 2);
    // Only the weapon this member carried is taken off the saved count.
    EXPECT_EQ(Data::Manager::ArmsDataManager::Instance().GetHomieArmsData(10002).Count, 1);
    // The flock drops the inactive member in its own update, so its count is checked one step
    // later than the saved one.
    app.Step();
    EXPECT_EQ(flock->AllBoids().size(), 1u);
    EXPECT_EQ(flock->BoidCount(), 1);
}

TEST_F(Homie, FallenMemberStopsWhereItFell) {
    MakeLeader();
    Activate();
    auto* member = AddMember({0, 0, 0.2f});
    member->MoveTo({0, 0, 1.5f});
    app.RunFor(0.5f);
    // The member must still be on its way here, or standing still afterwards would prove nothing.
    ASSERT_EQ(member->State(), Runtime::BoidState::MovingToCustom);
    // Values below zero count as fallen just as zero does.
    member->SetResidualHp(-3);
    app.Step();
    // Taken after the step in which the member notices its death, so movement up to that point is
    // not counted.
    const Vector3 fell = member->transform()->position();
    app.RunFor(1);
    EXPECT_LT(Vector3::Distance(member->transform()->position(), fell), 1e-4f);
}

TEST_F(Homie, RecycledMemberCarriesNoWeaponOfItsEarlierLife) {
    Data::Manager::UpgradeDataManager::Instance().RecruitHQMembers(2);
    // One weapon of this id is saved, and the first death brings the count to 0.
    Data::Manager::ArmsDataManager::Instance().MountArms(10003, 1);
    MakeLeader();
    Activate();
    auto* member = AddMember({0, 0, 0.5f});
    member->SetAttackType(10003);
    member->SetResidualHp(0);
    app.RunFor(5.2f);
    ASSERT_FALSE(member->gameObject()->activeSelf());
    EXPECT_EQ(Data::Manager::ArmsDataManager::Instance().GetHomieArmsData(10003).Count, 0);

    auto* again = AddMember({0, 0, 0.5f});
    // The checks below only mean something for a reused object, so the test stops here if the pool
    // gives out another one.
    ASSERT_EQ(again, member);  // the pool hands the same object out again
    EXPECT_EQ(again->WeaponId(), -1);
    EXPECT_EQ(again->CurAttackType(), AttackType::Empty);
    EXPECT_EQ(again->CurHomieState(), HomieState::Idle);
    EXPECT_FLOAT_EQ(again->ResidualHp(), 12);
    EXPECT_FALSE(again->HasTarget());
    EXPECT_FALSE(AnimatorOf(again)->GetBool("Die"));
    EXPECT_EQ(AnimatorOf(again)->currentClip(), "Idle");
    for (auto& group : again->_Weapons) EXPECT_FALSE(group._Objs[0]->activeSelf());
    // The death flash ended with the rim off; the new life has every part's rim back.
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_FLOAT_EQ(again->MaterialAt(slot)->GetColor("_RimColor").a, 0.3f) << slot;

    // Its second death unmounts nothing it never carried.
    Data::Manager::ArmsDataManager::Instance().MountArms(10003, 1);
    again->SetResidualHp(0);
    app.RunFor(5.2f);
    EXPECT_EQ(Data::Manager::ArmsDataManager::Instance().GetHomieArmsData(10003).Count, 1);
    // Two members were recruited and the same object died twice, so each death took one off.
    EXPECT_EQ(MemberCount(), 0);
}

TEST_F(Homie, ColoursComeFromTheListsIntoTheirSlots) {
    MakeLeader();
    Activate();
    std::set<std::string> skins, hairs;
    auto text = [](const engine::Color& c) {
        char buf[16];
        // Adding 0.5 rounds to the nearest step. Without it a channel of 240 that came back as
        // 239.99 would print as EF instead of F0.
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", static_cast<int>(c.r * 255 + 0.5f),
                      static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f));
        return std::string(buf);
    };
    // The sets drop repeats, so twelve members are given the chance to bring up both skin colours
    // and all three hair colours.
    for (int i = 0; i < 12; ++i) {
        auto* m = AddMember({0.1f * static_cast<float>(i), 0, 0.5f});
        skins.insert(text(m->MaterialAt(1)->GetColor("_AlbedoColor")));
        hairs.insert(text(m->MaterialAt(2)->GetColor("_AlbedoColor")));
        // The base material's rim comes along with the colour.
        EXPECT_FLOAT_EQ(m->MaterialAt(1)->GetColor("_RimColor").a, 0.3f);
    }
    // Comparing whole sets asks for two things: each listed colour turned up, and no skin or hair
    // took a colour from outside its list.
    EXPECT_EQ(skins, (std::set<std::string>{"#F0C8A0", "#8D5524"}));
    EXPECT_EQ(hairs, (std::set<std::string>{"#201008", "#C09040", "#101010"}));
}

TEST_F(Homie, RepeatedColourTextIsAContentError) {
    MakeLeader();
    // The template is changed before members are made from it, so the new member carries the
    // repeated entry.
    memberTemplate->GetComponent<Runtime::HomieController>()->_HairColorList = {"#201008", "#201008"};
    Activate();
    AddMember({0, 0, 0.5f});
    bool named = false;
    // The list's name and the repeated text must stand in the same message, so that the error
    // leads to the entry in the content.
    for (const auto& e : errors)
        named = named || (e.find("_HairColorList") != std::string::npos && e.find("#201008") != std::string::npos);
    EXPECT_TRUE(named);
}

}  // namespace
