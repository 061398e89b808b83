#include "engine/nav/GraphBaker.h"

#include <gtest/gtest.h>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Reflection.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"

using namespace engine;
using namespace engine::nav;

namespace {

BoxCollider* Box(Vector3 pos, Vector3 size, int layer, bool trigger = false) {
    GameObject* go = GameObject::Create("Box");
    go->SetLayer(layer);
    go->transform()->SetPosition(pos);
    auto* b = go->AddComponent<BoxCollider>();
    b->SetSize(size);
    b->SetIsTrigger(trigger);
    return b;
}

}  // namespace

TEST(GraphBakerTest, ObstaclesBlockAndGroundGivesHeights) {
    HeadlessApp app;
    // Floor 1 x 0.5 with its top at y = 0, a raised step at x > 0.75, a building and a trigger.
    Box({0.5f, -0.5f, 0.25f}, {1, 1, 0.5f}, 8);
    Box({0.875f, 0.01f, 0.25f}, {0.25f, 0.02f, 0.5f}, 8);
    Box({0.3f, 0.1f, 0.25f}, {0.1f, 0.2f, 0.1f}, 13);
    Box({0.6f, 0.1f, 0.25f}, {0.1f, 0.2f, 0.1f}, 9, true);
    BakeSettings s;
    s.nodeSize = 0.025f;
    const GridGraph g = BakeGraph(s);
    EXPECT_EQ(g.width(), 40);
    EXPECT_EQ(g.depth(), 20);
    EXPECT_EQ(g.origin(), (Int3{12, 0, 12}));
    auto node = [&](float x, float z) { return g.NodeAt(x, z); };
    // The building covers [0.25, 0.35]; with the agent radius 0.02 nodes within 0.02 of it block.
    EXPECT_FALSE(g.IsWalkable(node(0.3f, 0.25f)));
    EXPECT_FALSE(g.IsWalkable(node(0.2625f, 0.25f)));
    EXPECT_TRUE(g.IsWalkable(node(0.2125f, 0.25f)));
    EXPECT_TRUE(g.IsWalkable(node(0.6f, 0.25f)));  // triggers do not block
    EXPECT_TRUE(g.IsWalkable(node(0.3f, 0.4f)));
    // Heights from the ground ray: the floor at 0, the step at 0.02.
    EXPECT_EQ(g.NodePosition(node(0.1f, 0.1f)).y, 0);
    EXPECT_EQ(g.NodePosition(node(0.9f, 0.1f)).y, 20);
    // The bytes round trip keeps what was baked.
    EXPECT_EQ(GridGraph::FromBytes(g.ToBytes()).ToBytes(), g.ToBytes());

    // No ground under part of a given area: those nodes block.
    s.minX = 0;
    s.maxX = 1.5f;
    s.minZ = 0;
    s.maxZ = 0.5f;
    const GridGraph wide = BakeGraph(s);
    EXPECT_FALSE(wide.IsWalkable(wide.NodeAt(1.2f, 0.2f)));
    EXPECT_TRUE(wide.IsWalkable(wide.NodeAt(0.1f, 0.2f)));
}

TEST(GraphBakerTest, RefusesBadSettingsAndEmptyLevels) {
    HeadlessApp app;
    BakeSettings s;
    EXPECT_THROW(BakeGraph(s), ArgumentException);  // no ground
    Box({0, -0.5f, 0}, {1, 1, 1}, 8);
    s.nodeSize = 0;
    EXPECT_THROW(BakeGraph(s), ArgumentException);
    s.nodeSize = 0.0001f;
    EXPECT_THROW(BakeGraph(s), ArgumentException);
    s.nodeSize = 0.025f;
    s.agentHeight = 0.01f;
    EXPECT_THROW(BakeGraph(s), ArgumentException);
}

TEST(GraphBakerTest, TriggersReadFromContentDoNotBlock) {
    HeadlessApp app;
    // Content reaches a live collider through reflection, as loaders and tools do: the trigger
    // flag written that way must reach the physics world.
    auto fromJson = [](const char* name, Vector3 pos, int layer, const char* fields) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        auto* box = go->AddComponent<BoxCollider>();
        ReadContext ctx;
        const Json json = Json::parse(fields);
        JsonFieldReader r(json, ctx, name);
        box->Reflect(r);
    };
    fromJson("Ground", {0, -0.05f, 0}, 8, R"({"size": [0.5, 0.1, 0.5]})");
    fromJson("SaleArea", {0, 0.05f, 0}, 9, R"({"size": [0.1, 0.1, 0.1], "isTrigger": true})");
    BakeSettings s;
    s.nodeSize = 0.025f;
    const GridGraph g = BakeGraph(s);
    EXPECT_EQ(g.width() * g.depth(), 400);
    int walkable = 0;
    for (int i = 0; i < g.width() * g.depth(); ++i) walkable += g.IsWalkable(i) ? 1 : 0;
    EXPECT_EQ(walkable, 400);
}

TEST(GraphBakerTest, FloatBoundsGiveWholeNodeCounts) {
    HeadlessApp app;
    Box({0, -0.5f, 0}, {4, 1, 4}, 8);
    BakeSettings s;
    s.nodeSize = 0.025f;
    s.minX = -0.8f;
    s.minZ = -0.8f;
    s.maxX = 0.8f;
    s.maxZ = 0.8f;
    const GridGraph g = BakeGraph(s);
    EXPECT_EQ(g.width(), 64);
    EXPECT_EQ(g.depth(), 64);
    s.maxX = 0.8125f;  // half a node more still needs another column
    EXPECT_EQ(BakeGraph(s).width(), 65);
}
