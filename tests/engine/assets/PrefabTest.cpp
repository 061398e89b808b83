/*
 * Writes small JSON prefabs into a temporary data folder, loads them through Resources and checks
 * the game objects that come out. Mover is the component the JSON fills, and its fields show
 * whether values, references, overrides and clones arrived. The fixture points the data path at
 * the folder and keeps a headless app alive for each test, so a test calls Write first, then loads
 * and instantiates. Faulty content is expected as a ContentException, which ErrorOf turns into
 * text. The last test instead starts the built game as a separate process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// Has one field for each kind of value the tests read from JSON: numbers, text, vector, color,
// list, and references to a transform, an object and another component.
struct Mover : MonoBehaviour {
    float _Speed = 1;
    int _Count = 0;
    std::string _Label;
    Vector3 _Offset;
    Color _Tint;
    std::vector<int> _Steps;
    Ref<Transform> _Target;
    Ref<GameObject> _Other;
    Ref<Mover> _Peer;
    // Left out of Reflect, so it reports only that Awake ran and is not one of the fields read
    // from JSON.
    bool awoke = false;
    template <class V>
    void Reflect(V& v) {
        // The string is the key the JSON must use; a key that is not listed here, such as "_Sped",
        // is rejected as an unknown field.
        v("_Speed", _Speed);
        v("_Count", _Count);
        v("_Label", _Label);
        v("_Offset", _Offset);
        v("_Tint", _Tint);
        v("_Steps", _Steps);
        v("_Target", _Target);
        v("_Other", _Other);
        v("_Peer", _Peer);
    }
    void Awake() override { awoke = true; }
};

}  // namespace

ENGINE_REGISTER_COMPONENT(Mover)

namespace {

class PrefabTest : public ::testing::Test {
protected:
    // An ofstream does not create missing folders, so without this Write would produce no file and
    // report nothing.
    void SetUp() override { std::filesystem::create_directories(dir / "Resources/Prefabs"); }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before any load reads it.
        std::ofstream(dir / "Resources/Prefabs" / (name + ".json")) << text;
    }
    // Loading and instantiating share one try block, so an error from either step is returned. A
    // null prefab gives "missing" and success gives an empty string; neither contains a file name,
    // so both fail the checks on bad content.
    std::string ErrorOf(const std::string& name) {
        try {
            auto p = Resources::Load<Prefab>("Prefabs/" + name);
            if (!p) return "missing";
            Instantiate(*p);
        } catch (const ContentException& e) {
            return e.what();
        }
        return "";
    }
    // Member order matters: content takes its path from dir, and destruction runs in reverse, so
    // the app goes first and the folder last.
    testsupport::TempFolder dir{"prefab-test"};
    testsupport::DataPathGuard content{dir.str()};
    HeadlessApp app;
};

// The references form a loop: the root's Mover points at Body's Mover, whose _Other is expected to
// lead back to the root. Loading therefore has to resolve them across the whole tree, not just
// downwards.
constexpr const char* kGang = R"({
  "name": "Gang", "layer": 11,
  "transform": {"position": [1, 0, 2], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
  "components": [
    {"type": "Mover", "_Speed": 0.15, "_Count": 3, "_Label": "boss", "_Offset": [0, 1, 0],
     "_Tint": "#FF8000", "_Steps": [1, 2, 3], "_Target": {"ref": "Body/Head"},
     "_Peer": {"ref": "Body", "component": "Mover"}}
  ],
  "children": [
    {"name": "Body", "active": true, "components": [{"type": "Mover", "_Other": {"ref": ""}}],
     "children": [{"name": "Head", "transform": {"position": [0, 0.1, 0]}}]}
  ]
})";

TEST_F(PrefabTest, LoadsFieldsReferencesAndPlacement) {
    Write("Gang", kGang);
    auto prefab = Resources::Load<Prefab>("Prefabs/Gang");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(Resources::Load<Prefab>("Prefabs/Gang"), prefab);  // cached
    GameObject* go = Instantiate(*prefab);
    auto* m = go->GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->awoke);
    EXPECT_EQ(go->GetLayer(), 11);
    EXPECT_FLOAT_EQ(m->_Speed, 0.15f);
    EXPECT_EQ(m->_Label, "boss");
    EXPECT_EQ(m->_Steps, (std::vector<int>{1, 2, 3}));
    // The green byte of #FF8000 is hex 80, which is 128, so the channel is 128 / 255, about 0.502.
    EXPECT_NEAR(m->_Tint.g, 128 / 255.0f, 1e-6);
    EXPECT_EQ(m->_Target.get(), go->transform()->Find("Body/Head"));
    EXPECT_EQ(m->_Peer.get(), go->transform()->Find("Body")->gameObject()->GetComponent<Mover>());
    EXPECT_EQ(m->_Peer->_Other.get(), go);
    EXPECT_NEAR(go->transform()->position().z, 2, 1e-6);
}

TEST_F(PrefabTest, CloneRemapsInternalReferencesAndKeepsExternalOnes) {
    Write("Gang", kGang);
    GameObject* outside = GameObject::Create("Outside");
    GameObject* original = Instantiate(*Resources::Load<Prefab>("Prefabs/Gang"));
    // Set on the live object, not in the JSON, so the copy can only show Outside and speed 9 if
    // cloning reads the original's current state.
    original->GetComponent<Mover>()->_Other = outside;
    original->GetComponent<Mover>()->_Speed = 9;
    GameObject* copy = Instantiate(original);
    auto* m = copy->GetComponent<Mover>();
    EXPECT_EQ(copy->GetName(), "Gang(Clone)");
    EXPECT_FLOAT_EQ(m->_Speed, 9);
    EXPECT_EQ(m->_Target.get(), copy->transform()->Find("Body/Head"));
    EXPECT_NE(m->_Target.get(), original->transform()->Find("Body/Head"));
    EXPECT_EQ(m->_Peer->_Other.get(), copy);
    EXPECT_EQ(m->_Other.get(), outside);
    EXPECT_NEAR(copy->transform()->position().x, 1, 1e-6);
}

// The entry's name replaces the prefab's own, so the child is found as Top, not Head. Overrides
// are keyed by component type, then field: _Count goes from 1 to 7.
TEST_F(PrefabTest, NestedPrefabWithOverrides) {
    Write("Head", R"({"name": "Head", "components": [{"type": "Mover", "_Count": 1}]})");
    Write("Body", R"({"name": "Body", "children": [
        {"prefab": "Prefabs/Head", "name": "Top", "transform": {"position": [0, 2, 0]},
         "overrides": {"Mover": {"_Count": 7}}}]})");
    GameObject* go = Instantiate(*Resources::Load<Prefab>("Prefabs/Body"));
    Transform* top = go->transform()->Find("Top");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetComponent<Mover>()->_Count, 7);
    EXPECT_NEAR(top->position().y, 2, 1e-6);
}

// The entry gives no name, so the child keeps Head from its prefab, while tag, layer and active
// come from the entry. Find has to reach the child although it is inactive.
TEST_F(PrefabTest, NestedEntryHeaderReadsLikeAPlainOne) {
    Write("Head", R"({"name": "Head", "tag": "Inner", "layer": 2})");
    Write("Body", R"({"children": [{"prefab": "Prefabs/Head", "tag": "Player", "layer": 9, "active": false}]})");
    GameObject* go = Instantiate(*Resources::Load<Prefab>("Prefabs/Body"));
    Transform* head = go->transform()->Find("Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->gameObject()->tag(), "Player");
    EXPECT_EQ(head->gameObject()->GetLayer(), 9);
    EXPECT_FALSE(head->gameObject()->activeSelf());
}

TEST_F(PrefabTest, ComponentFilterSkipsOtherTypesAndTheirOverrides) {
    Write("Head", R"({"name": "Head", "components": [{"type": "Mover", "_Count": 1}, {"type": "Unknown", "x": 1}]})");
    const Json body = Json::parse(R"({"children": [{"prefab": "Prefabs/Head", "overrides": {"Mover": {"_Count": 2}}},
        {"name": "Kept", "components": [{"type": "Mover", "_Count": 3}]}]})");
    // The filter turns down both Mover and Unknown. The type with no registration must then raise
    // no error, and neither must the override whose Mover was never built.
    GameObject* none = BuildFromJson(body, "body.json", "", [](const std::string& type) { return type == "Collider"; });
    PlaceBuilt(none, nullptr, nullptr);
    EXPECT_EQ(Object::FindObjectsOfType<Mover>(true).size(), 0u);
    EXPECT_NE(none->transform()->Find("Head"), nullptr);
    // Accepted types are read as usual; the unknown one is still skipped.
    GameObject* movers = BuildFromJson(body, "body.json", "", [](const std::string& type) { return type == "Mover"; });
    PlaceBuilt(movers, nullptr, nullptr);
    EXPECT_EQ(movers->transform()->Find("Head")->GetComponent<Mover>()->_Count, 2);
    EXPECT_EQ(movers->transform()->Find("Kept")->GetComponent<Mover>()->_Count, 3);
}

TEST_F(PrefabTest, BadContentNamesFileAndPathAndBuildsNothing) {
    struct Case {
        const char* text;
        const char* expect;
    };
    // Each case's file is named by its position, counted from 0. The last one is Bad9 and nests
    // itself, which is how it reaches the depth limit, so it must stay tenth when cases are added
    // or moved.
    const Case cases[] = {
        {R"({"components": [{"type": "Nope"}]})", "/components/0/type: unknown component type \"Nope\""},
        {R"({"components": [{"type": "Mover", "_Sped": 1}]})", "/components/0/_Sped: unknown field"},
        {R"({"components": [{"type": "Mover", "_Count": "three"}]})", "/components/0/_Count: expected an integer"},
        {R"({"components": [{"type": "Mover", "_Target": {"ref": "Nobody"}}]})",
         "/components/0/_Target: dangling reference"},
        {R"({"children": [{"name": "A", "layer": 40}]})", "/children/0/layer: expected a layer"},
        {R"({"name": "x", )", "malformed JSON"},
        {R"({"children": [{"prefab": "Prefabs/Missing"}]})", "/children/0/prefab: no prefab"},
        {R"({"children": [{"prefab": "Prefabs/Head", "layer": 40}]})", "/children/0/layer: expected a layer"},
        {R"({"children": [{"prefab": "Prefabs/Head", "tag": 3}]})", "/children/0/tag: expected a string"},
        {R"({"children": [{"prefab": "Prefabs/Bad9"}]})", "prefabs nest deeper than 64 levels"},
    };
    // Needed by the cases that nest Prefabs/Head, so that they fail on the bad layer or tag and
    // not on an absent prefab.
    Write("Head", R"({"name": "Head"})");
    int i = 0;
    for (const Case& c : cases) {
        std::string name = "Bad" + std::to_string(i++);
        Write(name, c.text);
        std::string err = ErrorOf(name);
        EXPECT_NE(err.find(name + ".json"), std::string::npos) << err;
        EXPECT_NE(err.find(c.expect), std::string::npos) << "case " << name << ": " << err;
    }
    // No failed case may leave anything in the scene, even when the fault sits in a component's
    // field or a nested child.
    EXPECT_EQ(Object::FindObjectsOfType<Mover>(true).size(), 0u);
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0);
}

TEST(HeadlessRunTest, GameRunsHeadlessForFrames) {
    const testsupport::TempFolder data("streetcrew-headless-test");
    std::string cmd = std::string(STREETCREW_APP_PATH) + " --headless --frames 100 --data-dir " + data.str();
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace
