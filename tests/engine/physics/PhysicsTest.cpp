/*
 * Runs the physics queries, bodies and trigger callbacks against small hand-placed scenes inside a
 * headless app. Tests build colliders through the fixture's helpers, then query the static Physics
 * interface directly or step the app when bodies or callbacks must advance. Queries need no step
 * after a change, while velocities, MovePosition and trigger events take effect in app.Step. Many
 * positions are chosen so that shapes exactly touch or miss by a fraction of a thousandth, because
 * touching counts as a hit and the scenes use radii of about 0.02.
 */
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

// Layer indices, not masks: SetLayer takes them as they are, while queries need them shifted, so
// kGround becomes 1 << 8 = 256. They must agree with the engine's layer names, which
// LayerNamesAndMasks checks.
const int kGround = 8, kObstacle = 9, kHomie = 11;

// GoogleTest builds a new fixture for each test, so every test gets its own HeadlessApp,
// constructed before the test creates its first object.
class PhysicsTest : public ::testing::Test {
protected:
    HeadlessApp app;

    // The position is the box's centre and the size its full edge lengths, so a box of height 1 at
    // y = -0.5 has its top at 0. Angles are in degrees. The collider is returned because tests
    // change it later and reach the object through it.
    BoxCollider* Box(const std::string& name, Vector3 pos, Vector3 size, int layer, Vector3 euler = {0, 0, 0}) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        auto* b = go->AddComponent<BoxCollider>();
        b->SetSize(size);
        return b;
    }
    // The radius is the one before scaling; the transform's scale is applied on top of it.
    SphereCollider* Sphere(const std::string& name, Vector3 pos, float r, int layer) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        auto* s = go->AddComponent<SphereCollider>();
        s->SetRadius(r);
        return s;
    }
    // The level floor: top face at y = 0.
    BoxCollider* Ground() { return Box("Ground", {0, -0.5f, 0}, {10, 1, 10}, kGround); }
};

// Keeps the order and any duplicates, so comparing the result checks the order of the hits as well
// as their set. Entries must not be null, since each is dereferenced.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->gameObject()->GetName());
    return out;
}

}  // namespace

TEST_F(PhysicsTest, LayerNamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Portal"), 15);
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(11), "Homie");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    // The unknown name adds no bit and raises no error, which leaves 256 + 512 = 768.
    EXPECT_EQ(LayerMask::GetMask({"Ground", "Obstacle", "NoSuchLayer"}), (1 << 8) | (1 << 9));
    // Shifting an unsigned 1 reaches the top bit without signed overflow; the cast then gives the
    // negative int the mask stores.
    EXPECT_EQ(LayerMask::FromIndex(31), static_cast<int>(1u << 31));
    EXPECT_THROW(LayerMask::FromIndex(32), ArgumentOutOfRangeException);
    EXPECT_TRUE(LayerMask(LayerMask::GetMask({"Enemy"})).Contains(12));

    // Scene-set masks: a number or layer names; unknown names name the JSON path.
    ReadContext ctx;
    ctx.file = "Prefabs/Game/Homie.json";
    LayerMask m;
    FieldIO<LayerMask>::Read(m, Json(768), ctx, "/components/0/_GroundLayers");
    EXPECT_EQ(m.value, 768);
    FieldIO<LayerMask>::Read(m, Json::array({"Ground", "Building"}), ctx, "/x");
    EXPECT_EQ(m.value, (1 << 8) | (1 << 13));
    // 4294967295 has all 32 bits set, so it does not fit a positive int and is stored as -1, the
    // mask with every layer.
    FieldIO<LayerMask>::Read(m, Json(4294967295u), ctx, "/x");
    EXPECT_EQ(m.value, -1);
    try {
        FieldIO<LayerMask>::Read(m, Json::array({"Ground", "Grund"}), ctx, "/components/0/_GroundLayers");
        // Without this line the test would pass silently if no exception came.
        ADD_FAILURE() << "unknown layer accepted";
    } catch (const ContentException& e) {
        // The trailing /1 is the index of the bad array element, so the message points at "Grund"
        // and not just at the field.
        EXPECT_NE(std::string(e.what()).find("Homie.json: /components/0/_GroundLayers/1: unknown layer \"Grund\""),
                  std::string::npos)
            << e.what();
    }
    // A single name outside an array is refused, even though the layer exists.
    EXPECT_THROW(FieldIO<LayerMask>::Read(m, Json("Ground"), ctx, "/x"), ContentException);
}

