/*
 * Drives a flock through births, removals, reuse and relocation, and checks the data it keeps
 * about its members. Adding or removing a member changes BoidCount at once, but the snapshot in
 * AllBoids and the arrays in State follow only with the next frame, so tests step the app before
 * reading them. UpdateNeighbours is the exception that refills one member's crowding list between
 * frames. Ground and graph, where a test wants them, are made before the flock, because births
 * look for walkable nodes. The last test leaves the flock aside and loads a level graph through
 * AIManager.
 */
#include "game/crowd/BoidManager.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/assets/Prefab.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "game/crowd/AIManager.h"
#include "game/crowd/BirthEffectPool.h"
#include "tests/game/crowd/FlockFixture.h"
#include "tests/support/TestSupport.h"

using namespace Runtime;
using engine::Vector3;

namespace {

class BoidManagerTest : public crowdtest::FlockWorld {};

TEST_F(BoidManagerTest, MembersSpawnAtTheAnchorSelectedByTheCountAfterInsertion) {
    MakeGround();
    MakeGraph(5, 100);
    // Anchors off the node grid: members land on the nearest walkable node, at the leader's height.
    const std::vector<Vector3> anchors{{-2.01f, 0, 0}, {0, 0, 2.02f}, {2.03f, 0, 0}};
    MakeFlock(anchors);
    // Raised above the anchors, whose y is 0, so the height check below can tell which of the two
    // a birth takes.
    leaderObject->transform()->SetPosition({0, 0.25f, 0});
    // The index is the count including the new member, modulo the number of anchors: 1 % 3 = 1, 2
    // % 3 = 2, 3 % 3 = 0, 4 % 3 = 1.
    const int expectedAnchor[] = {1, 2, 0, 1};
    std::vector<Vector3> placed;
    for (int k : expectedAnchor) {
        Boid* b = flock->AddBoid();
        const Vector3 node = AIManager::Instance()->GetWalkableNode(anchors[static_cast<size_t>(k)]);
        const Vector3 at = b->transform()->position();
        EXPECT_EQ(at.y, 0.25f);
        if (placed.size() < 3) {
            EXPECT_EQ(at, Vector3(node.x, 0.25f, node.z)) << "anchor " << k;
        } else {
            // The anchor's own node is taken by the first member: the next one is one node off.
            EXPECT_NEAR(Vector3::Distance(at, Vector3(node.x, 0.25f, node.z)), 0.1f, 1e-5f) << "anchor " << k;
        }
        placed.push_back(at);
    }
    EXPECT_EQ(AIManager::Instance()->GetWalkableNode({-2.01f, 0, 0}), Vector3(-2.0f, 0, 0));
}

TEST_F(BoidManagerTest, AddBoidsUntilAddsOnlyUpToTheCountAndAverages) {
    MakeGround();
    MakeGraph();
    MakeFlock({{-1, 0, 0}, {1, 0, 0}});
    flock->AddBoidsUntil(3);
    EXPECT_EQ(flock->BoidCount(), 3);
    // The argument is a target and not an amount: at or below the present count nothing is added,
    // and nobody is removed either.
    flock->AddBoidsUntil(3);
    flock->AddBoidsUntil(1);
    flock->AddBoidsUntil(0);
    EXPECT_EQ(flock->BoidCount(), 3);
    // Members at x = 1, -1, 1.
    EXPECT_NEAR(flock->AvgPosition().x, 1.0f / 3.0f, 1e-5f);
}

TEST_F(BoidManagerTest, FirstActivationSpawnsAfterEarlierAdditionsAndEquipsOnce) {
    MakeGround();
    MakeGraph();
    // The 4 is the number the flock spawns by itself on first activation. It comes on top of the
    // two added earlier, hence 6 and not 4.
    MakeFlock({{0, 0, -1}}, 4);
    flock->AddBoidsUntil(2);  // the home screen's call comes before the first activation
    EXPECT_EQ(equipper->calls, 0);
    app.RunFrames(3);
    EXPECT_EQ(flock->BoidCount(), 6);
    EXPECT_EQ(equipper->calls, 1);
    // The equipper must run after the spawn; called earlier it would have seen only the two
    // members added by hand.
    EXPECT_EQ(equipper->membersSeen, 6);
}

TEST_F(BoidManagerTest, CrowdingListsMatchAFullScanAndNeverListTheMemberItself) {
    // No ground and no graph: members stay exactly where they are put.
    MakeFlock({{0, 0, 0}});
    std::vector<Boid*> members;
    for (int i = 0; i < 400; ++i) members.push_back(flock->AddBoid());
    // Seeded after the births, so the layout does not depend on how many random numbers they drew.
    engine::Random::InitState(7);
    for (size_t i = 0; i < members.size(); ++i) {
        // A dense clump with a few exact duplicates and height differences.
        Vector3 p{engine::Random::Range(-0.2f, 0.2f), engine::Random::Range(0.0f, 0.03f),
                  engine::Random::Range(-0.2f, 0.2f)};
        // Members 1, 51, 101 and so on up to 351 copy the position of the one before, which gives
        // eight pairs at distance zero.
        if (i % 50 == 1) p = members[i - 1]->transform()->position();
        members[i]->transform()->SetPosition(p);
    }
    app.Step();
    const float limit = properties->OtherAvoidanceLimit;
    size_t listed = 0;
    for (size_t i = 0; i < members.size(); ++i) {
        std::vector<Vector3> expected;
        const Vector3 me = members[i]->transform()->position();
        for (size_t j = 0; j < members.size(); ++j) {
            // Skipped by index and not by position, since a duplicate on the same spot is a real
            // neighbour and has to be listed.
            if (j == i) continue;
            const Vector3 other = members[j]->transform()->position();
            if (Vector3::Distance(me, other) < limit) expected.push_back(other);
        }
        const auto& got = members[i]->OtherCollisionRisks();
        // Must stop here on a mismatch, because the loop below indexes both lists. It compares
        // them entry by entry, so the order has to be joining order as well.
        ASSERT_EQ(got.size(), expected.size()) << "member " << i;
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].x, expected[k].x);
            EXPECT_EQ(got[k].y, expected[k].y);
            EXPECT_EQ(got[k].z, expected[k].z);
        }
        listed += got.size();
    }
    // Guards against a layout so sparse that empty lists would match empty lists. Each close pair
    // counts twice, once from either side.
    EXPECT_GT(listed, 100u);
    // Two members on one spot list each other, once each.
    EXPECT_EQ(std::count(members[1]->OtherCollisionRisks().begin(), members[1]->OtherCollisionRisks().end(),
                         members[0]->transform()->position()),
              1);
}

