// A warm scene that nothing changes allocates nothing per frame: hook lists, draw lists and
// scratch buffers are kept between frames.
#include <gtest/gtest.h>

#include "engine/app/HeadlessApp.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

long AllocationsOverIdleFrames(HeadlessApp& app, int frames) {
    app.RunFrames(30);  // warm: first-use caches, pools and buffers fill
    const testsupport::AllocationCounter counter;
    app.RunFrames(frames);
    return counter.count();
}

TEST(IdleFrame, CameraOnlySceneAllocatesNothing) {
    HeadlessApp app;
    GameObject::Create("Main Camera")->AddComponent<Camera>();
    EXPECT_EQ(AllocationsOverIdleFrames(app, 60), 0);
}

TEST(IdleFrame, LoopingTweenAllocatesNothing) {
    HeadlessApp app;
    GameObject::Create("Main Camera")->AddComponent<Camera>();
    Transform* mover = GameObject::Create("Mover")->transform();
    Tweens::DOMove(mover, Vector3(1, 0, 0), 0.5f)->SetLoops(-1, LoopType::Yoyo);
    EXPECT_EQ(AllocationsOverIdleFrames(app, 60), 0);
}

TEST(IdleFrame, DemoSceneAllocatesNothing) {
    testsupport::DataPathGuard shipped;
    HeadlessApp app;
    SceneManager::LoadScene("Scenes/Demo.scene.json");
    EXPECT_EQ(AllocationsOverIdleFrames(app, 60), 0);
}

}  // namespace