TEST_F(PhysicsTest, OverlapsFollowCreationOrderLayersTriggersAndActivity) {
    Ground();
    // Spans x from 0.02 to 0.04, so the query sphere of radius 0.02 around x = 0 just touches its
    // near face. The same sphere touches the floor at y = 0, lies inside Area and overlaps Mate.
    auto* wall = Box("Wall", {0.03f, 0.05f, 0}, {0.02f, 0.1f, 0.1f}, kObstacle);
    auto* area = Box("Area", {0, 0.05f, 0}, {0.2f, 0.1f, 0.2f}, kObstacle);
    area->SetIsTrigger(true);
    auto* mate = Sphere("Mate", {-0.01f, 0.02f, 0}, 0.02f, kHomie);
    const Vector3 c{0, 0.02f, 0};

    EXPECT_EQ(Names(Physics::OverlapSphere(c, 0.02f)), (std::vector<std::string>{"Ground", "Wall", "Area", "Mate"}));
    EXPECT_EQ(Names(Physics::OverlapSphere(c, 0.02f, LayerMask::GetMask({"Obstacle"}))),
              (std::vector<std::string>{"Wall", "Area"}));
    // The last argument leaves triggers out, which drops Area although its layer is in the mask.
    EXPECT_EQ(Names(Physics::OverlapSphere(c, 0.02f, LayerMask::GetMask({"Obstacle"}), false)),
              (std::vector<std::string>{"Wall"}));
    // The buffer forms answer the same, into a buffer they clear first.
    std::vector<Collider*> found = {nullptr};
    // The buffer starts with a null entry. If the query appended instead of clearing, Names would
    // dereference that null.
    Physics::OverlapSphere(c, 0.02f, found, LayerMask::GetMask({"Obstacle"}));
    EXPECT_EQ(Names(found), (std::vector<std::string>{"Wall", "Area"}));
    Physics::OverlapCapsule(c, c + Vector3(0, 0.01f, 0), 0.02f, found, 1 << kHomie);
    EXPECT_EQ(Names(found), (std::vector<std::string>{"Mate"}));
    EXPECT_TRUE(Physics::CheckSphere(c, 0.02f, 1 << kHomie));
    // Nothing is on layer 12 yet; the same query succeeds at the end of the test, once Mate has
    // moved there.
    EXPECT_FALSE(Physics::CheckSphere(c, 0.02f, 1 << 12));

    // A disabled collider, an inactive object and a destroyed one drop out at once.
    wall->SetEnabled(false);
    mate->gameObject()->SetActive(false);
    EXPECT_EQ(Names(Physics::OverlapSphere(c, 0.02f)), (std::vector<std::string>{"Ground", "Area"}));
    Object::Destroy(area->gameObject());
    EXPECT_EQ(Names(Physics::OverlapSphere(c, 0.02f)), (std::vector<std::string>{"Ground"}));
    // Back again, in their original order.
    wall->SetEnabled(true);
    mate->gameObject()->SetActive(true);
    app.Step(0.02f);
    EXPECT_EQ(Names(Physics::OverlapSphere(c, 0.02f)), (std::vector<std::string>{"Ground", "Wall", "Mate"}));
    // A layer change counts at once.
    mate->gameObject()->SetLayer(12);
    EXPECT_TRUE(Physics::CheckSphere(c, 0.02f, 1 << 12));
}