TEST_F(BoidManagerTest, CrowdingListFilledBetweenFramesSeesWhereMembersStandNow) {
    MakeFlock({{0, 0, 0}});
    Boid* a = flock->AddBoid();
    Boid* b = flock->AddBoid();
    a->transform()->SetPosition({0, 0, 0});
    b->transform()->SetPosition({1, 0, 0});
    app.Step();
    EXPECT_TRUE(a->OtherCollisionRisks().empty());
    // Moved far from the cell it had in the frame: listed all the same.
    b->transform()->SetPosition({0.01f, 0, 0});
    flock->UpdateNeighbours(a);
    ASSERT_EQ(a->OtherCollisionRisks().size(), 1u);
    EXPECT_EQ(a->OtherCollisionRisks()[0], Vector3(0.01f, 0, 0));
    b->transform()->SetPosition({2, 0, 0});
    // A refill replaces the list: the entry from the call before must be gone, not kept beside the
    // new result.
    flock->UpdateNeighbours(a);
    EXPECT_TRUE(a->OtherCollisionRisks().empty());
}

TEST_F(BoidManagerTest, RemovedMembersWaitInThePoolAndAreReusedOldestFirst) {
    MakeGround();
    MakeGraph();
    MakeFlock({{0, 0, -1}});
    std::vector<Boid*> members;
    for (int i = 0; i < 4; ++i) members.push_back(flock->AddBoid());
    engine::GameObject* second = members[1]->gameObject();
    engine::GameObject* third = members[2]->gameObject();
    // Removed in the opposite order to their births, so that reuse by time of return can be told
    // from reuse by age.
    flock->RemoveBoid(third->GetInstanceID());
    flock->RemoveBoid(second->GetInstanceID());
    flock->RemoveBoid(123456789);  // unknown: nothing happens
    EXPECT_FALSE(second->activeSelf());
    EXPECT_FALSE(third->activeSelf());
    EXPECT_EQ(flock->BoidCount(), 2);
    EXPECT_EQ(flock->AvailableCount(), 2);
    // Counts are already right here; the step is for the snapshot, which drops the removed members
    // with the next frame.
    app.Step();
    EXPECT_EQ(flock->AllBoids().size(), 2u);

    EXPECT_EQ(flock->AddBoid()->gameObject(), third);  // returned first
    EXPECT_EQ(flock->AddBoid()->gameObject(), second);
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(second->GetComponent<Boid>()->State(), BoidState::MovingWithCursor);
    // The pool is empty again after two reuses, so this one has to be a new object.
    Boid* fresh = flock->AddBoid();
    for (Boid* m : members) EXPECT_NE(fresh, m);
    EXPECT_EQ(flock->BoidCount(), 5);
    app.Step();
    // Snapshot in joining order.
    ASSERT_EQ(flock->AllBoids().size(), 5u);
    // Slots 0 and 1 belong to the two members that never left. A reused member joins at the end
    // and does not get its old place back.
    EXPECT_EQ(flock->AllBoids()[2].get()->gameObject(), third);
    EXPECT_EQ(flock->AllBoids()[3].get()->gameObject(), second);
}

