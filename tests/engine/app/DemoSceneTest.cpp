// The render demo scene, run headless: it loads from JSON with its materials and sounds,
// moves with WASD, plays its music and a hit on Space, and draws every primitive.
#include <gtest/gtest.h>

#include "engine/app/HeadlessApp.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

TEST(DemoScene, LoadsMovesWithWasdAndPlaysSounds) {
    Application::SetDataPath(std::string(STREETCREW_SOURCE_DIR) + "/assets");
    HeadlessApp app;
    SceneManager::LoadScene("Scenes/Demo.scene.json");
    Renderer::SetRecordDraws(true);
    app.Step();
    Renderer::SetRecordDraws(false);

    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_EQ(Renderer::lastFrameDraws().size(), 6u);  // the ground and five shapes
    GameObject* player = GameObject::Find("Player");
    ASSERT_NE(player, nullptr);
    auto sources = player->GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_TRUE(sources[0]->isPlaying());
    EXPECT_TRUE(sources[0]->loop());
    EXPECT_FALSE(sources[1]->isPlaying());

    const Vector3 start = player->transform()->position();
    Input::InjectKey(KeyCode::D, true);
    Input::InjectKey(KeyCode::W, true);
    app.RunFor(1.0f);
    Input::InjectKey(KeyCode::D, false);
    Input::InjectKey(KeyCode::W, false);
    app.Step();
    const Vector3 moved = player->transform()->position() - start;
    EXPECT_GT(moved.x, 0.5f);
    EXPECT_GT(moved.z, 0.5f);
    EXPECT_NEAR(moved.y, 0, 1e-5);

    Input::InjectKey(KeyCode::Space, true);
    app.Step();
    EXPECT_TRUE(sources[1]->isPlaying());
    app.RunFor(0.3f);
    EXPECT_FALSE(sources[1]->isPlaying());  // the hit is short; the music loops on
    EXPECT_TRUE(sources[0]->isPlaying());

    // The player's rim pulses on its own material copy, not on the shared asset.
    auto* r = player->GetComponent<MeshRenderer>();
    EXPECT_NE(r->sharedMaterial()->name.find("(Instance)"), std::string::npos);
    Display::Shutdown();
}

}  // namespace
