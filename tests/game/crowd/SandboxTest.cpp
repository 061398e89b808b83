// The crowd sandbox as shipped: its graph matches its level, and a crowd of 20 follows the
// leader around, settles when he stops and finds him again when left behind.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/assets/Prefab.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/nav/GraphBaker.h"
#include "game/crowd/BoidManager.h"
#include "game/crowd/SandboxJoystick.h"
#include "game/crowd/SimpleCharacterController.h"
#include "tests/game/crowd/CrowdTestWorld.h"

using namespace Runtime;
using engine::Vector3;

namespace {

const std::string kAssets = std::string(STREETCREW_SOURCE_DIR) + "/assets";

class SandboxTest : public crowdtest::CrowdWorld {
protected:
    void SetUp() override {
        CrowdWorld::SetUp();
        engine::Application::SetDataPath(kAssets);
        engine::Resources::ClearCache();
    }
    void TearDown() override {
        engine::Application::SetDataPath("");
        engine::Resources::ClearCache();
        CrowdWorld::TearDown();
    }
    void LoadSandbox() {
        engine::SceneManager::LoadScene("Scenes/Sandbox.scene.json");
        player = engine::GameObject::Find("Player");
        ASSERT_NE(player, nullptr);
        leader = player->GetComponent<SimpleCharacterController>();
        flock = player->GetComponent<BoidManager>();
        joystick = engine::GameObject::Find("CrowdSandbox")->GetComponent<SandboxJoystick>();
        ASSERT_TRUE(leader && flock && joystick);
        app.RunFrames(2);
    }
    // Every member within the outer radius of the leader, and the crowd's mean speed.
    bool Settled(float& meanSpeed, float& farthest) const {
        const float outer = flock->_AIProperties->CursorFollowOuterRadius;
        const Vector3 at = player->transform()->position();
        float speed = 0;
        farthest = 0;
        for (const auto& b : flock->AllBoids()) {
            speed += b->Velocity().magnitude();
            farthest = std::max(farthest, Vector3::Distance(b->transform()->position(), at));
        }
        meanSpeed = speed / static_cast<float>(flock->AllBoids().size());
        return farthest < outer && meanSpeed < 0.1f * leader->MoveSpeed();
    }
    // Watches the crowd for `watch` seconds; returns when it last was unsettled.
    float SecondsToSettle(float watch) {
        float meanSpeed = 0, farthest = 0, lastUnsettled = 0;
        for (float t = 0; t < watch; t += app.frameStep()) {
            app.Step();
            if (!Settled(meanSpeed, farthest)) lastUnsettled = t + app.frameStep();
        }
        return lastUnsettled;
    }

    engine::GameObject* player = nullptr;
    SimpleCharacterController* leader = nullptr;
    BoidManager* flock = nullptr;
    SandboxJoystick* joystick = nullptr;
};

TEST_F(SandboxTest, ShippedGraphMatchesTheLevel) {
    auto level = engine::Resources::Load<engine::Prefab>("Prefabs/Game/SandboxLevel");
    ASSERT_TRUE(level);
    engine::Instantiate(*level);
    engine::nav::BakeSettings settings;
    settings.nodeSize = 0.025f;
    const auto baked = engine::nav::BakeGraph(settings).ToBytes();
    const std::string file = kAssets + "/Resources/Custom/SandboxGraph.bytes";
    if (const char* rebake = std::getenv("STREETCREW_REBAKE_SANDBOX"); rebake && std::string(rebake) == "1") {
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(baked.data()), static_cast<std::streamsize>(baked.size()));
    }
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(shipped == baked) << "the level changed: run this test with STREETCREW_REBAKE_SANDBOX=1";
}

TEST_F(SandboxTest, CrowdFollowsSettlesAndFindsTheLeaderAgain) {
    LoadSandbox();
    ASSERT_EQ(flock->BoidCount(), 20);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_LE(SecondsToSettle(3), 1.0f);

    // Walk up the street past the first block, then stop.
    joystick->SetValues(0, 1);
    app.RunFor(4);
    EXPECT_GT(player->transform()->position().z, 0.45f);
    joystick->SetValues(0.7f, 0.7f);
    app.RunFor(2);
    joystick->SetValues(0, 0);
    const float open = SecondsToSettle(8);
    EXPECT_LE(open, 5.0f);
    RecordProperty("SettleInTheOpen", std::to_string(open));
    EXPECT_LE(flock->WorstBodyOverlap(), 0.1f) << "settled members stand inside one another";
    // Stopped with a block at his side, where the usual settle corner is blocked.
    joystick->SetValues(1, 0);
    app.RunFor(2);
    joystick->SetValues(0, 0);
    const float atBlock = SecondsToSettle(8);
    EXPECT_LE(atBlock, 5.0f);
    RecordProperty("SettleAtABlock", std::to_string(atBlock));

    // Left behind: the leader is put far up the street; the members find paths to him.
    const Vector3 far{0, 0, 3.0f};
    player->transform()->SetPosition(far);
    app.RunFrames(3);
    int seeking = 0;
    for (const auto& b : flock->AllBoids())
        seeking += b->State() == BoidState::Seeking || b->State() == BoidState::MovingToCursor;
    EXPECT_EQ(seeking, 20);
    const float rejoin = SecondsToSettle(30);
    EXPECT_LE(rejoin, 25.0f);
    RecordProperty("RejoinAndSettle", std::to_string(rejoin));
    EXPECT_LE(flock->WorstBodyOverlap(), 0.1f) << "settled members stand inside one another";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
