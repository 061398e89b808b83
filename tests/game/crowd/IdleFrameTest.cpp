// The crowd sandbox, settled around a leader who stands still, allocates nothing per frame.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "tests/game/crowd/CrowdTestWorld.h"
#include "tests/support/AllocationCounter.h"

namespace {

class SandboxIdle : public crowdtest::CrowdWorld {
protected:
    void SetUp() override {
        CrowdWorld::SetUp();
        engine::Application::SetDataPath(std::string(STREETCREW_SOURCE_DIR) + "/assets");
        engine::Resources::ClearCache();
    }
    void TearDown() override {
        engine::Application::SetDataPath("");
        engine::Resources::ClearCache();
        CrowdWorld::TearDown();
    }
};

TEST_F(SandboxIdle, SettledCrowdAllocatesNothing) {
    engine::SceneManager::LoadScene("Scenes/Sandbox.scene.json");
    app.RunFor(20.0f);  // the crowd gathers and settles; pools and buffers fill
    long allocations = 0;
    {
        testsupport::AllocationCounter counter;
        app.RunFrames(60);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
}

}  // namespace
