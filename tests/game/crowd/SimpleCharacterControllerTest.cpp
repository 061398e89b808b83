#include "game/crowd/SimpleCharacterController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/crowd/CameraFollow.h"
#include "tests/game/crowd/CrowdTestWorld.h"

using namespace Runtime;
using crowdtest::TestJoystick;
using engine::Vector3;

namespace {

// Ground sticking moves the height by tenths of thousandths; the walking tests look at x and z.
void ExpectFlatNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-6f);
    EXPECT_NEAR(a.z, b.z, 1e-6f);
    // Height gets 200 times the slack of x and z, so a ground correction of 0.0001 passes while a
    // sideways drift of that size fails.
    EXPECT_NEAR(a.y, b.y, 2e-4f);
}

class ControllerTest : public crowdtest::CrowdWorld {
protected:
    // A character of the generic scale (capsule 2 tall, radius 0.5) standing at `at`.
    SimpleCharacterController* MakeCharacter(const Vector3& at, ControlType mode, float speed = 5) {
        character = engine::GameObject::Create("Character");
        character->transform()->SetPosition(at);
        auto* capsule = character->AddComponent<engine::CapsuleCollider>();
        // A centre at height 1 with height 2 puts the capsule's lowest point at the object's own
        // position, so y = 0 means standing on ground at 0.
        capsule->SetCenter({0, 1, 0});
        capsule->SetRadius(0.5f);
        capsule->SetHeight(2);
        // Only this mode assigns the body. In Transform mode the pointer keeps its earlier value
        // and is still handed to the controller below, so a test that builds several characters
        // must clear it in between.
        if (mode == ControlType::PhysicsBody) body = character->AddComponent<engine::Rigidbody>();
        joystick = character->AddComponent<TestJoystick>();
        auto* c = character->AddComponent<SimpleCharacterController>();
        c->_ControlType = mode;
        c->_PlayerBody = body;
        c->_GroundLayers = crowdtest::kGroundMask;
        c->_ObstacleLayers = crowdtest::kObstacleMask;
        c->_MoveSpeed = speed;
        c->SetJoyStick(joystick);
        return c;
    }
    engine::Camera* MakeCamera(float yaw) {
        auto* go = engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 5, -5});
        // The view is tilted down by 30 degrees, so the steering tests also show that this tilt
        // neither shortens the walking direction nor gives it a height.
        go->transform()->SetRotation(engine::Quaternion::Euler(30, yaw, 0));
        return go->AddComponent<engine::Camera>();
    }

    engine::GameObject* character = nullptr;
    engine::Rigidbody* body = nullptr;
    TestJoystick* joystick = nullptr;
};

TEST_F(ControllerTest, JoystickSteersRelativeToTheCamera) {
    struct Case {
        float yaw, h, v;
        Vector3 expected;
    };
    const Case cases[] = {
        {0, 1, 0, {5, 0, 0}},                                      // camera along +z, full right: +x at full speed
        {0, 0, 1, {0, 0, 5}},                                      // full up: along the camera's flat forward
        {90, 0, 1, {5, 0, 0}},                                     // camera turned to look along +x
        {90, 1, 0, {0, 0, -5}}, {0, 0.5f, 0.5f, {2.5f, 0, 2.5f}},  // not normalised
    };
    for (const Case& c : cases) {
        // A camera left over from the case before could be taken as the main one, so the world is
        // rebuilt for each yaw.
        engine::Engine::Reset();
        MakeGround();
        MakeCamera(c.yaw);
        auto* controller = MakeCharacter({0, 0, 0}, ControlType::Transform);
        app.Step();  // Start takes the main camera
        joystick->h = c.h;
        joystick->v = c.v;
        // The stick is set after the only frame, so the character has not walked yet. Velocity is
        // in units per second: a full stick gives 5, not the 0.1 covered in this step.
        const Vector3 dir = controller->GetMovementDirection();
        controller->UpdateMovement(dir, 0.02f);
        const Vector3 v = controller->Velocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << "yaw " << c.yaw;
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << "yaw " << c.yaw;
        EXPECT_NEAR(v.z, c.expected.z, 1e-4f) << "yaw " << c.yaw;
    }
}

TEST_F(ControllerTest, WithoutJoystickTheEngineAxesSteer) {
    MakeGround();
    MakeCamera(0);
    auto* controller = MakeCharacter({0, 0, 0}, ControlType::Transform);
    // Having no joystick is a valid state: the direction can still be asked for, and with no axis
    // input fed here it must be exactly zero.
    controller->SetJoyStick(nullptr);
    app.Step();
    EXPECT_EQ(controller->GetMovementDirection(), Vector3::zero());
}

