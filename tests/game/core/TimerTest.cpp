/*
 * Checks Timer along two routes: most tests let HeadlessApp run simulated time and look at what
 * the callbacks recorded, while one feeds steps straight to AddInterval. The fixture's onTick
 * stores DeltaTime and onDone stores engine time, so a test can check both how often and when a
 * callback ran. SwitchOn sets the timing and callbacks and starts the timer, and its form without
 * arguments resumes from the kept counters. By default a completed timer removes its component, so
 * tests look it up again through GetComponent. The last test builds the timer from prefab text and
 * checks its event lists instead of callbacks.
 */
#include "game/core/Timer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using Runtime::Timer;

namespace {

// Exposes the counters so the wrap can be reached without 2^31 steps.
class ProbeTimer : public Timer {
public:
    using Timer::currentCount;
};

class TimerTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so the app is constructed before GameObject::Create
    // runs for the next one.
    engine::HeadlessApp app;
    engine::GameObject* go = engine::GameObject::Create("Clock");
    std::vector<float> ticks;      // DeltaTime at each interval callback
    std::vector<float> completes;  // engine time of each completion
    Runtime::TimerCallback onTick = [this](Timer* t) { ticks.push_back(t->DeltaTime()); };
    Runtime::TimerCallback onDone = [this](Timer*) { completes.push_back(engine::Time::time()); };
};

}  // namespace

TEST_F(TimerTest, DelayThenIntervalsMeasuredFromThePreviousTick) {
    Timer* timer = go->AddComponent<Timer>();
    // The delay replaces the first interval and is not added to it: the first tick reports 5, not
    // 6, and later ones about 1 each, at roughly 6, 7 and 8 seconds.
    timer->_Delay = 5;
    timer->SwitchOn(1.0f, 0, onTick, onDone);
    app.RunFor(8.1f);
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_NEAR(ticks[0], 5.0f, 0.025f);
    for (size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_GE(ticks[i], 1.0f - 1e-4f);
        EXPECT_NEAR(ticks[i], 1.0f, 0.025f);
    }
    EXPECT_TRUE(completes.empty());
    EXPECT_TRUE(timer->enabled());
}

TEST_F(TimerTest, RepeatCountCompletesWithoutFinalIntervalAndDestroysItself) {
    Timer* timer = go->AddComponent<Timer>();
    // The third interval is the completion itself: ticks at about 0.5 and 1.0, then onDone at 1.5
    // with no tick beside it.
    timer->SwitchOn(0.5f, 3, onTick, onDone);
    app.RunFor(2.0f);
    EXPECT_EQ(ticks.size(), 2u);
    ASSERT_EQ(completes.size(), 1u);
    EXPECT_NEAR(completes[0], 1.5f, 0.07f);  // ticks drift later by up to a step each
    EXPECT_EQ(go->GetComponent<Timer>(), nullptr);
}

TEST_F(TimerTest, CompletionThatSwitchesOnAgainKeepsTheTimer) {
    Timer* timer = go->AddComponent<Timer>();
    int rounds = 0;
    timer->SwitchOn(0.25f, [&](Timer* t) {
        // Restarting from inside the completion callback must cancel the removal that would follow
        // it. Rounds end at about 0.25, 0.5 and 0.75 seconds, so two fit in the first 0.6.
        if (++rounds < 3) t->Restart();
    });
    app.RunFor(0.6f);
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(go->GetComponent<Timer>(), timer);
    app.RunFor(0.5f);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(go->GetComponent<Timer>(), nullptr);  // the third completion did not restart it
}

TEST_F(TimerTest, ACallbackThatSetsNewCallbacksHandsOverToThem) {
    // The callback that runs is replaced while it runs (its captures must survive the call);
    // the new ones take the next ticks, and one that keeps its callbacks keeps firing.
    Timer* timer = go->AddComponent<Timer>();
    std::vector<std::string> calls;
    const std::string first = "first, with a capture long enough to live on the heap";
    timer->SwitchOn(0.25f, 0,
                    [&, first](Timer* t) {
                        calls.push_back(first);
                        // No interval is passed, so the 0.25 already set stays in force. The new
                        // callback captures only calls, which outlives this lambda.
                        t->SwitchOn([&](Timer*) { calls.push_back("second"); }, nullptr);
                        calls.push_back(first);  // still alive after the swap
                    },
                    nullptr);
    app.RunFor(1.1f);
    // The first tick adds two entries and the ticks near 0.5, 0.75 and 1.0 add one each. Asking
    // for four leaves room for the last one to drift past the end of the run.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], first);
    EXPECT_EQ(calls[1], first);
    for (size_t i = 2; i < calls.size(); ++i) EXPECT_EQ(calls[i], "second");
}

TEST_F(TimerTest, KeepsItselfWhenAutoDestroyIsOff) {
    Timer* timer = go->AddComponent<Timer>();
    timer->_AutoDestory = false;
    timer->SwitchOn(0.1f, onDone);
    app.RunFor(0.5f);
    // The run lasts five intervals, so a single completion shows that the timer turned itself off
    // and did not start over.
    EXPECT_EQ(completes.size(), 1u);
    EXPECT_EQ(go->GetComponent<Timer>(), timer);
    EXPECT_FALSE(timer->enabled());
    EXPECT_FALSE(timer->_AutoStart);
}

TEST_F(TimerTest, StaysOffUnlessAutoStart) {
    Timer* idle = go->AddComponent<Timer>();
    app.RunFor(1.5f);
    EXPECT_FALSE(idle->enabled());
    EXPECT_EQ(idle->CurrentTime(), 0.0f);

    Timer* autoStarted = engine::GameObject::Create("Auto")->AddComponent<Timer>();
    // Set after AddComponent and still honoured, because no frame has run in between.
    autoStarted->_AutoStart = true;
    // A repeat count of 0 means no completion, which is why the timer is still enabled after its
    // first tick.
    autoStarted->_RepeatCount = 0;
    app.RunFor(1.05f);
    EXPECT_TRUE(autoStarted->enabled());
    EXPECT_EQ(autoStarted->CurrentCount(), 1);
}

