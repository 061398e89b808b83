/*
 * Keeps the loaded scenes, the active one and a separate persistent one, and moves root objects
 * between them. All of this sits in one SceneState fetched from the engine context, which the
 * SceneManager functions read and change directly. Ownership runs from that state to the scenes
 * and from each scene to its roots. A root changes scene by TakeRoot on the old one followed by
 * AddRoot on the new one.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// active borrows a pointer that another member owns. persistent is held outside the scenes list,
// so lookups by name or index and sceneCount pass over it.
struct SceneState {
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    int nextHandle = 1;
};

// A session's: Engine::Reset tears the scenes down, then makes this fresh.
SceneState& S() { return Context().Get<SceneState>(); }

}  // namespace

Scene::~Scene() {
    // Objects left at tear-down go without lifecycle calls.
    Transform::NoteHierarchyChange();
    while (!roots_.empty()) roots_.pop_back();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

// scene_ and parent_ are set together because a root has a scene and no parent. The new root
// becomes the last sibling.
void Scene::AddRoot(std::unique_ptr<GameObject> go) {
    Transform::NoteHierarchyChange();
    go->scene_ = this;
    go->parent_ = nullptr;
    roots_.push_back(std::move(go));
}

// Hands ownership to the caller, or returns null when the object is not a root of this scene. The
// pointer is moved out before the erase, which would otherwise free the object.
std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* go) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == go; });
    if (it == roots_.end()) return nullptr;
    Transform::NoteHierarchyChange();
    auto owned = std::move(*it);
    roots_.erase(it);
    go->scene_ = nullptr;
    return owned;
}

Scene* SceneManager::CreateScene(const std::string& name) {
    auto scene = std::make_unique<Scene>(name);
    scene->handle_ = S().nextHandle++;
    Scene* raw = scene.get();
    S().scenes.push_back(std::move(scene));
    if (!S().active) S().active = raw;
    return raw;
}

// The loop relies on DestroyImmediate taking the root out of roots_, last root first.
void SceneManager::UnloadScene(Scene* scene) {
    if (!scene) return;
    // Destroy the roots with their lifecycle calls while the scene is still listed.
    while (!scene->roots_.empty()) Object::DestroyImmediate(scene->roots_.back().get());
    scene->loaded_ = false;
    auto& list = S().scenes;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& s) { return s.get() == scene; });
    if (it != list.end()) list.erase(it);
    // A listed scene has been freed by the erase above, so from here its pointer is only compared,
    // not followed.
    if (S().persistent.get() == scene) S().persistent.reset();
    if (S().active == scene) S().active = list.empty() ? nullptr : list.front().get();
}

// With no scene loaded this creates "Untitled", which CreateScene makes active; otherwise the
// oldest listed scene steps in.
Scene* SceneManager::GetActiveScene() {
    if (!S().active) {
        if (S().scenes.empty()) return CreateScene("Untitled");
        S().active = S().scenes.front().get();
    }
    return S().active;
}

void SceneManager::SetActiveScene(Scene* scene) {
    if (scene && scene != S().persistent.get()) S().active = scene;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : S().scenes)
        if (s->name() == name) return s.get();
    return nullptr;
}

int SceneManager::sceneCount() { return static_cast<int>(S().scenes.size()); }

Scene* SceneManager::GetSceneAt(int index) {
    if (index < 0 || index >= sceneCount()) throw ArgumentOutOfRangeException("Scene index out of range");
    return S().scenes[index].get();
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    for (auto& s : S().scenes) out.push_back(s.get());
    if (S().persistent) out.push_back(S().persistent.get());
    return out;
}

Scene* SceneManager::LoadedPersistentScene() { return S().persistent.get(); }

Scene* SceneManager::PersistentScene() {
    if (!S().persistent) {
        S().persistent = std::make_unique<Scene>("DontDestroyOnLoad");
        // Listed scenes count up from 1, so -1 cannot clash with them.
        S().persistent->handle_ = -1;
    }
    return S().persistent.get();
}

void SceneManager::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    GameObject* root = go->transform()->root()->gameObject();
    if (root != go)
        Log::Warning("DontDestroyOnLoad only works for root GameObjects; keeping its root '" + root->GetName() + "'.");
    Scene* from = root->scene();
    Scene* to = PersistentScene();
    // An object outside every scene has no owner here to take it from.
    if (!from || from == to) return;
    auto owned = from->TakeRoot(root);
    if (owned) to->AddRoot(std::move(owned));
}

// Drops every scene without lifecycle calls; the engine's Reset uses it.
void ResetScenesForEngine() {
    auto& st = S();
    st.active = nullptr;
    std::vector<Scene*> all;
    for (auto& s : st.scenes) all.push_back(s.get());
    if (st.persistent) all.push_back(st.persistent.get());
    for (Scene* s : all) {
        while (!s->roots().empty()) Object::DestroyImmediate(s->roots().back().get());
    }
    st.scenes.clear();
    st.persistent.reset();
}

}  // namespace engine