TEST_F(ControllerTest, MoveEventsFireOnceOnEachTransition) {
    MakeGround();
    MakeCamera(0);
    auto* controller = MakeCharacter({0, 0, 0}, ControlType::Transform);
    int starts = 0, stops = 0;
    controller->OnMoveStart.AddListener([&] { ++starts; });
    controller->OnMoveStop.AddListener([&] { ++stops; });
    app.RunFrames(5);
    // Standing still from the beginning is not a transition, so the first frames must not report a
    // stop.
    EXPECT_EQ(starts + stops, 0);
    joystick->v = 1;
    app.RunFrames(10);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 0);
    joystick->v = 0;
    app.RunFrames(10);
    EXPECT_EQ(stops, 1);
    joystick->h = -1;
    app.RunFrames(10);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(stops, 1);
}

TEST_F(ControllerTest, TransformModeWalksAndTurnsAtItsRate) {
    MakeGround();
    MakeCamera(0);
    auto* controller = MakeCharacter({0, 0, 0}, ControlType::Transform);
    controller->_RotationSpeed = 90;
    app.Step();
    const float dt = 0.02f;
    // The move does not wait for the turn: the full 0.1 units along x are covered while the facing
    // has hardly changed.
    controller->UpdateMovement({1, 0, 0}, dt);
    EXPECT_NEAR(character->transform()->position().x, 5 * dt, 1e-5f);
    // 90 degrees a second: 1.8 degrees in one step, towards +x.
    EXPECT_NEAR(engine::Quaternion::Angle(character->transform()->rotation(), engine::Quaternion::identity()), 90 * dt,
                1e-2f);
    // A free step stores the position after the move, which is the place a stuck character is
    // later put back to.
    EXPECT_EQ(controller->LastSafePosition(), character->transform()->position());
    // A direction without horizontal part does not turn it.
    const auto before = character->transform()->rotation();
    controller->RotateTowards({0, 1, 0}, dt);
    EXPECT_EQ(engine::Quaternion::Angle(before, character->transform()->rotation()), 0.0f);
}

TEST_F(ControllerTest, PhysicsBodyModeDrivesTheBody) {
    MakeGround();
    MakeCamera(0);
    auto* controller = MakeCharacter({0, 0, 0}, ControlType::PhysicsBody);
    // Without gravity the body's motion comes from the controller alone, so the speed can be
    // compared closely.
    body->SetUseGravity(false);
    app.Step();
    joystick->h = 1;
    app.RunFor(0.5f);
    EXPECT_NEAR(body->velocity().x, 5, 1e-4f);
    // Half a second at speed 5 is 2.5 units; the lower bound leaves room for the number of physics
    // steps that fit in.
    EXPECT_GT(character->transform()->position().x, 1.5f);
    EXPECT_NEAR(controller->LastSafePosition().x, character->transform()->position().x, 0.2f);
    // Turned towards +x by the physics rotation move.
    EXPECT_GT(character->transform()->forward().x, 0.9f);
}

TEST_F(ControllerTest, PutBackOnTheLastFreePositionAfterMaxBlockedSteps) {
    MakeGround();
    MakeCamera(0);
    // A wide wall whose face stands just ahead of the capsule: front and both sides blocked.
    MakeBox("Wall", {0, 1, 0.5f + 0.002f + 0.5f}, {10, 2, 1});
    auto* controller = MakeCharacter({0, 0, 0}, ControlType::Transform);
    controller->SetEnabled(false);  // driven step by step below
    // No frame runs in this test, so Start has to be called by hand before the first step.
    controller->Start();
    const float dt = 0.02f;
    const Vector3 forward{0, 0, 1};
    // Free steps until the near probe touches the wall.
    for (int i = 0; i < 50 && controller->collisionFrameCount() == 0; ++i) controller->UpdateMovement(forward, dt);
    // The loop ends on the first blocked step, hence a count of 1. Its bound of 50 keeps it finite
    // if the wall is never met, and the count would then be 0 here.
    ASSERT_EQ(controller->collisionFrameCount(), 1);
    const Vector3 safe = controller->LastSafePosition();
    // Shoved sideways along the wall while stuck, it stays blocked.
    character->transform()->SetPosition(safe + Vector3{0.3f, 0, 0});
    // One blocked step is already counted, so with a limit of 30 this runs for i = 2 to 29 and
    // stops one step short of the reset.
    for (int i = 2; i < controller->_MaxCollisionFrame; ++i) {
        controller->UpdateMovement(forward, dt);
        ASSERT_EQ(controller->collisionFrameCount(), i);
    }
    ExpectFlatNear(character->transform()->position(), safe + Vector3(0.3f, 0, 0));
    controller->UpdateMovement(forward, dt);  // the 30th blocked step
    EXPECT_EQ(controller->collisionFrameCount(), 0);
    // Compared exactly, unlike above: the stored position itself must come back, with no height
    // correction added.
    EXPECT_EQ(character->transform()->position(), safe);
}