// No app.Step runs in this test, so each query itself has to notice the changes made since the one
// before.
TEST_F(PhysicsTest, MovedCollidersAndParentsAreSeenByTheNextQuery) {
    auto* post = Sphere("Post", {1, 0, 0}, 0.01f, kObstacle);
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.01f));
    post->transform()->SetPosition({0.02f, 0, 0});  // exactly touching
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.01f));
    // The two radii add up to 0.02, so this centre distance leaves a gap of 0.0001, which must
    // already count as a miss.
    post->transform()->SetPosition({0.0201f, 0, 0});
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.01f));

    GameObject* parent = GameObject::Create("Parent");
    auto* child = Sphere("Child", {5, 0, 0}, 0.01f, kObstacle);
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->SetLocalPosition({0, 0, 0});
    // Only the parent moves here. The child's local position stays zero, so the collider has to
    // follow through the hierarchy.
    parent->transform()->SetPosition({0, 0, 3});
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 3}, 0.001f)), (std::vector<std::string>{"Child"}));
    // Changing a shape parameter counts too.
    child->SetRadius(0.5f);
    // The child's centre is at z = 3, so radius 0.5 puts its surface at 2.5, where the probe sits.
    // With the old radius it ended at 2.99.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 2.5f}, 0.001f)), (std::vector<std::string>{"Child"}));
}

TEST_F(PhysicsTest, WorldShapesFollowScaleAndRotation) {
    // Sphere radius scales by the largest axis.
    auto* s = Sphere("S", {0, 0, 0}, 0.01f, 0);
    // The largest factor is 3, giving a radius of 0.03. With the query's 0.01 that reaches z =
    // 0.04; using the z factor of 2 would reach only 0.03.
    s->transform()->SetLocalScale({1, 3, 2});
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0.04f}, 0.01f));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0.0401f}, 0.01f));

    // Capsule along x, scaled: height 0.1 * 2 along x, radius 0.01 * max(1, 3).
    GameObject* go = GameObject::Create("C");
    go->transform()->SetPosition({1, 0, 0});
    go->transform()->SetLocalScale({2, 1, 3});
    auto* cap = go->AddComponent<CapsuleCollider>();
    cap->SetDirection(0);
    cap->SetRadius(0.01f);
    cap->SetHeight(0.1f);
    // The refused value must leave the direction at x, which the end points checked below confirm.
    EXPECT_THROW(cap->SetDirection(3), ArgumentOutOfRangeException);
    const physics::Shape shape = cap->WorldShape();
    EXPECT_NEAR(shape.radius, 0.03, 1e-7);
    // The scaled height of 0.2 includes both round caps. Each segment end therefore lies 0.1 -
    // 0.03 = 0.07 from the centre, at x = 0.93 and 1.07, and the caps reach 0.9 and 1.1.
    EXPECT_NEAR(shape.p0.x, 1 - (0.1 - 0.03), 1e-6);
    EXPECT_NEAR(shape.p1.x, 1 + (0.1 - 0.03), 1e-6);
    // The cap's tip is at x = 1.1, so a sphere of radius 0.005 centred 0.005 beyond it touches,
    // and one 0.0001 further out does not.
    EXPECT_TRUE(Physics::CheckSphere({1.1f + 0.005f, 0, 0}, 0.005f));
    EXPECT_FALSE(Physics::CheckSphere({1.1f + 0.0051f, 0, 0}, 0.005f));

    // A box turned 45 degrees about y: its corner reaches 0.1 * sqrt(2) along x.
    Box("Diamond", {0, 0, 3}, {0.2f, 0.2f, 0.2f}, 0, {0, 45, 0});
    const float corner = 0.1f * std::sqrt(2.0f);
    // The small offsets on either side of the corner leave room for float rounding, which would
    // make an exact touch unreliable here.
    EXPECT_TRUE(Physics::CheckSphere({corner + 0.01f - 1e-6f, 0, 3}, 0.01f));
    EXPECT_FALSE(Physics::CheckSphere({corner + 0.01f + 2e-5f, 0, 3}, 0.01f));
    // Along the diagonal this point is 0.09 * sqrt(2), about 0.127, from the centre while the
    // box's face is at 0.1. The gap of 0.027 exceeds the radius, so a test against the bounds
    // alone would wrongly report a hit.
    EXPECT_FALSE(Physics::CheckSphere({0.09f, 0, 3.09f}, 0.01f));  // inside its bounds, outside it
}

