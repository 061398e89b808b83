// Finding objects by type through the index of live components: the same answers, in the same
// order, as a walk of the loaded scenes that casts every component, whatever the hierarchy went
// through; and the index's casts answer as dynamic_cast.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

class Marked {  // a type outside the component tree, reached by a cross-cast
public:
    virtual ~Marked() = default;
    int mark = 0;
};

// RedProbe and BlueProbe are found through Probe as well as by their own type, while Marked
// gathers BlueProbe and Plain, which share no probe base. The same component thus has to turn up
// in several answers at once.
class Probe : public MonoBehaviour {};
class RedProbe : public Probe {};
// Marked is a second base, so a pointer to it generally differs from the Component pointer of the
// same object. A cast that only relabelled the address would fail the comparison with
// dynamic_cast.
class BlueProbe : public Probe, public Marked {};
class Plain : public Component, public Marked {};

// What the index must answer: the scene walk with a cast per component.
template <class T>
std::vector<T*> Walked(bool includeInactive) {
    std::vector<T*> out;
    detail::ForEachLoadedObject(
        [&](GameObject* go) {
            // The order of the result is the order of the walk, then the order of components
            // within an object. A component that reports itself destroyed is left out even if its
            // object still lists it.
            for (auto& c : go->components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
            return true;
        },
        includeInactive);
    return out;
}

// Compares all three ways of asking with the walk, with and without inactive objects. Vector
// equality checks both the pointers and their order, and the single-object query must give the
// first one walked, or null when there is none.
template <class T>
void ExpectSameAsWalk(const std::string& when) {
    for (bool inactive : {false, true}) {
        const std::vector<T*> walked = Walked<T>(inactive);
        std::vector<T*> found = {nullptr};  // a stale entry the query must clear
        Object::FindObjectsOfType(found, inactive);
        // ASSERT_EQ returns from this function only, so the test that calls it has to look at
        // HasFatalFailure to stop its own loop.
        ASSERT_EQ(found, walked) << when << (inactive ? ", inactive included" : "");
        EXPECT_EQ(Object::FindObjectsOfType<T>(inactive), walked) << when;
        EXPECT_EQ(Object::FindObjectOfType<T>(inactive), walked.empty() ? nullptr : walked.front()) << when;
    }
}

// The cast from the index answers as dynamic_cast, for every component and type asked.
template <class T>
void ExpectCastAsDynamicCast(const std::string& when) {
    detail::ForEachLoadedObject(
        [&](GameObject* go) {
            // Destroyed components are not filtered out here, unlike in Walked: the cast depends
            // on the type of the component, not on whether it is still alive. Where the type does
            // not match, both sides must be null.
            for (auto& c : go->components())
                EXPECT_EQ(detail::ComponentIndex::Cast<T>(c.get()), dynamic_cast<T*>(c.get())) << when;
            return true;
        },
        true);
}

void ExpectAllSameAsWalk(const std::string& when) {
    ExpectCastAsDynamicCast<Probe>(when);
    ExpectCastAsDynamicCast<BlueProbe>(when);
    ExpectCastAsDynamicCast<Marked>(when);
    ExpectCastAsDynamicCast<Behaviour>(when);
    ExpectCastAsDynamicCast<Transform>(when);
    ExpectSameAsWalk<Probe>(when);
    ExpectSameAsWalk<RedProbe>(when);
    ExpectSameAsWalk<BlueProbe>(when);
    ExpectSameAsWalk<Marked>(when);
    ExpectSameAsWalk<Plain>(when);
    ExpectSameAsWalk<Behaviour>(when);
    ExpectSameAsWalk<Transform>(when);
}

// Makes 400 random changes to the hierarchy and compares every query with the walk after each one.
// The seed is fixed, so the step number and action in a failure message lead back to the same spot
// on the next run.
TEST(ComponentIndexTest, AnswersAsTheSceneWalkThroughRandomHierarchyChanges) {
    HeadlessApp app;
    std::mt19937 random(7);
    // Gives a number from 0 to n - 1. n must be above zero because of the modulo, which is why
    // anyLive checks for an empty list before it draws.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Entries are never taken out when their object dies. They are held as Ref and filtered by
    // live, so a destroyed object is not picked again.
    std::vector<Ref<GameObject>> objects;
    auto live = [&] {
        std::vector<GameObject*> out;
        for (auto& r : objects)
            if (r && !r->IsDestroyed()) out.push_back(r.get());
        return out;
    };
    auto anyLive = [&]() -> GameObject* {
        auto all = live();
        return all.empty() ? nullptr : all[pick(static_cast<int>(all.size()))];
    };
    auto addSome = [&](GameObject* go) {
        switch (pick(4)) {
            case 0: go->AddComponent<Probe>(); break;
            case 1: go->AddComponent<RedProbe>(); break;
            case 2: go->AddComponent<BlueProbe>(); break;
            default: go->AddComponent<Plain>(); break;
        }
    };
    ExpectAllSameAsWalk("empty");
    // These pointers can be raw because the objects never enter the objects list, so no step can
    // pick and destroy them before the loop at the end does.
    std::vector<GameObject*> detached;  // prefab builds: listed, never answered
    for (int step = 0; step < 400; ++step) {
        // Null at the start and whenever everything has been destroyed, so each case that uses it
        // checks it first.
        GameObject* go = anyLive();
        std::string what;
        switch (pick(13)) {
            case 0:
            case 1: {
                what = "create";
                // The condition groups as (go && pick(2)), so about half of the new objects become
                // children when there is a live object, and the rest are roots.
                GameObject* made = GameObject::Create("o" + std::to_string(step), go && pick(2) ? go->transform() : nullptr);
                addSome(made);
                if (pick(2)) addSome(made);
                objects.emplace_back(made);
                break;
            }
            case 2:
                what = "add";
                if (go) addSome(go);
                break;
            case 3:
                what = "reparent";
                // An object must not move under itself or its own descendant, as that would close
                // a loop in the tree: with B a child of A, moving A under B is skipped. Two draws
                // in three go under the target, the third makes a root.
                if (GameObject* to = anyLive(); go && to && to != go && !to->transform()->IsChildOf(go->transform()))
                    go->transform()->SetParent(pick(3) ? to->transform() : nullptr, pick(2) == 0);
                break;
            case 4:
                what = "sibling index";
                // The index is 0 to 3 whatever the number of siblings, so it can also lie past the
                // last one.
                if (go) go->transform()->SetSiblingIndex(pick(4));
                break;
            case 5:
                what = "active";
                if (go) go->SetActive(!go->activeSelf());
                break;
            case 6:
                what = "destroy";
                // The comparison at the end of the step runs before any further frame, so the
                // state right after Destroy is checked too, not just the state once a frame has
                // passed.
                if (go) Object::Destroy(go);
                break;
            case 7:
                what = "destroy a component";
                if (go)
                    if (auto* p = go->GetComponent<Probe>()) pick(2) ? Object::Destroy(p) : Object::DestroyImmediate(p);
                break;
            case 8:
                what = "destroy now";
                if (go) Object::DestroyImmediate(go);
                break;
            case 9:
                what = "keep across loads";
                if (go) DontDestroyOnLoad(go->transform()->root()->gameObject());
                break;
            case 10: {
                what = "another scene";
                Scene* scene = SceneManager::CreateScene("s" + std::to_string(step));
                SceneManager::SetActiveScene(scene);
                break;
            }
            case 11: {
                what = "prefab build";
                GameObject* built = GameObject::CreateDetached("built");
                addSome(built);
                if (pick(2)) {
                    // The scene is given only when there is no parent to place the object under.
                    // Once placed, the object joins the others and later steps may change or
                    // destroy it.
                    GameObject::PlaceDetached(built, go, go ? nullptr : SceneManager::GetActiveScene());
                    objects.emplace_back(built);
                } else {
                    detached.push_back(built);
                }
                break;
            }
            default:
                what = "frame";
                app.Step(0.02f);
                break;
        }
        ExpectAllSameAsWalk("step " + std::to_string(step) + " (" + what + ")");
        if (HasFatalFailure()) return;
    }
    // Runs while app is still alive, since locals are destroyed only after the last statement of
    // the test.
    for (GameObject* built : detached) Object::DestroyImmediate(built);
}

TEST(ComponentIndexTest, ObjectsOfAnEarlierSessionAreNotFound) {
    HeadlessApp app;
    // This object is kept by pointer across the Reset and destroyed in the new session, while the
    // one named "gone" belongs to the old session's scene.
    GameObject* built = GameObject::CreateDetached("kept");
    built->AddComponent<Plain>();
    GameObject::Create("gone")->AddComponent<Plain>();
    // Two Plain components exist, but only the one in the scene counts; the detached one is not an
    // answer.
    ASSERT_EQ(Object::FindObjectsOfType<Plain>().size(), 1u);
    Engine::Reset();
    EXPECT_TRUE(Object::FindObjectsOfType<Plain>(true).empty());
    GameObject::Create("new")->AddComponent<Plain>();
    EXPECT_EQ(Object::FindObjectsOfType<Plain>().size(), 1u);
    // Destroying a component made before the Reset must not take an entry away from the new
    // session, so the count stays at 1.
    Object::DestroyImmediate(built);
    EXPECT_EQ(Object::FindObjectsOfType<Plain>().size(), 1u);
}

}  // namespace
