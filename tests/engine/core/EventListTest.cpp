/*
 * Checks lists of calls stored as a target, a method name and an argument, built in code or read
 * from prefab text. Recorder methods write to a journal that the fixture points at its own log, so
 * a test invokes a list and compares the lines in order. Engine errors are gathered separately
 * through a log subscription. Calls that cannot run are logged and skipped when a list is invoked,
 * whereas bad prefab content throws with its file and path.
 */
#include "engine/core/EventList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"

namespace {

// Set only while a fixture is alive, and the Recorder methods that write to it do not check for
// null. It is a global because components made from a prefab have no other way to reach the
// fixture.
std::vector<std::string>* journal = nullptr;

class Recorder : public engine::MonoBehaviour {
public:
    template <class V>
    void Reflect(V& v) {
        // This name is the key used in the prefab text of Load, and it appears in the error paths
        // such as "/OnFire/0/arg".
        v("OnFire", OnFire);
    }
    void Note(const std::string& s) { journal->push_back(GetName() + ":" + s); }
    void Count(int n) { journal->push_back("count " + std::to_string(n)); }
    void Bump() { journal->push_back("bump " + gameObject()->GetName()); }
    void Flag(bool b) { journal->push_back(b ? "on" : "off"); }
    // Shows that an exception thrown by a called method leaves Invoke instead of being logged like
    // a bad call.
    void Fail() { throw std::runtime_error("boom"); }
    engine::EventList OnFire;
};

class EventListTest : public ::testing::Test {
protected:
    EventListTest() {
        journal = &log;
        engine::Log::SetStderrEnabled(false);
        token = engine::Log::Subscribe([this](const engine::LogMessage& m) {
            if (m.type == engine::LogType::Error) errors.push_back(m.text);
        });
    }
    // The subscription captures this, so it has to end here, before the errors vector is destroyed
    // with the other members.
    ~EventListTest() override {
        engine::Log::Unsubscribe(token);
        engine::Log::SetStderrEnabled(true);
        journal = nullptr;
    }
    // Puts the given JSON in as the value of OnFire on the root's Recorder. The child "Other" has
    // a Recorder with no calls, so it serves as a target. "Rig.json" is the file name that content
    // errors must report.
    std::shared_ptr<engine::Prefab> Load(const std::string& calls) {
        return engine::Prefab::FromText("Test/Rig", "Rig.json",
                                        R"({"name": "Rig",
            "components": [{"type": "Recorder", "OnFire": )" +
                                            calls + R"(}],
            "children": [{"name": "Other", "components": [{"type": "Recorder"}]}]})");
    }
    engine::HeadlessApp app;
    std::vector<std::string> log;
    std::vector<std::string> errors;
    int token = 0;
};

}  // namespace

ENGINE_REGISTER_COMPONENT(Recorder)
ENGINE_REGISTER_METHOD(Recorder, Note)
ENGINE_REGISTER_METHOD(Recorder, Count)
ENGINE_REGISTER_METHOD(Recorder, Bump)
ENGINE_REGISTER_METHOD(Recorder, Flag)
ENGINE_REGISTER_METHOD(Recorder, Fail)

TEST_F(EventListTest, CallsRunInOrderThenListeners) {
    engine::GameObject* a = engine::GameObject::Create("A");
    Recorder* ra = a->AddComponent<Recorder>();
    engine::GameObject* b = engine::GameObject::Create("B");
    engine::EventList list;
    // Added before the calls, yet expected last in the log: listeners run after the stored calls,
    // whatever the order of adding.
    list.AddListener([&] { log.push_back("listener"); });
    list.AddCall(ra, "Count", 2);
    list.AddCall(ra, "Bump");
    // SetActive writes nothing to the journal, so its effect is checked on the object itself.
    list.AddCall(b, "SetActive", false);
    list.AddCall(ra, "Flag", true);
    list.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"count 2", "bump A", "on", "listener"}));
    EXPECT_FALSE(b->activeSelf());
    // Only the four calls count here; the listener does not.
    EXPECT_EQ(list.GetPersistentEventCount(), 4);
}