TEST_F(PhysicsTest, GroundProbesAtTheGameScale) {
    Ground();
    // A member's sphere of radius 0.02 resting on the floor touches it; a raise of half a
    // step clears it, and the probe lowered by a step finds the floor again.
    const Vector3 centre{0.3f, 0.02f, 0.7f};
    EXPECT_TRUE(Physics::CheckSphere(centre, 0.02f, 1 << kGround));
    // Raises the sphere by 0.00005, so any contact tolerance as large as that would break the next
    // check. Lowering it by 0.0001 then puts it 0.00005 into the floor.
    const Vector3 raised = centre + Vector3(0, 0.00005f, 0);
    EXPECT_FALSE(Physics::CheckSphere(raised, 0.02f, 1 << kGround));
    EXPECT_TRUE(Physics::CheckSphere(raised - Vector3(0, 0.0001f, 0), 0.02f, 1 << kGround));
    // The leader's capsule probe, standing on the floor.
    EXPECT_TRUE(Physics::CheckCapsule({0, 0.02f, 0}, {0, 0.08f, 0}, 0.02f, 1 << kGround));
    // The lower cap now ends 0.0001 above the floor.
    EXPECT_FALSE(Physics::CheckCapsule({0, 0.0201f, 0}, {0, 0.08f, 0}, 0.02f, 1 << kGround));
}

// Many spheres at once answer as one by one: over a floor, against walls, boxes turned and
// spheres, with triggers and masks, and with many colliders near (the grid per query). The change count of a layer rises only with changes on it.
TEST_F(PhysicsTest, SphereBatchesAnswerAsSingleQueriesAndChangesAreCountedByLayer) {
    Ground();
    Box("Wall", {1, 0.5f, 0}, {0.2f, 1, 4}, kObstacle, {0, 30, 0});
    Sphere("Post", {-1, 0.1f, 1}, 0.1f, kObstacle);
    Box("Gate", {0, 0.5f, -2}, {1, 1, 0.2f}, kObstacle)->SetIsTrigger(true);
    std::vector<Vector3> centres;
    std::vector<float> radii;
    // Lays the centres on a spiral out to 399 * 0.012, about 4.79, still over the floor's half
    // width of 5. Heights cycle through three values and radii from 0.01 to 0.0295, so some
    // spheres reach the floor and others do not: sphere 0 is at height 0.02 with radius 0.01,
    // sphere 39 at the same height with radius 0.0295.
    for (int i = 0; i < 400; ++i) {
        const float a = static_cast<float>(i) * 0.7f;
        centres.push_back({std::cos(a) * 0.012f * i, 0.02f + 0.0001f * (i % 3), std::sin(a) * 0.012f * i});
        radii.push_back(0.01f + 0.0005f * (i % 40));
    }
    // Uses the single query as the reference for the batch, sphere by sphere, with the same mask
    // and trigger setting.
    auto expectSame = [&](int mask, bool triggers, const char* what) {
        // Filled with 7 so that an entry the batch fails to write reads as a hit and shows up
        // wherever the single query misses.
        std::vector<std::uint8_t> hits(centres.size(), 7);
        Physics::CheckSpheres(centres, radii, mask, hits, triggers);
        int found = 0;
        for (std::size_t i = 0; i < centres.size(); ++i) {
            EXPECT_EQ(hits[i] != 0, Physics::CheckSphere(centres[i], radii[i], mask, triggers)) << what << " " << i;
            found += hits[i];
        }
        // Requires both hits and misses; otherwise two queries that give one constant answer would
        // agree and prove nothing.
        EXPECT_GT(found, 0) << what;
        EXPECT_LT(found, static_cast<int>(centres.size())) << what;
    };
    expectSame(1 << kObstacle, true, "obstacles with triggers");
    // Differs from the call before only in leaving out Gate, the one trigger in this scene.
    expectSame(1 << kObstacle, false, "obstacles");
    expectSame((1 << kGround) | (1 << kObstacle), true, "ground and obstacles");
    for (int i = 0; i < 40; ++i) Sphere("Crowd", {-3 + 0.15f * i, 0.02f, 0.5f}, 0.05f, kHomie);
    expectSame(1 << kHomie, true, "many near");

    // Taken after the crowd was made, so only later changes can raise them. The checks compare
    // before and after, since the size of a rise is not fixed here.
    const std::uint64_t ground = Physics::ChangesOn(1 << kGround), homies = Physics::ChangesOn(1 << kHomie);
    Collider* moved = Sphere("Walker", {0, 0.02f, 0}, 0.02f, kHomie);
    moved->transform()->SetPosition({0.5f, 0.02f, 0});
    EXPECT_EQ(Physics::ChangesOn(1 << kGround), ground);
    EXPECT_GT(Physics::ChangesOn(1 << kHomie), homies);
    // Changing layers must count on the layer the collider arrives at, even though the collider
    // itself did not move.
    moved->gameObject()->SetLayer(kGround);
    EXPECT_GT(Physics::ChangesOn(1 << kGround), ground);
}

TEST_F(PhysicsTest, RaycastReportsHitAndRespectsMasks) {
    auto* ground = Ground();
    // Sits between the ray's start and the floor, so whether a ray reports the roof or the ground
    // shows which mask was applied.
    auto* roof = Box("Roof", {0, 1, 0}, {0.2f, 0.1f, 0.2f}, 2);  // on "Ignore Raycast"
    RaycastHit hit;
    // Unlimited ray down from a member floating above the floor.
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, hit, Mathf::Infinity, 1 << kGround));
    EXPECT_EQ(hit.collider, ground);
    EXPECT_EQ(hit.transform(), ground->transform());
    EXPECT_FLOAT_EQ(hit.point.y, 0);
    EXPECT_FLOAT_EQ(hit.normal.y, 1);
    EXPECT_FLOAT_EQ(hit.distance, 2);
    // The default mask skips "Ignore Raycast"; all layers include it.
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, -3, 0}, hit));
    // That ray's direction had length 3, so callers need not normalise it.
    EXPECT_EQ(hit.collider, ground);
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, hit, Mathf::Infinity, Physics::AllLayers));
    EXPECT_EQ(hit.collider, roof);
    // The roof is centred at y = 1 and 0.1 thick, so its top face is at 1.05.
    EXPECT_FLOAT_EQ(hit.point.y, 1.05f);
    // Too short, pointing away, zero direction, beside the floor: no hit.
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, 1.9f, 1 << kGround));
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, 1, 0}));
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, 0, 0}));
    // The floor ends at x = 5, half of its width of 10.
    EXPECT_FALSE(Physics::Raycast({5.5f, 2, 0}, {0, -1, 0}));
    // All hits, nearest first.
    const auto all = Physics::RaycastAll({0, 2, 0}, {0, -1, 0}, Mathf::Infinity, Physics::AllLayers);
    // ASSERT rather than EXPECT, because the lines below index both entries.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, roof);
    EXPECT_EQ(all[1].collider, ground);
}

