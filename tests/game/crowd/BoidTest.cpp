/*
 * Drives a single flock member through headless frames and checks its state, velocity, position
 * and move events against a leader placed at a known distance. A typical test builds ground, graph
 * and flock, spawns the member, then alternates between setting the joystick or giving a command
 * and stepping the app. Leaving out the graph is deliberate where a path search has to fail. The
 * settle offset and ground sticking tests call the member's functions directly, without running
 * frames.
 */
#include "game/crowd/Boid.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "tests/game/crowd/FlockFixture.h"

using namespace Runtime;
using engine::Vector3;

namespace {

class BoidTest : public crowdtest::FlockWorld {
protected:
    // Counts rather than flags, so that a repeated event shows up as a 2 instead of passing
    // unnoticed.
    struct Events {
        int starts = 0, stops = 0;
    };
    // The listeners keep the raw pointer, so the Events object must outlive any frame that can
    // raise an event. They are attached after AddBoid returns, so nothing raised inside that call
    // is counted.
    Boid* Spawn(Events* events = nullptr) {
        Boid* b = flock->AddBoid();
        if (events) {
            b->OnMoveStart.AddListener([events] { ++events->starts; });
            b->OnMoveStop.AddListener([events] { ++events->stops; });
        }
        return b;
    }
};

TEST_F(BoidTest, FollowerLeftBehindRequestsWalksAndRejoinsThenSettlesAside) {
    MakeGround();
    MakeGraph();
    MakeFlock({{0, 0, -3}});
    Events ev;
    Boid* boid = Spawn(&ev);
    ASSERT_NEAR(boid->transform()->position().z, -3, 1e-4f);

    app.Step();
    EXPECT_EQ(boid->State(), BoidState::Seeking);
    EXPECT_EQ(boid->TargetSearchState(), BoidState::MovingToCursor);
    EXPECT_EQ(ev.starts, 0);

    bool walked = false, rejoined = false;
    float maxStep = 0;
    // The limit of 450 frames makes a member that never arrives fail the assertions below instead
    // of hanging the test. A rejoin counts only after a walk was seen, so following from the
    // outset would not pass.
    for (int frame = 0; frame < 45 * 10 && !rejoined; ++frame) {
        const Vector3 before = boid->transform()->position();
        app.Step();
        if (boid->State() == BoidState::MovingToCursor) {
            walked = true;
            // Steering towards the waypoint at the attraction speed, horizontally.
            EXPECT_NEAR(boid->NextVelocity().magnitude(), 0.5f, 1e-4f);
            EXPECT_EQ(boid->NextVelocity().y, 0);
            maxStep = std::max(maxStep, Vector3::Distance(before, boid->transform()->position()));
        }
        if (walked && boid->State() == BoidState::MovingWithCursor) rejoined = true;
    }
    ASSERT_TRUE(walked);
    ASSERT_TRUE(rejoined);
    EXPECT_EQ(ev.starts, 1);
    EXPECT_EQ(ev.stops, 1);  // arrival
    EXPECT_LE(maxStep, 0.5f * engine::Time::deltaTime() + 1e-5f);
    EXPECT_LT(Vector3::Distance(boid->transform()->position(), leader->transform()->position()), 0.05f);

    // Now too close to the leader: it stops and heads for a settle point 1 to 2 units off
    // along +x and +z.
    app.Step();
    EXPECT_EQ(boid->State(), BoidState::Seeking);
    EXPECT_EQ(ev.stops, 2);
    EXPECT_EQ(boid->Velocity(), Vector3::zero());
    app.RunFrames(2);
    ASSERT_EQ(boid->State(), BoidState::MovingToCursor);
    // Reading the last waypoint of an empty path would be undefined, hence the hard assertion on
    // the state first. The axis bounds alone are not enough: the corner (2, 2) satisfies both but
    // lies 2.83 from the leader, which the distance check further down rules out.
    const Vector3 end = boid->CurrentPath().waypoints.back() - leader->transform()->position();
    EXPECT_GE(end.x, 1 - 1e-4f);
    EXPECT_LE(end.x, 2 + 1e-4f);
    EXPECT_GE(end.z, 1 - 1e-4f);
    EXPECT_LE(end.z, 2 + 1e-4f);
    // Never beyond the outer radius, or it would head straight back on arrival.
    EXPECT_LT(std::hypot(end.x, end.z), 2);
}

TEST_F(BoidTest, SettleOffsetsStayWithinTheAxisBoundsAndInsideTheOuterRadius) {
    AIProperties p;
    p.CursorFollowInnerRadius = 0.08f;
    p.CursorFollowOuterRadius = 0.25f;
    for (int i = 0; i < 2000; ++i) {
        // The using declaration makes the member function public in Probe, so the test can call it
        // without creating a Boid.
        struct Probe : Boid {
            using Boid::DrawSettleOffset;
        };
        const Vector3 o = Probe::DrawSettleOffset(p, Vector3::zero());
        ASSERT_GE(o.x, 0.08f - 1e-6f);
        ASSERT_GE(o.z, 0.08f - 1e-6f);
        ASSERT_LE(o.x, 0.25f);
        ASSERT_LE(o.z, 0.25f);
        // This ties the two axes together: with x at 0.08, z has to stay below about 0.237,
        // although its own bound allows 0.25.
        ASSERT_LT(o.magnitude(), 0.25f);
        ASSERT_EQ(o.y, 0);
    }
}

TEST_F(BoidTest, SettleOffsetsAvoidABlockedQuadrant) {
    // Everything at x > 0.05 is blocked, as when the leader stands at a wall on his right.
    auto g = std::make_shared<engine::nav::GridGraph>(40, 40, 25, engine::nav::Int3{-500, 0, -500});
    // Nodes are 25 thousandths apart starting at -500, so column 22 is at -500 + 22 * 25 = 50,
    // which is x = 0.05. An offset of 0.08 or more to the right therefore falls on a blocked
    // column, and only negative x can pass.
    for (int z = 0; z < 40; ++z)
        for (int x = 22; x < 40; ++x) g->SetWalkable(x, z, false);
    engine::nav::NavWorld::SetGraph(g);
    AIProperties p;
    p.CursorFollowInnerRadius = 0.08f;
    p.CursorFollowOuterRadius = 0.25f;
    struct Probe : Boid {
        using Boid::DrawSettleOffset;
    };
    for (int i = 0; i < 500; ++i) {
        const Vector3 o = Probe::DrawSettleOffset(p, Vector3::zero());
        ASSERT_LT(o.x, 0);
        ASSERT_GE(std::fabs(o.x), 0.08f - 1e-6f);
        ASSERT_GE(std::fabs(o.z), 0.08f - 1e-6f);
        ASSERT_LT(o.magnitude(), 0.25f);
        ASSERT_TRUE(g->IsWalkable(g->NodeAt(o.x, o.z)));
    }
}

TEST_F(BoidTest, FollowerCopiesTheCursorVelocityExactly) {
    for (float speed : {0.3f, 3.0f}) {
        engine::Engine::Reset();
        MakeGround();
        MakeGraph();
        // At 1.5 the member is inside the outer radius of 2, so it follows directly instead of
        // seeking a path as it does from 3.
        MakeFlock({{0, 0, -1.5f}});
        leader->_MoveSpeed = speed;
        Boid* boid = Spawn();
        joystick->v = 1;
        app.RunFrames(2);
        ASSERT_EQ(boid->State(), BoidState::MovingWithCursor);
        const Vector3 cursorVelocity = leader->Velocity();
        // Without this check, two zero velocities would match and the comparisons below would
        // prove nothing.
        ASSERT_GT(cursorVelocity.magnitude(), 0);
        EXPECT_EQ(boid->NextVelocity().x, cursorVelocity.x);
        EXPECT_EQ(boid->NextVelocity().y, cursorVelocity.y);
        EXPECT_EQ(boid->NextVelocity().z, cursorVelocity.z);
        // The limit applies to Velocity only; NextVelocity holds the leader's velocity unclamped.
        const Vector3 clamped = Vector3::ClampMagnitude(cursorVelocity, properties->MaxVelocity);
        EXPECT_EQ(boid->Velocity().x, clamped.x);
        EXPECT_EQ(boid->Velocity().z, clamped.z);
        EXPECT_TRUE(boid->IsMoving());
    }
}

TEST_F(BoidTest, StopEventFiresOnceWhenTheCursorStops) {
    MakeGround();
    MakeGraph();
    MakeFlock({{0, 0, -1.5f}});
    Events ev;
    Boid* boid = Spawn(&ev);
    joystick->v = 1;
    app.RunFrames(10);
    EXPECT_EQ(ev.starts, 1);
    EXPECT_EQ(ev.stops, 0);
    joystick->v = 0;
    app.RunFrames(20);
    EXPECT_EQ(ev.stops, 1);
    EXPECT_EQ(ev.starts, 1);
    EXPECT_FALSE(boid->IsMoving());
    EXPECT_EQ(boid->NextVelocity(), Vector3::zero());
    // Standing still is not a state of its own: the member stays in the following state with zero
    // velocity.
    EXPECT_EQ(boid->State(), BoidState::MovingWithCursor);
}

TEST_F(BoidTest, StickToGroundRisesOutOfTheGroundAndDropsOntoIt) {
    MakeGround();
    MakeFlock({{0, 0, 0}});
    Boid* boid = Spawn();
    engine::Transform* t = boid->transform();
    // Sphere (radius 0.02, centre 0.02 above the feet) sunk 0.0002 into the ground.
    t->SetPosition({3, -0.0002f, 3});
    int rises = 0;
    for (int i = 0; i < 20; ++i) {
        const float y = t->position().y;
        boid->StickToGround();
        const float dy = t->position().y - y;
        if (dy == 0) break;
        EXPECT_NEAR(dy, 0.00005f, 1e-7f);
        ++rises;
    }
    // Four rises of 0.00005 bring -0.0002 up to 0 and the fifth ends at 0.00005, where the next
    // call changes nothing and the loop breaks.
    EXPECT_EQ(rises, 5);  // touching counts as overlapping, so it rises once more at 0
    const float rest = t->position().y;
    boid->StickToGround();
    EXPECT_EQ(t->position().y, rest);

    t->SetPosition({3, 0.7f, 3});
    boid->StickToGround();
    EXPECT_EQ(t->position().y, 0);
}

TEST_F(BoidTest, PathErrorIsLoggedAndTheMemberKeepsSeeking) {
    MakeGround();
    MakeFlock({{0, 0, -3}});  // no graph: every search fails
    Events ev;
    Boid* boid = Spawn(&ev);
    app.RunFrames(4);
    EXPECT_EQ(boid->State(), BoidState::Seeking);
    ASSERT_FALSE(errors.empty());
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(errors.front().rfind("Error Path: ", 0), 0u) << errors.front();
    EXPECT_EQ(ev.starts, 0);
}

TEST_F(BoidTest, MoveToWalksToTheCommandedPointAndStays) {
    MakeGround();
    MakeGraph();
    MakeFlock({{0, 0, -1.5f}});
    Events ev;
    Boid* boid = Spawn(&ev);
    app.RunFrames(5);  // settled beside the leader: SafeArea set
    ASSERT_TRUE(boid->SafeArea);
    // The commanded point is about 1.8 from the leader and 1 from where the member was spawned.
    boid->MoveTo({1, 0, -1.5f});
    app.RunFor(4);
    EXPECT_EQ(boid->State(), BoidState::MovingWithCustom);
    EXPECT_LT(Vector3::Distance(boid->transform()->position(), {1, 0, -1.5f}), 0.06f);
    const Vector3 parked = boid->transform()->position();
    app.RunFor(1);
    // Exact equality catches even a slow drift after arrival. The custom state holds until
    // MoveWithCursor is called, which takes effect without another frame.
    EXPECT_EQ(boid->transform()->position(), parked);
    boid->MoveWithCursor();
    EXPECT_EQ(boid->State(), BoidState::MovingWithCursor);
}

TEST_F(BoidTest, FacingKeepsOnlyTheTurnAboutTheVerticalAxis) {
    MakeFlock({{0, 0, 0}});
    Boid* boid = Spawn();
    boid->transform()->SetPosition({0, 0, 0});
    boid->RotateTowardsImmediately({1, 1, 0});  // above and to the right
    const engine::Quaternion q = boid->transform()->rotation();
    // With x and z at zero the rotation is a pure turn about the vertical. Facing +x is a quarter
    // turn, so y and w are each about 0.707 in size and their squares add up to 1.
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(q.z, 0);
    EXPECT_NEAR(q.y * q.y + q.w * q.w, 1, 1e-6f);
    const Vector3 f = boid->transform()->forward();
    EXPECT_NEAR(f.x, 1, 1e-5f);
    EXPECT_NEAR(f.y, 0, 1e-5f);
}

}  // namespace
