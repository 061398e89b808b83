// Where members are born: on free walkable nodes around their birth point, never inside each
// other, nearest first, on the birth point's side of any wall, the same every time.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/NavWorld.h"
#include "tests/game/crowd/FlockFixture.h"

using namespace Runtime;
using engine::Vector3;

namespace {

class BirthPlacementTest : public crowdtest::FlockWorld {
protected:
    // Nodes `nodeSize` thousandths apart over [-half, half]; returns the graph for editing.
    std::shared_ptr<engine::nav::GridGraph> Graph(float half, int nodeSize) {
        const int n = static_cast<int>(2 * half * 1000 / nodeSize) + 1;
        const int origin = -static_cast<int>(half * 1000);
        return std::make_shared<engine::nav::GridGraph>(n, n, nodeSize, engine::nav::Int3{origin, 0, origin});
    }
    std::vector<Vector3> Positions() const {
        std::vector<Vector3> out;
        for (const auto& [id, boid] : Members()) out.push_back(boid->transform()->position());
        return out;
    }
    std::vector<std::pair<int, Boid*>> Members() const {
        std::vector<std::pair<int, Boid*>> out;
        for (engine::GameObject* go : flock->AllObjects())
            if (go->activeSelf()) out.emplace_back(go->GetInstanceID(), go->GetComponent<Boid>());
        return out;
    }
    static float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(BirthPlacementTest, ACrowdBornAtOnePointStandsApartOnWalkableNodesOfItsSide) {
    MakeGround();
    // The sandbox's node spacing, with a wall of blocked nodes at x = 0.3 and a few posts.
    auto graph = Graph(1, 25);
    for (int z = 0; z < graph->depth(); ++z) graph->SetWalkable(52, z, false);
    for (int x = 20; x < 30; ++x) graph->SetWalkable(x, 40, false);
    engine::nav::NavWorld::SetGraph(graph);
    const Vector3 anchor{0.25f, 0, 0};
    MakeFlock({anchor});
    flock->AddBoidsUntil(400);

    const std::vector<Vector3> at = Positions();
    ASSERT_EQ(at.size(), 400u);
    const float radius = 0.02f;  // the fixture's member sphere
    float lastDistance = 0;
    for (size_t i = 0; i < at.size(); ++i) {
        const int node = graph->NodeAt(at[i].x, at[i].z);
        ASSERT_GE(node, 0) << "member " << i;
        double nx, ny, nz;
        graph->NodeWorldPosition(node, nx, ny, nz);
        EXPECT_NEAR(at[i].x, nx, 1e-6) << "member " << i << " stands on a node";
        EXPECT_NEAR(at[i].z, nz, 1e-6) << "member " << i << " stands on a node";
        EXPECT_TRUE(graph->IsWalkable(node)) << "member " << i;
        EXPECT_LT(at[i].x, 0.3f) << "member " << i << " is born beyond the wall";
        // Nearest first: each birth is at least as far from the anchor as the one before.
        const float d = Flat(at[i], anchor);
        EXPECT_GE(d + 1e-6f, lastDistance) << "member " << i;
        lastDistance = d;
        for (size_t j = 0; j < i; ++j)
            ASSERT_GE(Flat(at[i], at[j]), 2 * radius - 1e-6f) << "members " << j << " and " << i << " overlap";
    }
    // Spread, not scattered: 400 bodies of 0.04 fill a half disc of well under a unit.
    EXPECT_LT(lastDistance, 1.0f);
}

TEST_F(BirthPlacementTest, TheSamePlacesForTheSameSeed) {
    MakeGround();
    auto graph = Graph(1, 25);
    for (int x = 30; x < 50; ++x) graph->SetWalkable(x, 45, false);
    engine::nav::NavWorld::SetGraph(graph);
    const std::vector<Vector3> anchors{{-0.12f, 0, -0.12f}, {0.12f, 0, -0.12f}, {0, 0, 0.14f}};
    std::vector<std::vector<Vector3>> runs;
    for (int run = 0; run < 2; ++run) {
        engine::Random::InitState(99);
        MakeFlock(anchors);
        flock->AddBoidsUntil(150);
        runs.push_back(Positions());
    }
    ASSERT_EQ(runs[0].size(), 150u);
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(BirthPlacementTest, SpacingRelaxesOnlyWhenTheGraphIsFull) {
    MakeGround();
    // 5 x 5 nodes 0.1 apart, members of radius 0.06: bodies 0.12 wide do not fit on every node.
    engine::nav::NavWorld::SetGraph(Graph(0.2f, 100));
    std::vector<std::string> warnings;
    const int token = engine::Log::Subscribe([&](const engine::LogMessage& m) {
        if (m.type == engine::LogType::Warning) warnings.push_back(m.text);
    });
    MakeFlock({{0, 0, 0}});
    memberTemplate->GetComponent<engine::SphereCollider>()->SetRadius(0.06f);
    flock->AddBoidsUntil(25);
    std::vector<Vector3> at = Positions();
    // Apart while the graph has room, then on nodes of their own: never a centre inside a body.
    size_t apart = 0;
    while (apart < at.size()) {
        bool clear = true;
        for (size_t j = 0; j < apart; ++j) clear = clear && Flat(at[apart], at[j]) >= 0.12f - 1e-6f;
        if (!clear) break;
        ++apart;
    }
    EXPECT_GE(apart, 9u);
    EXPECT_LT(apart, 25u);
    for (size_t i = 0; i < at.size(); ++i)
        for (size_t j = 0; j < i; ++j) EXPECT_GE(Flat(at[i], at[j]), 0.06f - 1e-6f) << j << ", " << i;
    EXPECT_TRUE(warnings.empty());

    // Every node taken: the next members stack, and the crowd is told once.
    flock->AddBoidsUntil(28);
    EXPECT_EQ(Positions().size(), 28u);
    EXPECT_EQ(warnings.size(), 1u);
    engine::Log::Unsubscribe(token);
}

TEST_F(BirthPlacementTest, MembersStandingSinceAnEarlierFrameAreSeenWhereTheyAreNow) {
    MakeGround();
    MakeGraph(1, 100);
    MakeFlock({{0.5f, 0, 0}});
    Boid* first = flock->AddBoid();
    EXPECT_EQ(first->transform()->position(), Vector3(0.5f, 0, 0));
    app.Step();
    // The first member stepped off the birth node since: the node is free again.
    first->transform()->SetPosition({0.6f, 0, 0});
    Boid* second = flock->AddBoid();
    EXPECT_LT(Flat(second->transform()->position(), {0.5f, 0, 0}), 1e-6f);
    // In the same frame, a third is not put on either of them.
    Boid* third = flock->AddBoid();
    EXPECT_GE(Flat(third->transform()->position(), {0.5f, 0, 0}), 0.04f);
    EXPECT_GE(Flat(third->transform()->position(), {0.6f, 0, 0}), 0.04f);
}

}  // namespace