TEST_F(PhysicsTest, BodyFallsOntoTheGroundWalksAndStopsAtAWall) {
    Ground();
    Box("Wall", {0.5f, 0.1f, 0}, {0.1f, 0.2f, 1}, kObstacle);  // face at x = 0.45
    GameObject* player = GameObject::Create("Player");
    player->transform()->SetPosition({0, 0.3f, 0});
    auto* capsule = player->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.02f);
    capsule->SetHeight(0.1f);
    // Half the height above the origin, so the capsule's lowest point is the player's own
    // position, and y = 0 means standing on the floor.
    capsule->SetCenter({0, 0.05f, 0});
    auto* body = player->AddComponent<Rigidbody>();

    app.RunFor(1.0f, 0.02f);
    EXPECT_NEAR(player->transform()->position().y, 0, 1e-5);
    EXPECT_NEAR(body->velocity().y, 0, 0.2f);  // only this step's gravity, removed again by the floor
    EXPECT_FALSE(Physics::CheckCapsule({0, 0.0201f, 0}, {0, 0.08f, 0}, 0.0199f, 1 << kGround));

    // Walk along +x at the game's speed for the physics steps of 2 s: 0.3 units, on the floor.
    for (int i = 0; i < 100; ++i) {
        // Only the horizontal part is set. The vertical part is passed back unchanged, because
        // writing 0 would wipe out the gravity gathered so far. 100 steps * 0.02 * 0.15 give the
        // 0.3 units expected below.
        body->SetVelocity({0.15f, body->velocity().y, 0});
        app.Step(0.02f);
    }
    EXPECT_NEAR(player->transform()->position().x, 0.3f, 1e-3);
    EXPECT_NEAR(player->transform()->position().y, 0, 1e-5);
    // Keep pushing: the body stops with its capsule against the wall face.
    for (int i = 0; i < 150; ++i) {
        body->SetVelocity({0.15f, body->velocity().y, 0});
        app.Step(0.02f);
    }
    // Unhindered, 150 more steps would carry the body to x = 0.75. The wall's face at 0.45 less
    // the capsule's radius stops it at 0.43, and the remaining steps must neither push it in nor
    // lift it.
    EXPECT_NEAR(player->transform()->position().x, 0.45f - 0.02f, 1e-5);
    EXPECT_NEAR(player->transform()->position().y, 0, 1e-5);

    // Kinematic bodies follow MovePosition and ignore gravity and walls.
    body->SetIsKinematic(true);
    // Both moves are requests carried out by the next step. The target is in the air above the
    // wall, so a single step of gravity would show in the y check.
    body->MovePosition({0.5f, 0.5f, 0});
    body->MoveRotation(Quaternion::Euler(0, 90, 0));
    app.Step(0.02f);
    EXPECT_NEAR(player->transform()->position().x, 0.5f, 1e-6);
    EXPECT_NEAR(player->transform()->position().y, 0.5f, 1e-6);
    EXPECT_NEAR(player->transform()->eulerAngles().y, 90, 1e-3);
}

namespace {

// Records the callbacks as text in the order they arrive, so a whole contact can be compared as
// one list.
class TriggerLog : public MonoBehaviour {
public:
    std::vector<std::string> events;
    void OnTriggerEnter(Collider* o) override { events.push_back("enter " + o->gameObject()->GetName()); }
    void OnTriggerStay(Collider*) override {
        // Runs of stay collapse into one entry, so the log does not depend on how many steps a
        // contact lasts. The empty check must come first, since back() on an empty vector is
        // undefined.
        if (events.empty() || events.back() != "stay") events.push_back("stay");
    }
    void OnTriggerExit(Collider* o) override { events.push_back("exit " + o->gameObject()->GetName()); }
};

}  // namespace

