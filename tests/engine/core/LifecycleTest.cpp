/*
 * Pins down the order in which component callbacks run and what activation, destruction and scene
 * loading do to live objects. A probe component appends its tag and the callback's name to one
 * file-wide list, and the tests step a headless app frame by frame and compare the list with the
 * expected sequence. Because the list is shared, it is cleared before each fixture test and again
 * inside tests to drop entries from the setup. The transform tests at the end use no probe and
 * check placement and hierarchy lookups directly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

std::vector<std::string> calls;

class Probe : public MonoBehaviour {
public:
    std::string tag = "p";
    void Awake() override { calls.push_back(tag + ".Awake"); }
    void OnEnable() override { calls.push_back(tag + ".OnEnable"); }
    void Start() override { calls.push_back(tag + ".Start"); }
    void FixedUpdate() override { calls.push_back(tag + ".FixedUpdate"); }
    void Update() override { calls.push_back(tag + ".Update"); }
    void LateUpdate() override { calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(tag + ".OnDestroy"); }
    void OnApplicationPause(bool p) override { calls.push_back(tag + (p ? ".Pause" : ".Resume")); }
    void OnApplicationQuit() override { calls.push_back(tag + ".Quit"); }
};

// The tag is set only after AddComponent returns, so on an active object Awake and OnEnable have
// already been logged under the default "p". Tests that compare the list either clear it after
// this call or add the probe to an inactive object.
Probe* AddProbe(GameObject* go, const std::string& tag) {
    auto* p = go->AddComponent<Probe>();
    p->tag = tag;
    return p;
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    HeadlessApp app;
};

TEST_F(LifecycleTest, AwakeAndOnEnableRunAtOnceStartWaitsForTheNextFrame) {
    GameObject* go = GameObject::Create("A");
    // Awake of a component added to an active object runs inside AddComponent.
    auto* p = go->AddComponent<Probe>();
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    p->tag = "a";
    calls.clear();
    // A frame of 0.02 seconds holds exactly one fixed step, so FixedUpdate shows up once, after
    // Start and before Update.
    app.Step(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilFirstActivation) {
    GameObject* parent = GameObject::Create("Parent");
    parent->SetActive(false);
    // The child's own active flag is never changed; it is inactive only through its parent.
    GameObject* child = GameObject::Create("Child", parent->transform());
    Probe* pp = AddProbe(parent, "parent");
    Probe* cp = AddProbe(child, "child");
    (void)pp;
    (void)cp;
    app.Step(0.02f);
    EXPECT_TRUE(calls.empty());
    parent->SetActive(true);
    // Activation goes object by object: the parent gets both of its callbacks before the child
    // gets Awake.
    EXPECT_EQ(calls, (std::vector<std::string>{"parent.Awake", "parent.OnEnable", "child.Awake", "child.OnEnable"}));
    calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"parent.OnDisable", "child.OnDisable"}));
    calls.clear();
    parent->SetActive(true);  // Awake and Start only once
    app.Step(0.02f);
    // Start appears only now because no frame was stepped during the first activation. Only the
    // first four entries are compared; the update callbacks of the same step come after them.
    EXPECT_EQ(calls[0], "parent.OnEnable");
    EXPECT_EQ(calls[1], "child.OnEnable");
    EXPECT_EQ(calls[2], "parent.Start");
    EXPECT_EQ(calls[3], "child.Start");
}

TEST_F(LifecycleTest, DisabledBehaviourStartsOnlyOnceEnabled) {
    GameObject* go = GameObject::Create("A");
    Probe* p = AddProbe(go, "a");
    p->SetEnabled(false);
    // Drops what adding and disabling the probe logged, so that the next check sees only the frame
    // itself.
    calls.clear();
    app.Step(0.02f);
    EXPECT_TRUE(calls.empty());
    p->SetEnabled(true);
    app.Step(0.02f);
    // The held-back Start runs in the first frame after enabling and still comes before
    // FixedUpdate.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndRefReadsNone) {
    GameObject* go = GameObject::Create("A");
    AddProbe(go, "a");
    // A Ref can be asked about its object after the object is gone. The raw pointer go cannot, so
    // it is not used after the second step below.
    Ref<GameObject> ref = go;
    Ref<Probe> probeRef = go->GetComponent<Probe>();
    app.Step(0.02f);
    calls.clear();
    Object::Destroy(go);
    EXPECT_TRUE(ref);  // still there until the frame ends
    // The object counts as destroyed at once, although the Ref still resolves to it until the
    // frame ends.
    EXPECT_TRUE(go->IsDestroyed());
    app.Step(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));  // no Update after Destroy
    EXPECT_FALSE(ref);
    EXPECT_TRUE(probeRef == nullptr);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyUsesScaledTime) {
    GameObject* go = GameObject::Create("A");
    Ref<GameObject> ref = go;
    Object::Destroy(go, 0.1f);
    // Four frames reach 0.08 seconds, short of the 0.1 delay, and two more reach 0.12, past it.
    // Neither check sits on 0.1 itself, where rounding in the summed frame times could decide the
    // result.
    app.RunFor(0.08f, 0.02f);
    EXPECT_TRUE(ref);
    app.RunFor(0.04f, 0.02f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTimeAccumulator) {
    GameObject* go = GameObject::Create("A");
    AddProbe(go, "a");
    // Gets Start and the first full-speed fixed step out of the way before counting begins.
    app.Step(0.02f);
    calls.clear();
    // Each 0.02 frame now adds only 0.01 scaled seconds, half a fixed step, so FixedUpdate comes
    // due in every second frame.
    Time::SetTimeScale(0.5f);
    int fixed = 0;
    for (int i = 0; i < 10; ++i) {
        calls.clear();
        app.Step(0.02f);
        // The comparison adds 1 for a match and 0 otherwise, so a frame with two fixed steps would
        // count as two.
        for (auto& c : calls) fixed += c == "a.FixedUpdate";
    }
    EXPECT_EQ(fixed, 5);  // 0.1 scaled seconds of 0.02 steps
    // At scale zero nothing accumulates, so fixed steps stop while Update and LateUpdate go on
    // once per frame.
    Time::SetTimeScale(0.0f);
    calls.clear();
    app.Step(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ExceptionInOneComponentIsLoggedAndOthersRun) {
    struct Thrower : MonoBehaviour {
        void Update() override { throw std::runtime_error("boom"); }
    };
    std::vector<std::string> logged;
    int token = Log::Subscribe([&](const LogMessage& m) {
        if (m.type == LogType::Exception) logged.push_back(m.text);
    });
    Log::SetStderrEnabled(false);
    GameObject* go = GameObject::Create("Bad");
    go->AddComponent<Thrower>();
    // Created after the throwing object, so its Update entry shows that the frame carried on past
    // the exception.
    AddProbe(GameObject::Create("Good"), "good");
    calls.clear();
    app.Step(0.02f);
    // Undone before the ASSERT below, which leaves the test at once when it fails. The handler
    // also captures locals, so it must not stay subscribed after the test returns.
    Log::SetStderrEnabled(true);
    Log::Unsubscribe(token);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("boom"), std::string::npos);
    // The log text names the object as well as the exception, so a reader can find the culprit.
    EXPECT_NE(logged[0].find("'Bad'"), std::string::npos);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "good.Update"), calls.end());
}

TEST_F(LifecycleTest, ApplicationEventsReachLiveBehaviours) {
    AddProbe(GameObject::Create("A"), "a");
    GameObject* off = GameObject::Create("Off");
    AddProbe(off, "off");
    off->SetActive(false);
    calls.clear();
    Engine::SendApplicationPause(true);
    Engine::SendApplicationPause(false);
    Engine::SendApplicationQuit();
    // The inactive object gets none of the three events, not even the quit event.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Pause", "a.Resume", "a.Quit"}));
}

TEST_F(LifecycleTest, DontDestroyOnLoadSurvivesSingleSceneLoad) {
    GameObject* keep = GameObject::Create("Keep");
    GameObject* lose = GameObject::Create("Lose");
    AddProbe(lose, "lose");
    DontDestroyOnLoad(keep);
    // Both objects are watched through Refs because one of them is about to be removed, after
    // which its raw pointer must not be used.
    Ref<GameObject> keepRef = keep, loseRef = lose;
    const std::string file = ::testing::TempDir() + "lifecycle.scene.json";
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before LoadScene opens it.
    std::ofstream(file) << R"({"name": "Next", "objects": [{"name": "World"}]})";
    SceneManager::LoadScene(file);
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(loseRef);
    // Comparing pointers shows that the same object survived, not a new one with the same name.
    EXPECT_EQ(GameObject::Find("Keep"), keep);
    EXPECT_NE(GameObject::Find("World"), nullptr);
}

TEST_F(LifecycleTest, FindObjectsOfTypeRespectsInactiveFlag) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    AddProbe(a, "a");
    AddProbe(b, "b");
    b->SetActive(false);
    // By default only b's inactive object is left out; passing true brings it back into the
    // result.
    EXPECT_EQ(Object::FindObjectsOfType<Probe>().size(), 1u);
    EXPECT_EQ(Object::FindObjectsOfType<Probe>(true).size(), 2u);
    EXPECT_EQ(Object::FindObjectOfType<Probe>()->tag, "a");
}

TEST(TransformTest, ParentingKeepsOrResetsWorldPlacement) {
    HeadlessApp app;
    GameObject* parent = GameObject::Create("P");
    parent->transform()->SetPosition(Vector3(1, 0, 0));
    parent->transform()->SetLocalScale(Vector3(2, 2, 2));
    parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject* child = GameObject::Create("C");
    child->transform()->SetPosition(Vector3(0, 0, 1));
    // With true the world position is kept and the local values are worked out anew against the
    // parent.
    child->transform()->SetParent(parent->transform(), true);
    Vector3 p = child->transform()->position();
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.z, 1, 1e-5);
    // Detaching with true turns the world position (0,0,1) back into the local one, which the next
    // call, with false, then keeps as it is.
    child->transform()->SetParent(nullptr, true);
    child->transform()->SetParent(parent->transform(), false);
    // Local (0,0,1) under a parent turned 90 degrees about y and scaled 2: world (1+2, 0, 0).
    p = child->transform()->position();
    EXPECT_NEAR(p.x, 3, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    // The child has no rotation of its own, so its forward is the parent's, turned from z to x.
    Vector3 f = child->transform()->forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    // Translate moves in self space.
    child->transform()->SetParent(nullptr, true);
    // The child stands at (3,0,0) facing along x, so one unit along its own z brings it to x = 4.
    child->transform()->Translate(Vector3(0, 0, 1));
    EXPECT_NEAR(child->transform()->position().x, 4, 1e-4);
}

TEST(TransformTest, SiblingOrderAndFind) {
    HeadlessApp app;
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root->transform());
    GameObject* b = GameObject::Create("B", root->transform());
    GameObject::Create("Deep", b->transform());
    // Children start in the order of creation, A then B. Moving A to the end shifts B to index 0
    // and leaves A at 1.
    EXPECT_EQ(root->transform()->GetChild(0), a->transform());
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(root->transform()->GetChild(0), b->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    EXPECT_NE(root->transform()->Find("B/Deep"), nullptr);
    // The path is followed from child to child, and a missing link gives null instead of an
    // exception.
    EXPECT_EQ(root->transform()->Find("A/Deep"), nullptr);
    // The global search takes a path that begins with the root's own name, unlike the search on a
    // transform, which begins below it.
    EXPECT_EQ(GameObject::Find("Root/B/Deep")->GetName(), "Deep");
    // B is already a child of Root, so this would close a loop in the hierarchy; it is refused
    // with an exception.
    EXPECT_THROW(root->transform()->SetParent(b->transform()), InvalidOperationException);
}

}  // namespace