// With a skin the character stops that far before a wall rather than touching it.
TEST_F(ControllerTest, AnObstacleSkinStopsTheCharacterShortOfTheWall) {
    MakeGround();
    MakeCamera(0);
    MakeBox("Wall", {0, 1, 2.5f}, {10, 2, 1});  // face at z = 2
    for (const float skin : {0.0f, 0.2f}) {
        auto* controller = MakeCharacter({0, 0, 0}, ControlType::Transform, 0.5f);
        controller->_ObstacleSkin = skin;
        controller->SetEnabled(false);
        controller->Start();
        for (int i = 0; i < 400 && controller->collisionFrameCount() == 0; ++i)
            controller->UpdateMovement({0, 0, 1}, 0.02f);
        // The capsule's front (radius 0.5) ends within a step (0.01) of the wall less the skin.
        EXPECT_NEAR(character->transform()->position().z + 0.5f, 2 - skin, 0.011f) << skin;
        engine::Object::Destroy(character);
        app.Step();
    }
}

TEST_F(ControllerTest, SlidesAwayFromTheBlockedSide) {
    MakeGround();
    MakeCamera(0);
    // A post ahead and to the right: front and right probes hit, left free.
    auto* post = engine::GameObject::Create("Post");
    post->SetLayer(crowdtest::kObstacleLayer);
    // The post's centre is about 0.54 from the capsule's axis, and its radius of 0.05 brings its
    // near side to the capsule's edge, so the probes hit without a step being taken.
    post->transform()->SetPosition({0.3f, 1, 0.45f});
    post->AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
    auto* controller = MakeCharacter({0, 0, 0}, ControlType::Transform);
    controller->SetEnabled(false);
    controller->Start();
    const float dt = 0.02f;
    // This call takes a velocity, the direction times the speed of 5, while UpdateMovement below
    // takes the bare direction.
    const auto hits = controller->CheckObstacles({0, 0, 5}, dt);
    ASSERT_TRUE(hits.front);
    // Exactly one side may be blocked. With the front and both sides hit, as at the wide wall,
    // there is no way to slide.
    ASSERT_NE(hits.sideA, hits.sideB);
    const Vector3 start = character->transform()->position();
    controller->UpdateMovement({0, 0, 1}, dt);
    const Vector3 v = controller->Velocity();
    EXPECT_LT(v.x, 0);  // turned left, away from the post
    EXPECT_NEAR(v.magnitude(), 5, 1e-4f);
    // The slide turns the velocity by 60 degrees at full speed, to about (-4.33, 0, 2.5), and
    // counts as a free step.
    EXPECT_NEAR(Vector3::Angle(v, {0, 0, 1}), 60, 1e-2f);
    EXPECT_EQ(controller->collisionFrameCount(), 0);
    ExpectFlatNear(character->transform()->position(), start + v * dt);
}

TEST_F(ControllerTest, GroundSticking) {
    MakeGround();
    MakeCamera(0);
    struct Case {
        ControlType mode;
        bool gravity;
        float startY;
        bool snapped;
    };
    // Physics with gravity is left to the physics step: never snapped by the controller.
    const Case cases[] = {
        {ControlType::Transform, false, 0.5f, true},
        {ControlType::PhysicsBody, false, 0.5f, true},
        {ControlType::PhysicsBody, true, 0.5f, false},
    };
    // With world gravity at zero the third case cannot fall, so its height shows only what the
    // controller does when the body's gravity flag is set.
    engine::Physics::SetGravity({0, 0, 0});
    for (const Case& c : cases) {
        auto* controller = MakeCharacter({0, c.startY, 0}, c.mode);
        if (body) body->SetUseGravity(c.gravity);
        app.RunFrames(10);
        const float y = controller->MovedPosition().y;
        if (c.snapped)
            EXPECT_NEAR(y, 0, 0.0001f) << static_cast<int>(c.mode);
        else
            EXPECT_FLOAT_EQ(y, c.startY);
        // The characters share one spot, so each is removed before the next is made.
        engine::Object::DestroyImmediate(character);
        body = nullptr;
    }
    // Gravity is global and would otherwise stay at zero for later tests.
    engine::Physics::SetGravity({0, -9.81f, 0});
}

