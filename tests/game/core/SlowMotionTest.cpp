/*
 * Checks a component that slows engine time for a while and then restores the time scale and fixed
 * step it captured. Instance creates it on demand, RunFor scales both values, and Stop or the end
 * of a run puts them back.
 */
#include "game/core/SlowMotion.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using engine::Time;
using Runtime::SlowMotion;

namespace {

class SlowMotionTest : public ::testing::Test {
protected:
    engine::HeadlessApp app;
};

}  // namespace

TEST_F(SlowMotionTest, CreatedOnDemandCapturingTheStartValues) {
    SlowMotion* sm = SlowMotion::Instance();
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(sm->gameObject()->GetName(), "SlowMotion");
    EXPECT_EQ(sm->gameObject()->scene(), engine::SceneManager::PersistentScene());
    EXPECT_EQ(SlowMotion::Instance(), sm);
    EXPECT_TRUE(sm->IsScaled());

    // Changed behind the component's back: Stop must restore 1.0 and 0.02 from its creation, not
    // these values.
    Time::SetTimeScale(0.3f);
    Time::SetFixedDeltaTime(0.01f);
    sm->Stop();
    EXPECT_FALSE(sm->IsScaled());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);

    Time::SetTimeScale(0.5f);
    sm->Stop();  // nothing held: nothing restored
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    sm->ForceStop();  // restores regardless
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(SlowMotionTest, OverlappingRunsRestoreTheFirstCapturedValues) {
    SlowMotion* sm = SlowMotion::Instance();
    // Releases the values held since creation, so the runs below start from an unscaled state.
    sm->Stop();
    std::vector<char> done;
    sm->RunFor(1.0f, 0.5f, [&] { done.push_back('A'); });
    EXPECT_TRUE(sm->IsScaled());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);

    app.RunFor(0.5f);
    sm->RunFor(1.0f, 0.25f, [&] { done.push_back('B'); });
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
    // Scaled from the captured step, 0.02 * 0.25 = 0.005. Scaling the current 0.01 would give
    // 0.0025.
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.005f);
    EXPECT_FLOAT_EQ(sm->SlowdownFactor(), 0.25f);

    // Now at 1.05 s: A ended at 1.0 s and restored normal time, although B has until 1.5 s.
    app.RunFor(0.55f);  // real time, not scaled
    EXPECT_EQ(done, std::vector<char>{'A'});
    EXPECT_FALSE(sm->IsScaled());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);

    // Now at 1.55 s: B still gets its callback, with nothing left to restore.
    app.RunFor(0.5f);
    EXPECT_EQ(done, (std::vector<char>{'A', 'B'}));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(SlowMotionTest, DestroyedBeforeExpiryLeavesTimeScaled) {
    SlowMotion* sm = SlowMotion::Instance();
    bool called = false;
    sm->RunFor(0.5f, 0.2f, [&] { called = true; });
    // Destroying the component drops the pending callback and the restore along with it.
    engine::Object::Destroy(sm);
    app.RunFor(1.0f);
    EXPECT_FALSE(called);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
}
