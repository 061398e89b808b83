/*
 * Checks how an enemy patrols, fights back and falls. The tests place enemies and gang members in
 * a CombatWorld, advance the headless app, and read back states, animator flags, positions and hit
 * points. A fight is started by SetBeingAttack(true), and the step after it is where the enemy
 * picks its target and state. Expected damage rests on the default tables, where a member has 12
 * hit points and enemy 104 hits for 5.
 */
#include "game/combat/EnemyController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/combat/CombatFixture.h"

using namespace combattest;
using engine::Vector3;
using Runtime::EnemyState;

namespace {

class Enemy : public CombatWorld {};

struct Phase {
    EnemyState state;
    float start;
    Vector3 position;
};

// Runs `seconds` and lists the states the enemy went through with their start times.
std::vector<Phase> Track(engine::HeadlessApp& app, Runtime::EnemyController* e, float seconds) {
    // The state at the call is entry 0 with time 0, so phases[1] is the first change.
    std::vector<Phase> phases{{e->CurEnemyState(), 0, e->transform()->position()}};
    float t = 0;
    while (t < seconds) {
        app.Step();
        t += app.frameStep();
        // States are sampled once per frame after the step. A recorded start can therefore be up
        // to a frame late, and two changes within one frame would show as one.
        if (e->CurEnemyState() != phases.back().state)
            phases.push_back({e->CurEnemyState(), t, e->transform()->position()});
    }
    return phases;
}

TEST_F(Enemy, PatrolLegsAlternateWithIdlePauses) {
    auto* e = MakeEnemy(101, {0, 0, 2}, true, true);
    e->_PatrolDis = 0.5f;
    e->_MoveSpeed = 0.1f;
    e->gameObject()->SetActive(false);  // created again with the new settings
    // The copy is made from an inactive object that already holds the new distance and speed. The
    // original stays inactive, so only the copy patrols.
    auto* again = engine::Instantiate(e->gameObject());
    again->SetActive(true);
    e = again->GetComponent<Runtime::EnemyController>();
    // Walking time is distance over speed: 0.5 / 0.1 = 5 s.
    ASSERT_FLOAT_EQ(e->WalkTime(), 5);
    const float firstIdle = e->IdleTime();
    EXPECT_GE(firstIdle, 5);
    EXPECT_LE(firstIdle, 10);

    // The longest run to the fourth change is 10 + 5 + 15 + 5 = 35 s, so 45 s is enough for five
    // phases whatever pauses are drawn.
    const auto phases = Track(app, e, 45);
    ASSERT_GE(phases.size(), 5u);
    // Starts are only known to the frame, so times are compared with a margin of one and a half
    // frames.
    const float frame = app.frameStep() * 1.5f;
    EXPECT_EQ(phases[1].state, EnemyState::Walking);
    EXPECT_NEAR(phases[1].start, firstIdle, frame);
    EXPECT_EQ(phases[2].state, EnemyState::Idle);
    EXPECT_NEAR(phases[2].start - phases[1].start, 5, frame);
    EXPECT_EQ(phases[3].state, EnemyState::Walking);
    // Pauses after a leg are longer than the opening one: 10 to 15 s instead of 5 to 10 s. Both
    // ends of the measured pause are sampled, hence the margin on both bounds.
    const float secondIdle = phases[3].start - phases[2].start;
    EXPECT_GE(secondIdle, 10 - frame);
    EXPECT_LE(secondIdle, 15 + frame);
    EXPECT_EQ(phases[4].state, EnemyState::Idle);
    EXPECT_NEAR(phases[4].start - phases[3].start, 5, frame);
    // UpDown: the first leg goes back along -z, the next one returns.
    EXPECT_NEAR(phases[2].position.z - phases[1].position.z, -0.5f, 0.03f);
    EXPECT_NEAR(phases[4].position.z - phases[3].position.z, 0.5f, 0.03f);
    EXPECT_NEAR(phases[4].position.x, 0, 0.06f);  // the turns bend the legs a little
    // The run may end in either state, so the flag is compared with the state instead of with a
    // fixed value.
    EXPECT_TRUE(AnimatorOf(e)->GetBool("Walking") == (e->CurEnemyState() == EnemyState::Walking));
}

TEST_F(Enemy, LeftRightPatrolStartsToTheRight) {
    auto* e = MakeEnemy(101, {0, 0, 2}, true, true);
    e->gameObject()->SetActive(false);
    e->_PatrolDir = Runtime::PatrolDir::LeftRight;
    auto* go = engine::Instantiate(e->gameObject());
    go->SetActive(true);
    e = go->GetComponent<Runtime::EnemyController>();
    // The extra 0.2 s carries the run just past the end of the first leg, so that phases[2] holds
    // the position where the leg stopped.
    const auto phases = Track(app, e, e->IdleTime() + e->WalkTime() + 0.2f);
    ASSERT_GE(phases.size(), 3u);
    EXPECT_NEAR(phases[2].position.x - phases[1].position.x, 0.2f, 0.02f);
}

TEST_F(Enemy, EnemyThatCannotMoveOnlyIdles) {
    auto* e = MakeEnemy(101, {0, 0, 2}, true, false);
    // 30 s is far beyond the 5 to 10 s opening pause seen above, so a patrol would have shown as a
    // second phase.
    const auto phases = Track(app, e, 30);
    EXPECT_EQ(phases.size(), 1u);
    EXPECT_EQ(e->transform()->position(), (Vector3{0, 0, 2}));
}

TEST_F(Enemy, EngagedEnemyThatCannotAttackOnlyFlinches) {
    MakeLeader();
    Activate();
    auto* e = MakeEnemy(104, {0, 0, 1}, false);
    auto* member = AddMember({0.1f, 0, 1});
    e->SetBeingAttack(true);
    app.Step();
    EXPECT_EQ(e->CurEnemyState(), EnemyState::BeAttack);
    EXPECT_TRUE(AnimatorOf(e)->GetBool("Injured"));
    EXPECT_EQ(e->TargetEnemy(), member->transform());
    // An attacking 104 lands its first blow after 0.4 s, as the next test shows, so a member still
    // at 12 after 3 s has not been hit at all.
    app.RunFor(3);
    EXPECT_FLOAT_EQ(member->ResidualHp(), 12);
    // It turned to face the member (along +x).
    EXPECT_GT(e->transform()->forward().x, 0.99f);
}

TEST_F(Enemy, EngagedEnemyHitsAtItsClipsHitFrameUntilTheMemberFalls) {
    MakeLeader();
    Activate();
    auto* e = MakeEnemy(104, {0, 0, 1}, true);
    auto* member = AddMember({0, 0, 0.9f});
    e->SetBeingAttack(true);
    app.Step();
    ASSERT_EQ(e->CurEnemyState(), EnemyState::Attack);
    EXPECT_TRUE(AnimatorOf(e)->GetBool("Punch"));
    // Blows of 5 at 0.4 s into each 0.8 s clip: 12 -> 7 -> 2 -> -3.
    // The clip starts in the frame the enemy engages (updates run before the animators).
    app.RunFor(0.34f);
    EXPECT_FLOAT_EQ(member->ResidualHp(), 12);
    app.RunFor(0.06f);
    EXPECT_FLOAT_EQ(member->ResidualHp(), 7);
    // Counted from the engagement, the blows come at about 0.4, 1.2 and 2.0 s, so this stretch
    // takes in the second and third. Hit points are not clamped at zero, which is why the member
    // ends at 12 - 15 = -3.
    app.RunFor(1.6f);
    EXPECT_FLOAT_EQ(member->ResidualHp(), -3);
    EXPECT_EQ(member->CurHomieState(), Runtime::HomieState::Die);
    // A fallen member takes no more blows, and with nobody else in reach the enemy stands.
    app.RunFor(1);
    EXPECT_FLOAT_EQ(member->ResidualHp(), -3);
    EXPECT_EQ(e->CurEnemyState(), EnemyState::Idle);
}

TEST_F(Enemy, FallenMembersAreNotTargeted) {
    MakeLeader();
    Activate();
    auto* e = MakeEnemy(101, {0, 0, 1}, true);
    auto* fallen = AddMember({0, 0, 0.95f});
    auto* standing = AddMember({0.08f, 0, 1});
    // The fallen member is 0.05 away and the standing one 0.08, so a choice by distance alone
    // would pick the wrong one.
    fallen->SetResidualHp(0);
    e->SetBeingAttack(true);
    app.Step();
    EXPECT_EQ(e->TargetEnemy(), standing->transform());
}

TEST_F(Enemy, OnceEngagedAnEnemyLeftAloneStandsForGood) {
    MakeLeader();
    Activate();
    auto* e = MakeEnemy(101, {0, 0, 1}, true, true);
    auto* member = AddMember({0, 0, 0.92f});
    e->SetBeingAttack(true);
    app.Step();
    ASSERT_EQ(e->CurEnemyState(), EnemyState::Attack);
    // This takes the member from 0.08 to 0.5 away, out of the enemy's reach, while it is still
    // alive.
    member->transform()->SetPosition({0, 0, 0.5f});
    app.Step();
    EXPECT_EQ(e->CurEnemyState(), EnemyState::Idle);
    EXPECT_FALSE(AnimatorOf(e)->GetBool("Punch"));
    const Vector3 at = e->transform()->position();
    // This enemy is set up like the patrolling ones, so 30 s without any movement shows that it
    // does not go back to its patrol after a fight.
    app.RunFor(30);
    EXPECT_EQ(e->CurEnemyState(), EnemyState::Idle);
    EXPECT_EQ(e->transform()->position(), at);
}

TEST_F(Enemy, FallsAtZeroAndItsBodyGoesFiveSecondsLater) {
    auto* e = MakeEnemy(101, {0, 0, 1});
    ASSERT_FLOAT_EQ(e->Hp(), 10);
    app.Step();
    e->SetResidualHp(0);
    app.Step();
    EXPECT_EQ(e->CurEnemyState(), EnemyState::Die);
    EXPECT_TRUE(AnimatorOf(e)->GetBool("Die"));
    // Die is final: a later request for another state is ignored.
    e->ChangeState(EnemyState::Walking);
    EXPECT_EQ(e->CurEnemyState(), EnemyState::Die);
    // The two runs bracket the five-second delay: the body is still shown after 4.9 s and gone
    // after 5.1 s.
    app.RunFor(4.9f);
    EXPECT_TRUE(e->BodyShown());
    EXPECT_TRUE(e->_Renderer[0]->enabled());
    app.RunFor(0.2f);
    EXPECT_FALSE(e->BodyShown());
    for (auto& r : e->_Renderer) EXPECT_FALSE(r->enabled());
    // The object and its collider stay.
    EXPECT_TRUE(e->gameObject()->activeInHierarchy());
    EXPECT_TRUE(e->GetComponent<engine::SphereCollider>()->enabled());
}

TEST_F(Enemy, UnknownEnemyIdNamesTheId) {
    MakeEnemy(999, {0, 0, 1});
    bool named = false;
    // Other errors may be logged as well, so it is enough that one message contains the id; its
    // wording is left open.
    for (const auto& m : errors) named = named || m.find("999") != std::string::npos;
    EXPECT_TRUE(named);
}

}  // namespace