// Every member of the snapshot views its own slot of the flock's arrays, with the values it
// shows; members let go keep theirs; reused ones start afresh in a new slot.
TEST_F(BoidManagerTest, ArraysAndMemberViewsAgreeAfterBirthsDeathsAndReuse) {
    MakeGround();
    MakeGraph();
    MakeFlock({{0, 0, -1}, {0.5f, 0, -1}});
    // Compares addresses and not values, which proves that a member's accessors lead into the
    // flock's arrays and not to a copy. A failed ASSERT leaves only this lambda; the test itself
    // goes on.
    auto expectViewsAgree = [&](const char* when) {
        const FlockState& s = flock->State();
        const auto& all = flock->AllBoids();
        ASSERT_EQ(s.size(), all.size()) << when;
        for (std::size_t i = 0; i < all.size(); ++i) {
            Boid* b = all[i].get();
            ASSERT_EQ(b->FlockSlot(), static_cast<int>(i)) << when;
            EXPECT_EQ(&b->Velocity(), &s.velocity[i]) << when;
            EXPECT_EQ(&b->NextVelocity(), &s.nextVelocity[i]) << when;
            EXPECT_EQ(&b->NextPosition(), &s.nextPosition[i]) << when;
            EXPECT_EQ(s.transform[i], b->transform()) << when;
            const auto risks = b->OtherCollisionRisks();
            EXPECT_EQ(risks.size(), s.riskCount[i]) << when;
            // The data pointer of an empty list carries no meaning, so it is compared only where
            // there are entries.
            if (!risks.empty()) {
                EXPECT_EQ(risks.data(), s.risks.data() + s.riskBegin[i]) << when;
            }
        }
    };
    std::vector<Boid*> members;
    for (int i = 0; i < 6; ++i) members.push_back(flock->AddBoid());
    // Before the first frame nobody is in the snapshot: values of their own.
    members[0]->Velocity() = {0.1f, 0, 0};
    EXPECT_EQ(members[0]->FlockSlot(), -1);
    app.Step();
    expectViewsAgree("after births");
    // Members on one spot list each other through the arrays.
    members[4]->transform()->SetPosition(members[3]->transform()->position());
    app.Step();
    expectViewsAgree("after a frame");
    EXPECT_FALSE(members[3]->OtherCollisionRisks().empty());

    // Deaths: the gone members take their last values with them; the rest close up.
    const Vector3 lastVelocity = members[1]->Velocity();
    flock->RemoveBoid(members[1]->gameObject()->GetInstanceID());
    flock->RemoveBoid(members[4]->gameObject()->GetInstanceID());
    app.Step();
    expectViewsAgree("after deaths");
    EXPECT_EQ(members[1]->FlockSlot(), -1);
    EXPECT_EQ(members[1]->Velocity(), lastVelocity);
    EXPECT_TRUE(members[1]->OtherCollisionRisks().empty());

    // Reuse: the pooled member comes back at rest, at the end of the snapshot.
    Boid* again = flock->AddBoid();
    // Member 1 was let go before member 4, so it is the first to be reused.
    EXPECT_EQ(again, members[1]);
    EXPECT_EQ(again->Velocity(), Vector3::zero());
    flock->AddBoid();
    app.Step();
    expectViewsAgree("after reuse");
    // Six members less two leave slots 0 to 3, so the two additions take 4 and 5 in the order they
    // were made.
    EXPECT_EQ(flock->AllBoids().back().get()->FlockSlot(), 5);
    EXPECT_EQ(again->FlockSlot(), 4);
}