TEST_F(ControllerTest, OverlappingGroundRaisesByHalfTheStepOffset) {
    MakeGround();
    MakeCamera(0);
    auto* controller = MakeCharacter({0, -0.001f, 0}, ControlType::Transform);
    controller->SetEnabled(false);
    controller->StickToGround();
    // One call lifts by 0.00005 and does not clear the whole overlap of 0.001; the tolerance is
    // far smaller than the lift, so no movement at all would fail.
    EXPECT_NEAR(character->transform()->position().y, -0.001f + 0.00005f, 1e-7f);
}

// With a lead target the camera moves a share of the way towards it, within its limits ahead,
// behind and to the sides; it goes back to the plain offset once the target is gone.
TEST_F(ControllerTest, CameraFollowLeadsTowardsItsTargetWithinLimits) {
    auto* cam = MakeCamera(0);
    auto* player = engine::GameObject::Create("Player");
    player->transform()->SetPosition({1, 0, 1});
    auto* follow = player->AddComponent<CameraFollow>();
    follow->SetCameraToFollow(cam);
    follow->SetOriginPos({0, 1, -1});
    follow->SetIsFollowing(true);
    follow->_Lead = 0.35f;
    follow->_LeadAhead = 0.3f;
    follow->_LeadBehind = 0.15f;
    follow->_LeadSide = 0.15f;
    auto* target = engine::GameObject::Create("Target");
    follow->SetLeadTarget(target->transform());
    struct Case {
        Vector3 offset, lead;  // the target from the player, and the camera's lead
    };
    const Case cases[] = {
        {{0, 0, 0.5f}, {0, 0, 0.175f}},       // a share of the way
        {{0, 0, 3}, {0, 0, 0.3f}},            // far ahead: as far as it goes ahead
        {{0, 0, -3}, {0, 0, -0.15f}},         // behind: less far
        {{-2, 0, 0.2f}, {-0.15f, 0, 0.07f}},  // to the side: each axis within its own limit
        {{0.2f, 0.5f, 0}, {0.07f, 0, 0}},     // its height does not move the camera
    };
    for (const Case& c : cases) {
        target->transform()->SetPosition(player->transform()->position() + c.offset);
        app.RunFor(0.1f);
        const Vector3 at = cam->transform()->position() - (player->transform()->position() + Vector3(0, 1, -1));
        EXPECT_NEAR(at.x, c.lead.x, 1e-5f) << c.offset.x << "," << c.offset.z;
        EXPECT_NEAR(at.y, c.lead.y, 1e-5f) << c.offset.x << "," << c.offset.z;
        EXPECT_NEAR(at.z, c.lead.z, 1e-5f) << c.offset.x << "," << c.offset.z;
    }
    engine::Object::Destroy(target);
    app.RunFor(0.1f);
    EXPECT_EQ(cam->transform()->position(), Vector3(1, 1, 0));
}

TEST_F(ControllerTest, CameraFollowSnapsOrSmoothsWithinTolerance) {
    auto* cam = MakeCamera(0);
    auto* player = engine::GameObject::Create("Player");
    auto* follow = player->AddComponent<CameraFollow>();
    follow->SetCameraToFollow(cam);
    follow->SetOriginPos({0, 1, -1});
    follow->SetIsFollowing(true);
    player->transform()->SetPosition({2, 0, 0});
    app.RunFor(0.1f);
    // The target is the player's position plus the origin offset: (2, 0, 0) + (0, 1, -1). Without
    // damping the camera lands on it exactly.
    EXPECT_EQ(cam->transform()->position(), Vector3(2, 1, -1));

    follow->_Damping = true;
    follow->_FollowTolerance = 0.5f;
    player->transform()->SetPosition({2.4f, 0, 0});  // camera 0.4 from its target
    app.RunFor(0.5f);
    EXPECT_EQ(cam->transform()->position(), Vector3(2, 1, -1));
    player->transform()->SetPosition({3, 0, 0});  // 1.0 away: it moves, smoothly
    // A single short step tells smoothing from snapping: x must leave 2 but stay far from the
    // target's 3.
    app.Step(0.02f);
    const float x = cam->transform()->position().x;
    EXPECT_GT(x, 2);
    EXPECT_LT(x, 2.5f);
    app.RunFor(3);
    // It rests once within the tolerance.
    EXPECT_LE(Vector3::Distance(cam->transform()->position(), follow->TargetPos()), 0.5f + 1e-4f);
    follow->SetIsFollowing(false);
    const Vector3 rest = cam->transform()->position();
    player->transform()->SetPosition({9, 0, 0});
    app.RunFor(0.2f);
    EXPECT_EQ(cam->transform()->position(), rest);
}

}  // namespace