TEST_F(PhysicsTest, TriggersReportEnterStayAndExit) {
    auto* portal = Box("Portal", {1, 0.05f, 0}, {0.1f, 0.1f, 0.1f}, 15);
    portal->SetIsTrigger(true);
    auto* portalLog = portal->gameObject()->AddComponent<TriggerLog>();
    // Lies inside the portal from the start. Neither object has a Rigidbody, so the pair must stay
    // silent; an event would appear in the portal's log.
    auto* still = Sphere("Still", {1, 0.05f, 0}, 0.01f, 0);  // no body: no events
    (void)still;
    auto* leader = Sphere("Leader", {0.5f, 0.05f, 0}, 0.02f, 10);
    auto* body = leader->gameObject()->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    auto* leaderLog = leader->gameObject()->AddComponent<TriggerLog>();

    app.Step(0.02f);
    EXPECT_TRUE(portalLog->events.empty());
    body->MovePosition({0.93f, 0.05f, 0});  // the sphere just touches the face at x = 0.95
    app.Step(0.02f);
    // The first step in contact brings the enter, and this second one leaves time for a stay.
    app.Step(0.02f);
    body->MovePosition({2, 0.05f, 0});
    app.Step(0.02f);
    // Both objects are told, each with the other's collider, though only the leader has a body and
    // only the portal is a trigger.
    EXPECT_EQ(portalLog->events, (std::vector<std::string>{"enter Leader", "stay", "exit Leader"}));
    EXPECT_EQ(leaderLog->events, (std::vector<std::string>{"enter Portal", "stay", "exit Portal"}));
}

TEST_F(PhysicsTest, NonFiniteQueriesAndPlacementsTakePartInNothing) {
    std::vector<std::string> warnings;
    // The listener writes to the local vector by reference, so it has to be unsubscribed before
    // the test ends; the token is what identifies it.
    const int token = Log::Subscribe([&](const LogMessage& m) {
        if (m.type == LogType::Warning) warnings.push_back(m.text);
    });
    Box("Crate", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, kObstacle);
    const float nan = std::nanf("");
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({nan, 0, 0}, {1, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({-1, 0, 0}, {1, 0, 0}, hit, nan));
    EXPECT_TRUE(Physics::OverlapCapsule({0, 0, 0}, {nan, 0, 0}, 0.01f).empty());
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, nan).empty());
    std::vector<Collider*> found = {nullptr};
    Physics::OverlapSphere({nan, 0, 0}, 0.1f, found);
    // A refused query still clears the buffer, so the caller never reads stale hits from it.
    EXPECT_TRUE(found.empty());
    EXPECT_FALSE(Physics::CheckCapsule({0, 0, 0}, {0, std::numeric_limits<float>::infinity(), 0}, 0.01f));
    EXPECT_FALSE(Physics::CheckSphere({nan, 0, 0}, 0.1f));
    // Seven bad queries came before this, through several entry points, yet they share one
    // warning. ASSERT guards the index on the next line.
    ASSERT_EQ(warnings.size(), 1u);  // reported once
    EXPECT_NE(warnings[0].find("non-finite"), std::string::npos);

    // A collider moved to NaN leaves every query and is named; a ray through cell (0, 0) misses it.
    BoxCollider* lost = Box("Lost", {0.5f, 0, 0}, {0.2f, 0.2f, 0.2f}, kObstacle);
    lost->transform()->SetPosition({nan, 0, 0});
    // Crate reaches only to 0.1 on x and z, so the ray at 0.11 passes beside it, and a hit could
    // come only from the lost box.
    EXPECT_FALSE(Physics::Raycast({0.11f, 1, 0.11f}, {0, -1, 0}, hit));
    // At its old place Lost would be found, its near face being at x = 0.4, so its absence is due
    // to the NaN position.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 0.5f)), (std::vector<std::string>{"Crate"}));
    // Two queries have run since the move, but the collider is reported once.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[1].find("'Lost'"), std::string::npos) << warnings[1];
    lost->transform()->SetPosition({0.5f, 0, 0});
    // A finite position is enough to bring the collider back, again in creation order.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 0.5f)), (std::vector<std::string>{"Crate", "Lost"}));
    Log::Unsubscribe(token);
}
