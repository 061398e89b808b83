// The engine's state in one context: Reset makes a session's state fresh and keeps the
// process's, another context is another engine, and a static that outlives main may still
// reset the engine.
#include "engine/core/EngineContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/render/QualitySettings.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"

using namespace engine;

TEST(EngineContextTest, ResetMakesTheSessionFreshAndKeepsTheProcess) {
    HeadlessApp app;
    int hookRuns = 0;
    const int hook = Engine::AddHook(FramePhase::FrameEnd, [&] { ++hookRuns; });
    QualitySettings::SetQualityLevel(0);
    Application::SetDataPath("/nowhere");

    GameObject::Create("Left over");
    Time::SetTimeScale(0.5f);
    nav::NavWorld::SetGraph(std::make_shared<nav::GridGraph>(4, 4, 100, nav::Int3{0, 0, 0}));
    float value = 0;
    bool killed = false;
    Tweens::Float(0, 1, 10, [&](float v) { value = v; })->OnKill([&] { killed = true; });
    EventSystem::SetPixelDragThreshold(40);
    Engine::RequestQuit();
    app.Step();
    ASSERT_EQ(Tweens::playingCount(), 1);
    const int sessionSlots = Context().slotCount(Lifetime::Session);
    EXPECT_GT(sessionSlots, 0);

    Engine::Reset();
    EXPECT_EQ(Context().slotCount(Lifetime::Session), 0);
    EXPECT_EQ(GameObject::Find("Left over"), nullptr);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(nav::NavWorld::graph(), nullptr);
    EXPECT_TRUE(killed);  // a tween in flight is killed, its callback run
    EXPECT_EQ(Tweens::playingCount(), 0);
    EXPECT_EQ(EventSystem::pixelDragThreshold(), 10);
    EXPECT_FALSE(Engine::quitRequested());

    // Frame hooks and the process's settings stay.
    app.Step();
    EXPECT_EQ(hookRuns, 2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(Application::dataPath(), "/nowhere");
    Engine::RemoveHook(hook);
    QualitySettings::SetQualityLevel(2);
    Application::SetDataPath("");
}

TEST(EngineContextTest, AnotherContextIsAnotherEngine) {
    HeadlessApp app;
    GameObject::Create("Here");
    Time::SetTimeScale(0.25f);
    Physics::SetGravity({0, -1, 0});
    {
        EngineContext other;
        EngineContext* was = EngineContext::MakeCurrent(&other);
        EXPECT_EQ(GameObject::Find("Here"), nullptr);
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_EQ(Physics::gravity().y, -9.81f);
        GameObject::Create("There");
        Engine::Step(0.02f);
        EXPECT_EQ(Time::frameCount(), 1);
        Engine::Reset();
        EXPECT_EQ(EngineContext::MakeCurrent(was), &other);
    }
    EXPECT_NE(GameObject::Find("Here"), nullptr);
    EXPECT_EQ(GameObject::Find("There"), nullptr);
    EXPECT_EQ(Time::timeScale(), 0.25f);
    EXPECT_EQ(Time::frameCount(), 0);
    Physics::SetGravity({0, -9.81f, 0});
}

TEST(EngineContextDeathTest, AStaticThatOutlivesMainMayStillResetTheEngine) {
    // A fresh process, so the static below is made before any of the engine's state: it goes
    // after all of it at exit, as a benchmark's static world does.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::unique_ptr<HeadlessApp> late;
            late = std::make_unique<HeadlessApp>();
            GameObject::Create("Left at exit");
            Engine::Step(0.02f);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
