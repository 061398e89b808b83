// The crowd sandbox and the plaza, settled around a leader who stands still, allocate nothing
// per frame.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "tests/game/crowd/CrowdTestWorld.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSupport.h"

namespace {

using SandboxIdle = crowdtest::CrowdWorld;

TEST_F(SandboxIdle, SettledCrowdAllocatesNothing) {
    testsupport::DataPathGuard shipped;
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

TEST_F(SandboxIdle, SettledPlazaCrowdAllocatesNothing) {
    testsupport::DataPathGuard shipped;
    engine::SceneManager::LoadScene("Scenes/Plaza.scene.json");
    app.RunFor(15.0f);  // a thousand members find their room around the leader
    long allocations = 0;
    {
        testsupport::AllocationCounter counter;
        app.RunFrames(60);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
}

}  // namespace
