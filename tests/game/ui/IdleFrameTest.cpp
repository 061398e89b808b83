// A warm UI that nothing changes allocates nothing per frame: the sandbox after its script, with
// its window open, the toast gone, the floating texts recycled and the music looping.
#include <gtest/gtest.h>

#include "engine/app/HeadlessApp.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "game/ui/UISandbox.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(UiIdleFrame, TheSandboxAtRestAllocatesNothing) {
    testsupport::DataPathGuard shipped;
    testsupport::TempFolder save;
    engine::Application::SetPersistentDataPath(save.path().string());
    engine::AudioSystem::Initialize(true);
    engine::HeadlessApp app;
    engine::SceneManager::LoadScene("Scenes/UISandbox.scene.json");
    auto* sandbox = engine::Object::FindObjectOfType<Runtime::UISandbox>();
    ASSERT_NE(sandbox, nullptr);
    for (int i = 0; i < 1000 && !sandbox->scriptDone; ++i) app.RunFrames(1);
    ASSERT_TRUE(sandbox->scriptDone);
    app.RunFrames(200);  // the last toast and texts run out; first-use buffers fill
    const testsupport::AllocationCounter counter;
    app.RunFrames(60);
    EXPECT_EQ(counter.count(), 0);
    engine::Application::SetPersistentDataPath("");
}

}  // namespace