TEST_F(BoidManagerTest, RelocateMovesMembersToTheAnchorsAtTheManagersHeight) {
    MakeGround();
    MakeGraph();
    MakeFlock({{-1, 0, 0}, {1, 0, 0}});
    flock->AddBoidsUntil(3);
    // Brings the new members into the snapshot, which the checks below read by index.
    app.Step();
    leaderObject->transform()->SetPosition({0, 2, 0});
    // Anchors are dealt out by position in the snapshot, starting from 0: members 0, 1 and 2 go to
    // anchors 0, 1 and 0. Births differ, since there the first member gets anchor 1.
    flock->RelocateBoids();
    const auto& all = flock->AllBoids();
    EXPECT_EQ(all[0]->transform()->position(), Vector3(-1, 2, 0));
    EXPECT_EQ(all[1]->transform()->position(), Vector3(1, 2, 0));
    // The third shares the first anchor; its node is taken, so it stands on the next one.
    const Vector3 third = all[2]->transform()->position();
    EXPECT_EQ(third.y, 2.0f);
    EXPECT_NEAR(Vector3::Distance(third, Vector3(-1, 2, 0)), 0.1f, 1e-5f);
}

TEST_F(BoidManagerTest, AveragesFollowTheMembersAfterEachFrame) {
    MakeGround();
    MakeGraph();
    MakeFlock({{0, 0, -1.5f}, {0.5f, 0, -1.5f}});
    flock->AddBoidsUntil(2);
    // Pushes the crowd forward, so that the averages have a speed to report.
    joystick->v = 1;
    app.RunFrames(5);
    // Read after the last frame has ended: the averages have to describe where members stand now,
    // not where they stood when the frame began.
    const auto& all = flock->AllBoids();
    const Vector3 meanPos = (all[0]->transform()->position() + all[1]->transform()->position()) / 2.0f;
    const Vector3 meanVel = (all[0]->Velocity() + all[1]->Velocity()) / 2.0f;
    EXPECT_NEAR(flock->AvgPosition().x, meanPos.x, 1e-6f);
    EXPECT_NEAR(flock->AvgPosition().z, meanPos.z, 1e-6f);
    EXPECT_NEAR(flock->AvgVelocity().z, meanVel.z, 1e-6f);
    // Without this the test would also pass with members at rest, where both means are zero.
    EXPECT_GT(flock->AvgVelocity().z, 0.1f);
}

