// The plaza as shipped: a crowd member is one object with one body draw (a coarse form for far
// off), and a big crowd born on the plaza settles with no two bodies inside one another, at
// rest and after following the leader across the plaza.
#include <set>

#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/CrowdSandbox.h"
#include "game/crowd/BoidManager.h"
#include "game/crowd/CrowdBody.h"
#include "game/crowd/SandboxJoystick.h"
#include "tests/game/crowd/CrowdTestWorld.h"

using namespace Runtime;

namespace {

class PlazaTest : public crowdtest::CrowdWorld {
protected:
    void SetUp() override {
        CrowdWorld::SetUp();
        engine::Application::SetDataPath(std::string(STREETCREW_SOURCE_DIR) + "/assets");
        engine::Resources::ClearCache();
        engine::SceneManager::LoadScene("Scenes/Plaza.scene.json");
        player = engine::GameObject::Find("Player");
        ASSERT_NE(player, nullptr);
        flock = player->GetComponent<BoidManager>();
        ASSERT_NE(flock, nullptr);
    }
    void TearDown() override {
        engine::Application::SetDataPath("");
        engine::Resources::ClearCache();
        CrowdWorld::TearDown();
    }
    engine::GameObject* player = nullptr;
    BoidManager* flock = nullptr;
};

int Triangles(const engine::Mesh& m) { return static_cast<int>(m.data().indices.size() / 3); }

TEST_F(PlazaTest, MemberIsOneBodyDrawWithACoarseFormAndVariedLooks) {
    flock->AddBoidsUntil(60);
    std::set<const engine::Mesh*> looks;
    for (engine::GameObject* member : flock->AllObjects()) {
        int renderers = 0, objects = 0;
        std::vector<engine::Transform*> open{member->transform()};
        while (!open.empty()) {
            engine::Transform* t = open.back();
            open.pop_back();
            ++objects;
            if (t->gameObject()->GetComponent<engine::MeshRenderer>()) ++renderers;
            for (int c = 0; c < t->childCount(); ++c) open.push_back(t->GetChild(c));
        }
        EXPECT_EQ(objects, 2);
        EXPECT_EQ(renderers, 1);
        auto* body = member->transform()->Find("Body")->gameObject()->GetComponent<engine::MeshFilter>();
        ASSERT_NE(body, nullptr);
        const auto mesh = body->mesh();
        ASSERT_TRUE(mesh && mesh->lod());
        // Torso, head and hair colours ride on the vertices, the far form has a few dozen triangles.
        EXPECT_EQ(mesh->data().colors.size(), mesh->data().positions.size() / 3 * 4);
        EXPECT_LE(Triangles(*mesh->lod()) * 4, Triangles(*mesh));
        EXPECT_LE(Triangles(*mesh->lod()), 64);
        looks.insert(mesh.get());
    }
    EXPECT_GE(looks.size(), 8u);
    EXPECT_LE(looks.size(), 12u);
}

TEST_F(PlazaTest, BigCrowdSettlesWithBodiesApartAtRestAndAfterFollowing) {
    CrowdSandbox::SetMembersOverride(500);
    app.Step();
    CrowdSandbox::SetMembersOverride(-1);
    ASSERT_EQ(flock->BoidCount(), 500);
    auto* joystick = engine::GameObject::Find("CrowdSandbox")->GetComponent<SandboxJoystick>();
    ASSERT_NE(joystick, nullptr);
    app.RunFor(15.0f);
    EXPECT_LE(flock->WorstBodyOverlap(), 0.1f) << "born and settled";
    joystick->SetValues(1, 0.3f);
    app.RunFor(3.0f);
    joystick->SetValues(0, 0);
    app.RunFor(15.0f);
    EXPECT_LE(flock->WorstBodyOverlap(), 0.1f) << "settled again after following";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
