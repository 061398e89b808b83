#pragma once
// Scenes own their root objects; several are loaded at once (additive loading), and one
// persistent scene holds the objects kept across loads.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Scene {
public:
    explicit Scene(std::string name, std::string path = {}) : name_(std::move(name)), path_(std::move(path)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

private:
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend class Engine;
    friend struct EngineAccess;
    void AddRoot(std::unique_ptr<GameObject> go);
    std::unique_ptr<GameObject> TakeRoot(GameObject* go);

    std::string name_;
    std::string path_;
    int handle_ = 0;
    bool loaded_ = true;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

enum class LoadSceneMode { Single, Additive };

class SceneManager {
public:
    // Loads a scene JSON file (a path relative to the assets folder, e.g. "Scenes/Main.scene.json",
    // or an absolute path). Single mode unloads every other scene except the persistent one.
    // Reading scene files is the content layer's job: engine/assets/SceneLoader.cpp.
    static Scene* LoadScene(const std::string& path, LoadSceneMode mode = LoadSceneMode::Single);
    // An empty scene, added to the loaded ones.
    static Scene* CreateScene(const std::string& name);
    // Destroys the scene's objects (OnDisable, OnDestroy) and removes it.
    static void UnloadScene(Scene* scene);
    static Scene* GetActiveScene();
    static void SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    // Loaded scenes, the persistent one last.
    static std::vector<Scene*> LoadedScenes();
    // The same without building a list (per-frame lookups such as GameObject::Find).
    template <class F>
    static void ForEachLoadedScene(F&& visit) {
        for (int i = 0; i < sceneCount(); ++i) visit(GetSceneAt(i));
        if (Scene* p = LoadedPersistentScene()) visit(p);
    }
    // The persistent scene once something lives there (or asked for it); else null.
    static Scene* LoadedPersistentScene();
    // Moves a root object into the persistent scene so it survives later loads.
    static void DontDestroyOnLoad(GameObject* go);
    static Scene* PersistentScene();
};

inline void DontDestroyOnLoad(GameObject* go) { SceneManager::DontDestroyOnLoad(go); }

}  // namespace engine
