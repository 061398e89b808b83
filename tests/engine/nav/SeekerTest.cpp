#include "engine/nav/Seeker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/HeadlessApp.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavWorld.h"

using namespace engine;
using namespace engine::nav;

namespace {

// 20 x 10 nodes of 0.025 from the origin; a wall along x = 10 with a gap at z = 8, and the
// right part split off completely at x = 16.
std::shared_ptr<GridGraph> Level() {
    auto g = std::make_shared<GridGraph>(20, 10, 25, Int3{0, 0, 0});
    for (int z = 0; z < 10; ++z) {
        if (z != 8) g->SetWalkable(10, z, false);
        g->SetWalkable(16, z, false);
    }
    return g;
}

class SeekerTest : public ::testing::Test {
protected:
    void SetUp() override { NavWorld::SetGraph(Level()); }
    HeadlessApp app;
};

}  // namespace

TEST_F(SeekerTest, PathGoesThroughTheGapStartFirst) {
    const Path p = NavWorld::FindPath({0.01f, 0, 0.02f}, {0.3f, 0, 0.02f});
    ASSERT_FALSE(p.error) << p.errorText;
    ASSERT_GE(p.waypoints.size(), 3u);
    EXPECT_EQ(p.waypoints.front(), Vector3(0.01f, 0, 0.02f));
    EXPECT_EQ(p.waypoints.back(), Vector3(0.3f, 0, 0.02f));
    bool throughGap = false;
    for (const auto& w : p.waypoints) throughGap = throughGap || (std::abs(w.z - 0.2f) < 1e-6f && w.x <= 0.25f + 1e-6f);
    EXPECT_TRUE(throughGap);
}

TEST_F(SeekerTest, BlockedOrOffGraphEndsMoveToTheNearestWalkableNode) {
    // End inside the wall, start off the graph: both snap, no error.
    const Path p = NavWorld::FindPath({-1, 2, 0.1f}, {0.249f, 0, 0.1f});
    ASSERT_FALSE(p.error) << p.errorText;
    EXPECT_EQ(p.waypoints.front(), Vector3(0, 0, 0.1f));
    EXPECT_EQ(p.waypoints.back(), Vector3(0.225f, 0, 0.1f));
    // Start and end on the same node.
    const Path same = NavWorld::FindPath({0.05f, 0, 0.05f}, {0.05f, 0, 0.05f});
    ASSERT_FALSE(same.error);
    EXPECT_EQ(same.waypoints.size(), 1u);
    // The nearest walkable node as AIManager asks for it.
    EXPECT_EQ(*NavWorld::GetNearest({0.25f, 5, 0.02f}), Vector3(0.225f, 0, 0.025f));
}

TEST_F(SeekerTest, UnreachableTargetsAndMissingGraphAreErrors) {
    const Path p = NavWorld::FindPath({0.01f, 0, 0.02f}, {0.45f, 0, 0.1f});
    EXPECT_TRUE(p.error);
    EXPECT_NE(p.errorText.find("cannot be reached"), std::string::npos) << p.errorText;
    EXPECT_TRUE(p.waypoints.empty());
    const Path nan = NavWorld::FindPath({std::nanf(""), 0, 0.02f}, {0.1f, 0, 0.1f});
    EXPECT_TRUE(nan.error);
    EXPECT_NE(nan.errorText.find("not a finite point"), std::string::npos) << nan.errorText;
    Engine::Reset();  // a fresh session has no graph
    EXPECT_TRUE(NavWorld::FindPath({0, 0, 0}, {0.1f, 0, 0}).error);
    EXPECT_FALSE(NavWorld::GetNearest({0, 0, 0}).has_value());
    // Damaged bytes keep the graph that was there.
    NavWorld::SetGraph(Level());
    EXPECT_THROW(NavWorld::LoadGraphBytes(std::vector<std::uint8_t>{'S', 'C', 'G', 'G', 1}, "Custom/bad"),
                 engine::FormatException);
    ASSERT_NE(NavWorld::graph(), nullptr);
    EXPECT_EQ(NavWorld::graph()->width(), 20);
    // Good bytes replace it.
    NavWorld::LoadGraphBytes(GridGraph(3, 3, 40, {}).ToBytes());
    EXPECT_EQ(NavWorld::graph()->width(), 3);
}

TEST_F(SeekerTest, DeliversInALaterFrameToEverySubscriber) {
    GameObject* go = GameObject::Create("Member");
    auto* seeker = go->AddComponent<Seeker>();
    std::vector<std::pair<int, Path>> got;
    const int a = seeker->AddPathListener([&](const Path& p) { got.push_back({Time::frameCount(), p}); });
    int b = 0;
    b = seeker->AddPathListener([&](const Path& p) {
        got.push_back({-Time::frameCount(), p});
        seeker->RemovePathListener(b);  // unsubscribing inside the call is fine
    });
    app.Step(0.02f);
    const int asked = Time::frameCount();
    seeker->StartPath({0.01f, 0, 0.02f}, {0.2f, 0, 0.02f});
    EXPECT_FALSE(seeker->IsDone());
    EXPECT_TRUE(got.empty());
    app.Step(0.02f);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, asked + 1);
    EXPECT_EQ(got[1].first, -(asked + 1));
    EXPECT_FALSE(got[0].second.error);
    EXPECT_TRUE(seeker->IsDone());

    // An unreachable target arrives as an error; a newer request replaces a waiting one.
    got.clear();
    seeker->StartPath({0.01f, 0, 0.02f}, {0.2f, 0, 0.02f});
    seeker->StartPath({0.01f, 0, 0.02f}, {0.45f, 0, 0.02f});
    app.Step(0.02f);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].second.error);
    seeker->RemovePathListener(a);
    seeker->StartPath({0.01f, 0, 0.02f}, {0.2f, 0, 0.02f});
    app.Step(0.02f);
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(SeekerTest, RequestFromAnUpdateArrivesNextFrameWhateverTheOrder) {
    // The asker runs after the seeker in the frame: the path still waits for the next frame.
    struct Asker : MonoBehaviour {
        Seeker* seeker = nullptr;
        bool asked = false;
        int askedFrame = 0;
        void Update() override {
            if (asked) return;
            asked = true;
            askedFrame = Time::frameCount();
            seeker->StartPath({0.01f, 0, 0.02f}, {0.1f, 0, 0.02f});
        }
    };
    GameObject* go = GameObject::Create("Member");
    auto* seeker = go->AddComponent<Seeker>();
    auto* asker = go->AddComponent<Asker>();
    asker->seeker = seeker;
    int deliveredFrame = 0;
    seeker->AddPathListener([&](const Path&) { deliveredFrame = Time::frameCount(); });
    app.RunFrames(3, 0.02f);
    ASSERT_GT(asker->askedFrame, 0);
    EXPECT_EQ(deliveredFrame, asker->askedFrame + 1);
}