TEST_F(TimerTest, SwitchOffKeepsCountersAndRestartClearsThem) {
    Timer* timer = go->AddComponent<Timer>();
    timer->SwitchOn(1.0f, 0, onTick, nullptr);
    app.RunFor(1.5f);
    timer->SwitchOff();
    // Stopped half way through the second interval, so the resumed timer has only about 0.5 left
    // to wait.
    const float stoppedAt = timer->CurrentTime();
    app.RunFor(1.0f);
    EXPECT_EQ(timer->CurrentTime(), stoppedAt);
    EXPECT_EQ(timer->CurrentCount(), 1);

    timer->SwitchOn();
    app.RunFor(0.6f);  // continues: the second tick comes 0.5 s later, not 1 s
    EXPECT_EQ(timer->CurrentCount(), 2);

    timer->Restart();
    EXPECT_EQ(timer->CurrentCount(), 0);
    EXPECT_EQ(timer->CurrentTime(), 0.0f);
    EXPECT_EQ(timer->DeltaTime(), 0.0f);
    EXPECT_TRUE(timer->enabled());
}

TEST_F(TimerTest, SteppedByHandEdgeCases) {
    Timer* timer = go->AddComponent<Timer>();
    timer->_RepeatCount = 0;
    timer->_Interval = 0;
    timer->SwitchOn(onTick, nullptr);
    // The app is not stepped in this test: each AddInterval call is one step of the given length.
    for (int i = 0; i < 4; ++i) timer->AddInterval(0.02f);
    EXPECT_EQ(ticks.size(), 4u);  // a zero interval ticks every step

    ProbeTimer* wrap = engine::GameObject::Create("Wrap")->AddComponent<ProbeTimer>();
    wrap->SwitchOn(1.0f, 0, onTick, nullptr);
    // One ordinary tick first, so that the current time is above zero and the reset below can be
    // seen.
    wrap->AddInterval(1.0f);
    // The next tick would bring the count to INT_MAX; the counters go back to 0 instead of growing
    // towards an overflow.
    wrap->currentCount = INT_MAX - 1;
    wrap->AddInterval(1.0f);
    EXPECT_EQ(wrap->CurrentCount(), 0);
    EXPECT_EQ(wrap->CurrentTime(), 0.0f);
    EXPECT_EQ(ticks.back(), 0.0f);  // the wrapping tick still fires, reporting 0

    Timer* gone = engine::GameObject::Create("Gone")->AddComponent<Timer>();
    // With a zero interval and no repeat limit a live timer would tick on the step below, so an
    // unchanged tick count shows that a destroyed one ignores it.
    gone->SwitchOn(0.0f, 0, onTick, onDone);
    engine::Object::Destroy(gone);
    const size_t before = ticks.size();
    gone->AddInterval(1.0f);
    EXPECT_EQ(ticks.size(), before);
}

namespace {

// Target for events bound by name. Its methods cover an int, a float, a string and no argument,
// and each leaves a trace in a field of its own.
class EventProbe : public engine::MonoBehaviour {
public:
    void Add(int n) { total += n; }
    void Scale(float f) { factor = f; }
    void Name(const std::string& s) { names += s; }
    void Ping() { ++pings; }
    int total = 0;
    float factor = 0;
    std::string names;
    int pings = 0;
};

}  // namespace

// Prefab text names components and methods as strings, so both have to be registered before the
// text below can refer to them.
ENGINE_REGISTER_COMPONENT(EventProbe)
ENGINE_REGISTER_METHOD(EventProbe, Add)
ENGINE_REGISTER_METHOD(EventProbe, Scale)
ENGINE_REGISTER_METHOD(EventProbe, Name)
ENGINE_REGISTER_METHOD(EventProbe, Ping)

TEST_F(TimerTest, SceneSetTimerFiresItsEventLists) {
    auto prefab = engine::Prefab::FromText("Test/Clock", "Clock.json", R"({
        "name": "Clock",
        "components": [{"type": "Timer", "_AutoStart": true, "_Interval": 0.5, "_RepeatCount": 3,
            "OnIntervalEvent": [{"target": {"ref": "Counter", "component": "EventProbe"}, "method": "Add", "arg": 2},
                                {"target": {"ref": "Counter", "component": "EventProbe"}, "method": "Name", "arg": "i"}],
            "OnCompleteEvent": [{"target": {"ref": "Door"}, "method": "SetActive", "arg": false},
                                {"target": {"ref": "Counter", "component": "EventProbe"}, "method": "Scale", "arg": 1.5}]}],
        "children": [{"name": "Counter", "components": [{"type": "EventProbe"}]}, {"name": "Door"}]
    })");
    engine::GameObject* clock = engine::Instantiate(*prefab);
    EventProbe* probe = clock->transform()->Find("Counter")->gameObject()->GetComponent<EventProbe>();
    engine::GameObject* door = clock->transform()->Find("Door")->gameObject();
    app.RunFor(2.0f);
    // Three repeats give two interval events and one completion: Add(2) twice makes 4 and
    // Name("i") twice makes "ii", while Scale and SetActive run once.
    EXPECT_EQ(probe->total, 4);
    EXPECT_EQ(probe->names, "ii");
    EXPECT_FLOAT_EQ(probe->factor, 1.5f);
    EXPECT_FALSE(door->activeSelf());
    EXPECT_EQ(clock->GetComponent<Timer>(), nullptr);
}