TEST_F(EventListTest, GoneTargetsAreSkippedAndBadCallsLogged) {
    Recorder* gone = engine::GameObject::Create("Gone")->AddComponent<Recorder>();
    Recorder* live = engine::GameObject::Create("Live")->AddComponent<Recorder>();
    engine::EventList list;
    list.AddCall(gone, "Bump");
    list.AddCall(live, "Missing");
    list.AddCall(live, "Count", std::string("x"));
    list.AddCall(nullptr, "Bump");
    list.AddCall(live, "Bump");
    // The object is destroyed and a frame passes before Invoke, so the list still holds a call
    // whose target is gone.
    engine::Object::Destroy(gone->gameObject());
    app.Step();
    list.Invoke();
    EXPECT_EQ(log, std::vector<std::string>{"bump Live"});
    // Of the five calls one runs, two are logged as errors, and the two with a destroyed or null
    // target are passed over silently. The last call still runs, so a bad one does not stop those
    // after it.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("\"Missing\""), std::string::npos);
    EXPECT_NE(errors[1].find("Recorder.Count does not take an argument of kind string"), std::string::npos);

    // A number for a bool-only method is refused, not read as true.
    errors.clear();
    log.clear();
    engine::EventList flags;
    flags.AddCall(live, "Flag", 0.5f);
    // If 0 were read as false, the object would be switched off; the activeSelf check below would
    // show it.
    flags.AddCall(live->gameObject(), "SetActive", 0);
    flags.Invoke();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(live->gameObject()->activeSelf());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Recorder.Flag does not take an argument of kind float"), std::string::npos);
    EXPECT_NE(errors[1].find("GameObject.SetActive does not take an argument of kind int"), std::string::npos);

    list.AddCall(live, "Fail");
    // Fail is last in the list, so the earlier calls are gone through again before the exception
    // comes out.
    EXPECT_THROW(list.Invoke(), std::runtime_error);
}

TEST_F(EventListTest, ReadsFromPrefabAndSurvivesCloning) {
    auto prefab = Load(R"([{"target": {"ref": "Other", "component": "Recorder"}, "method": "Note", "arg": "hi"},
                         {"target": {"ref": "Other"}, "method": "SetActive", "arg": false},
                         {"target": {"ref": ".", "component": "Recorder"}, "method": "Count", "arg": 7}])");
    engine::GameObject* rig = engine::Instantiate(*prefab);
    rig->GetComponent<Recorder>()->OnFire.Invoke();
    // Three calls ran but only two wrote a line. The second one switched "Other" off, which is
    // checked separately.
    EXPECT_EQ(log, (std::vector<std::string>{"Other:hi", "count 7"}));
    engine::GameObject* other = rig->transform()->Find("Other")->gameObject();
    EXPECT_FALSE(other->activeSelf());

    // A clone calls into the copy, not the original.
    other->SetActive(true);
    // This clones the live object, not the prefab. "Other" was switched on again first, so if the
    // copy's list still pointed at the original, the SetActive call would switch it off and the
    // check below would fail.
    engine::GameObject* copy = engine::Instantiate(rig);
    log.clear();
    copy->GetComponent<Recorder>()->OnFire.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"Other:hi", "count 7"}));
    EXPECT_TRUE(other->activeSelf());
    EXPECT_FALSE(copy->transform()->Find("Other")->gameObject()->activeSelf());
}

TEST_F(EventListTest, BadContentNamesFileAndPath) {
    struct Case {
        const char* calls;
        const char* where;
    };
    // Each entry pairs faulty calls with the part of the path that must be named. A fault inside a
    // call includes its index, as in "/OnFire/0/arg"; the last entry is an object where a list is
    // wanted, so there is no index to give.
    const Case cases[] = {
        {R"([{"target": {"ref": "Other", "component": "Recorder"}, "method": "Nope"}])", "/OnFire/0/method"},
        {R"([{"target": {"ref": "Other", "component": "Recorder"}, "method": "Count", "arg": "x"}])", "/OnFire/0/arg"},
        {R"([{"target": {"ref": "Nowhere"}, "method": "SetActive", "arg": true}])", "/OnFire/0/target"},
        {R"([{"target": {"ref": "Other"}, "method": "SetActive", "arg": [1]}])", "/OnFire/0/arg"},
        {R"([{"target": {"ref": "Other"}, "method": "SetActive", "extra": 1}])", "/OnFire/0/extra"},
        // A number would turn into true (0.5) or false (0) without a word: a bool method wants a bool.
        {R"([{"target": {"ref": "Other"}, "method": "SetActive", "arg": 0.5}])", "/OnFire/0/arg"},
        {R"([{"target": {"ref": "Other", "component": "Recorder"}, "method": "Flag", "arg": 0}])", "/OnFire/0/arg"},
        {R"([{"target": {"ref": "Other"}}])", "/OnFire/0/method"},
        {R"({"target": 1})", "/OnFire"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls);
        try {
            // Loading and instantiating share one try block, so the error may come from either
            // step.
            engine::Instantiate(*Load(c.calls));
            ADD_FAILURE() << "no error";
        } catch (const engine::ContentException& e) {
            EXPECT_EQ(e.file(), "Rig.json");
            // Looks for the expected part anywhere in the path, so what leads up to "/OnFire" is
            // not checked.
            EXPECT_NE(e.jsonPath().find(c.where), std::string::npos) << e.jsonPath();
        }
    }
}
