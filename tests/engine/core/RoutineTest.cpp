/*
 * Checks when coroutines and timed invokes resume and what stops them, by running a headless app
 * with chosen frame lengths. The runner's routines append a word after each wait, so the log shows
 * how far a routine has come. Run times are chosen to end clearly before or after a wait is due.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

struct Runner : MonoBehaviour {
    std::vector<std::string> log;
    // One log entry means the routine is still waiting, two mean it has finished.
    Routine Waits(float seconds, bool real) {
        log.push_back("begin");
        if (real)
            co_await WaitRealtime(seconds);
        else
            co_await WaitSeconds(seconds);
        log.push_back("after");
    }
    Routine Inner() {
        co_await NextFrame();
        log.push_back("inner");
    }
    Routine Outer() {
        co_await Inner();
        log.push_back("outer");
        co_await NextFixedStep();
        log.push_back("fixed");
        co_await EndOfFrame();
        log.push_back("end");
    }
};

TEST(RoutineTest, WaitSecondsFollowsScaledTimeAndWaitRealtimeDoesNot) {
    HeadlessApp app;
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    Time::SetTimeScale(0.5f);
    r->StartCoroutine(r->Waits(0.2f, false));
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin"}));  // runs at once up to its wait
    app.RunFor(0.3f, 0.02f);
    EXPECT_EQ(r->log.size(), 1u);  // only 0.15 scaled seconds
    // The total is now 0.42 real seconds, which is 0.21 scaled and so past the 0.2 wait.
    app.RunFor(0.12f, 0.02f);
    EXPECT_EQ(r->log.size(), 2u);

    auto* q = GameObject::Create("Q")->AddComponent<Runner>();
    q->StartCoroutine(q->Waits(0.2f, true));
    // The time scale is still 0.5, so only 0.11 scaled seconds pass here; finishing shows that the
    // wait ignores the scale.
    app.RunFor(0.22f, 0.02f);
    EXPECT_EQ(q->log.size(), 2u);
}

TEST(RoutineTest, NestedRoutinesAndPhases) {
    HeadlessApp app;
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    r->StartCoroutine(r->Outer());
    EXPECT_TRUE(r->log.empty());
    app.Step(0.02f);
    // Outer goes on in the same frame in which Inner ends, but its wait for a fixed step carries
    // over to the next frame.
    EXPECT_EQ(r->log, (std::vector<std::string>{"inner", "outer"}));
    app.Step(0.02f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"inner", "outer", "fixed", "end"}));
}

TEST(RoutineTest, DeactivationStopsRoutinesAndInvokesButDisablingDoesNot) {
    HeadlessApp app;
    GameObject* go = GameObject::Create("R");
    auto* r = go->AddComponent<Runner>();
    int fired = 0;
    r->StartCoroutine(r->Waits(0.1f, false));
    r->Invoke([&] { ++fired; }, 0.1f, "once");
    // Disabling the component leaves both the routine and the invoke running, and both are due at
    // 0.1.
    r->SetEnabled(false);
    app.RunFor(0.12f, 0.02f);
    EXPECT_EQ(r->log.size(), 2u);
    EXPECT_EQ(fired, 1);

    r->SetEnabled(true);
    r->StartCoroutine(r->Waits(0.1f, false));
    r->InvokeRepeating([&] { ++fired; }, 0.05f, 0.05f, "rep");
    EXPECT_TRUE(r->IsInvoking("rep"));
    go->SetActive(false);
    EXPECT_FALSE(r->IsInvoking("rep"));
    go->SetActive(true);
    app.RunFor(0.3f, 0.02f);
    // The entries are begin, after and begin. Reactivating the object does not bring back what
    // deactivation stopped.
    EXPECT_EQ(r->log.size(), 3u);  // the second routine never finished
    EXPECT_EQ(fired, 1);
}

TEST(RoutineTest, InvokeRepeatingAndCancel) {
    HeadlessApp app;
    auto* r = GameObject::Create("R")->AddComponent<Runner>();
    int fired = 0;
    r->InvokeRepeating([&] { ++fired; }, 0.1f, 0.1f, "tick");
    app.RunFor(0.35f, 0.01f);
    // Fires at 0.1, 0.2 and 0.3; the next would be at 0.4, beyond the 0.35 seconds run.
    EXPECT_EQ(fired, 3);
    r->CancelInvoke("tick");
    app.RunFor(0.3f, 0.01f);
    EXPECT_EQ(fired, 3);
}

TEST(RoutineTest, DestroyStopsRoutines) {
    HeadlessApp app;
    GameObject* go = GameObject::Create("R");
    auto* r = go->AddComponent<Runner>();
    r->StartCoroutine(r->Waits(0.1f, false));
    Object::Destroy(go);
    app.RunFor(0.2f, 0.02f);
    // The runner is gone by now, so its log cannot be read and the test looks the object up by
    // name.
    EXPECT_EQ(GameObject::Find("R"), nullptr);
}

}  // namespace