TEST_F(BoidManagerTest, BirthEffectPlaysAboveTheMemberAndReturnsAfterTwoSeconds) {
    MakeGround();
    MakeGraph();
    auto* fxTemplate = engine::GameObject::Create("FxTemplate");
    fxTemplate->SetActive(false);
    fxTemplate->AddComponent<BirthEffect>();
    auto* fxPoolObject = engine::GameObject::Create("Effects");
    auto* fxPool = fxPoolObject->AddComponent<BirthEffectPool>();
    // The template and the link from the flock are both set before AddBoid, which takes the effect
    // from the pool during the birth.
    fxPool->_Template.object = fxTemplate;
    MakeFlock({{0, 0, -1}});
    flock->_BirthEffect = fxPool;
    Boid* b = flock->AddBoid();
    auto objects = fxPool->AllObjects();
    ASSERT_EQ(objects.size(), 1u);
    engine::GameObject* fx = objects[0];
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_EQ(fx->transform()->position(), b->transform()->position() + Vector3(0, 0.025f, 0));
    EXPECT_EQ(fx->GetComponent<BirthEffect>()->playCount(), 1);
    app.RunFor(1.5f);
    EXPECT_TRUE(fx->activeSelf());
    // Together with the 1.5 above this makes 2.1 seconds, just past the two the effect is out for.
    // It is then inactive and available in the pool again.
    app.RunFor(0.6f);
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(fxPool->AvailableCount(), 1);
}

TEST_F(BoidManagerTest, LevelGraphLoadsThroughTheResourceCacheWithoutCaching) {
    namespace fs = std::filesystem;
    const testsupport::TempFolder folder("crowd-graph");
    const fs::path& dir = folder.path();
    fs::create_directories(dir / "Resources/Custom");
    engine::Application::SetDataPath(dir.string());
    // Entries loaded under an earlier data path could otherwise answer for the files written
    // below.
    engine::Resources::ClearCache();
    // Four by three nodes, 500 thousandths apart, with the first at (1, 0, 2). Along x they stand
    // at 1, 1.5, 2 and 2.5.
    engine::nav::GridGraph g(4, 3, 500, {1000, 0, 2000});
    g.SetWalkable(0, 0, false);
    const auto bytes = g.ToBytes();
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before the graph is loaded.
    std::ofstream(dir / "Resources/Custom/level_a.bytes", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(dir / "Resources/Custom/broken.bytes") << "not a graph";

    int loaded = 0;
    EXPECT_TRUE(AIManager::Instance()->LoadLevelGraph("level_a", [&] { ++loaded; }));
    // The callback has already run when LoadLevelGraph returns, so no frame is needed in between.
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(ResourcePool::Instance().IsCustomCached("level_a"));
    ASSERT_TRUE(engine::nav::NavWorld::graph());
    EXPECT_EQ(engine::nav::NavWorld::graph()->width(), 4);
    // Node (0, 0) at (1, 0, 2) is blocked; its neighbour at x = 1.5 is the nearest walkable one.
    EXPECT_EQ(AIManager::Instance()->GetWalkableNode({1, 0, 2}), Vector3(1.5f, 0, 2));

    // A missing graph is reported by a false result and a logged error, and the callback is not
    // run.
    EXPECT_FALSE(AIManager::Instance()->LoadLevelGraph("absent", [&] { ++loaded; }));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "Graph Custom/absent not exist");
    // A file that exists but cannot be parsed throws instead. The graph in use must not be
    // replaced before parsing has succeeded, which the width check below confirms.
    EXPECT_THROW(AIManager::Instance()->LoadLevelGraph("broken"), engine::FormatException);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(engine::nav::NavWorld::graph()->width(), 4);  // the old graph stays

    // The data path and the resource cache are shared by the whole process, so they are reset for
    // the tests that follow.
    engine::Application::SetDataPath("");
    engine::Resources::ClearCache();
}

}  // namespace
