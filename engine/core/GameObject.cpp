/*
 * Builds objects, places them in the scene tree, and keeps each one's effective active flag in
 * step with its ancestors. A parent owns its children and a scene its roots, while parent_ is a
 * plain back pointer. Activation changes meet in RefreshActivation, which settles the flags of a
 * whole subtree and then reports its behaviours to Engine as dead or live. Objects from
 * CreateDetached stay inactive until AdoptDetached or PlaceDetached puts them in a tree.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    std::unique_ptr<GameObject> owned(new GameObject());
    // The raw pointer is taken first because owned is moved into the parent or scene below.
    GameObject* go = owned.get();
    go->name_ = name;
    go->AddComponent<Transform>();
    if (parent) {
        GameObject* p = parent->gameObject();
        go->parent_ = p;
        p->children_.push_back(std::move(owned));
    } else {
        SceneManager::GetActiveScene()->AddRoot(std::move(owned));
    }
    go->RefreshActivation();
    return go;
}

// Returns an owning raw pointer: the caller must pass it to AdoptDetached or PlaceDetached, which
// wrap it again, or delete it.
GameObject* GameObject::CreateDetached(const std::string& name, std::unique_ptr<Transform> transform) {
    auto* go = new GameObject();
    go->name_ = name;
    go->detached_ = true;
    if (transform)
        go->Attach(std::move(transform));
    else
        go->AddComponent<Transform>();
    return go;
}

// Links without refreshing activation, so no behaviour wakes here. The child's flag follows at the
// next RefreshActivation on it or an ancestor, such as the one that ends PlaceDetached.
void GameObject::AdoptDetached(GameObject* parent, GameObject* child) {
    child->detached_ = false;
    Transform::NoteHierarchyChange();
    child->parent_ = parent;
    parent->children_.push_back(std::unique_ptr<GameObject>(child));
    child->transform()->MarkWorldDirty();
}

void GameObject::PlaceDetached(GameObject* go, GameObject* parent, Scene* scene,
                               const std::function<void(GameObject*)>& beforeWake) {
    go->detached_ = false;
    Transform::NoteHierarchyChange();
    if (parent) {
        go->parent_ = parent;
        parent->children_.push_back(std::unique_ptr<GameObject>(go));
    } else {
        scene->AddRoot(std::unique_ptr<GameObject>(go));
    }
    go->transform()->MarkWorldDirty();
    // Runs with the object already linked but its behaviours not yet woken, so values set here are
    // in place before Awake. The scene argument matters only when parent is null.
    if (beforeWake) beforeWake(go);
    go->RefreshActivation();
}

GameObject::~GameObject() {
    // Children go first so that their components never see a half-destroyed parent.
    children_.clear();
    // Components in reverse order; the transform, always first, goes last.
    while (!components_.empty()) components_.pop_back();
}

// Only the root's scene_ is read, so the cost grows with depth.
Scene* GameObject::scene() const {
    const GameObject* go = this;
    while (go->parent_) go = go->parent_;
    return go->scene_;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw ArgumentOutOfRangeException("A layer must be in [0, 31].");
    if (layer_ == layer) return;
    layer_ = layer;
    // Objects still being built are not drawn yet: only a live one's change counts.
    if (activeInHierarchy_) ++layerChangeCount_;
    if (transform_) transform_->NotifyWatchers();  // colliders keep their layer in the world
}

// Sets the object's own switch. Under an inactive parent the effective flag stays false, so no
// behaviour is told until the parent comes on.
void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    RefreshActivation();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    if (auto* t = dynamic_cast<Transform*>(c)) {
        // Checked before the push, so a refused second Transform leaves components_ as it was.
        if (transform_) throw InvalidOperationException("A GameObject has exactly one Transform.");
        transform_ = t;
    }
    components_.push_back(std::move(component));
    detail::ComponentIndex::Add(c);
    Transform::NoteHierarchyChange();  // caches of an object's components refresh too
    auto* b = detail::ComponentIndex::Cast<Behaviour>(c);
    if (b && activeInHierarchy_) Engine::OnBehaviourLive(b);  // Awake, OnEnable, queued Start
}

// Lists come out parent before child. If A is off with children B (self on) and C (self off),
// switching A on gives activated = [A, B]; C's flag was false and stays false. No callback runs
// here, so children_ cannot change during the walk.
void GameObject::UpdateHierarchyFlags(bool parentActive, std::vector<GameObject*>& activated,
                                      std::vector<GameObject*>& deactivated) {
    bool now = parentActive && activeSelf_ && !detached_ && !IsDestroyed();
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        (now ? activated : deactivated).push_back(this);
    }
    for (auto& child : children_) child->UpdateHierarchyFlags(now, activated, deactivated);
}

namespace {
// The lists of a refresh, one pair per nesting level (a callback may switch other objects), kept
// for their capacity so that switching objects on and off allocates nothing once warm.
struct ActivationLists {
    std::vector<GameObject*> activated, deactivated;
};
// Claims one level for the length of a refresh. If a callback calls SetActive during the refresh
// at level 0, the nested one takes level 1 and leaves the outer lists intact. The destructor gives
// the level back even when a callback throws.
class ActivationScratch {
public:
    ActivationScratch() {
        if (Levels().size() <= depth_) Levels().push_back(std::make_unique<ActivationLists>());
        lists_ = Levels()[depth_++].get();
        lists_->activated.clear();
        lists_->deactivated.clear();
    }
    ~ActivationScratch() { --depth_; }
    ActivationScratch(const ActivationScratch&) = delete;
    ActivationScratch& operator=(const ActivationScratch&) = delete;
    ActivationLists& lists() { return *lists_; }

private:
    // Held by pointer so that a nested refresh growing the vector does not move lists an outer
    // refresh still refers to.
    static std::vector<std::unique_ptr<ActivationLists>>& Levels() {
        static std::vector<std::unique_ptr<ActivationLists>> levels;
        return levels;
    }
    static inline std::size_t depth_ = 0;
    ActivationLists* lists_;
};
}  // namespace

void GameObject::RefreshActivation() {
    // A root counts as placed only once it belongs to a scene (prefab builds are not yet).
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr;

    ActivationScratch scratch;
    std::vector<GameObject*>& activated = scratch.lists().activated;
    std::vector<GameObject*>& deactivated = scratch.lists().deactivated;
    UpdateHierarchyFlags(parentActive, activated, deactivated);

    for (GameObject* go : deactivated) {
        // Loops by index and rereads the size, since a callback may add components and reallocate
        // the vector.
        for (size_t i = 0; i < go->components_.size(); ++i)
            if (auto* b = detail::ComponentIndex::Cast<Behaviour>(go->components_[i].get())) Engine::OnBehaviourDead(b);
    }
    for (GameObject* go : activated) {
        if (!go->activeInHierarchy_) continue;  // a callback turned it off again
        for (size_t i = 0; i < go->components_.size(); ++i) {
            // Checked again before each component, as waking the previous one may have switched
            // the object off.
            if (!go->activeInHierarchy_) break;
            if (auto* b = detail::ComponentIndex::Cast<Behaviour>(go->components_[i].get())) Engine::OnBehaviourLive(b);
        }
    }
}

GameObject* GameObject::Find(const std::string& name) {
    GameObject* found = nullptr;
    if (name.find('/') != std::string::npos) {
        // "A/B/C" splits into root "A" and path "B/C". A root that matches without an active
        // object at that path does not end the search; later roots are tried.
        std::string first = name.substr(0, name.find('/'));
        std::string rest = name.substr(name.find('/') + 1);
        for (Scene* s : SceneManager::LoadedScenes())
            for (auto& root : s->roots())
                if (root->activeInHierarchy() && root->GetName() == first)
                    if (Transform* t = root->transform()->Find(rest); t && t->gameObject()->activeInHierarchy())
                        return t->gameObject();
        return nullptr;
    }
    detail::ForEachLoadedObject(
        [&](GameObject* go) {
            if (go->GetName() == name && !go->IsDestroyed()) {
                found = go;
                // Returning false ends the walk, so the first match in depth-first order wins.
                return false;
            }
            return true;
        },
        false);
    return found;
}

namespace detail {
// False means stop and is passed up through every level. A skipped inactive object returns true,
// so its subtree is left out but its siblings are still visited.
static bool Visit(GameObject* go, const std::function<bool(GameObject*)>& visit, bool includeInactive) {
    if (!includeInactive && !go->activeInHierarchy()) return true;
    if (!visit(go)) return false;
    for (size_t i = 0; i < go->children().size(); ++i)
        if (!Visit(go->children()[i].get(), visit, includeInactive)) return false;
    return true;
}

void ForEachLoadedObject(const std::function<bool(GameObject*)>& visit, bool includeInactive) {
    // The scene callback returns nothing, so this flag carries the stop across scenes: later ones
    // are still entered, but their loop does not run.
    bool going = true;
    SceneManager::ForEachLoadedScene([&](Scene* s) {
        for (size_t i = 0; going && i < s->roots().size(); ++i)
            going = Visit(s->roots()[i].get(), visit, includeInactive);
    });
}
}  // namespace detail

// Undoes the Add made in Attach, so the index keeps no pointer to a dead component.
Component::~Component() { detail::ComponentIndex::Remove(this); }

// A component has no name of its own: both calls go to its object, so they need Attach to have set
// gameObject_.
const std::string& Component::GetName() const { return gameObject_->GetName(); }
void Component::SetName(const std::string& name) { gameObject_->SetName(name); }

}  // namespace engine
