#pragma once
// A scene object: a name, a layer, an active flag, a transform, components and children.
// A GameObject owns its children and its components; a Scene owns its roots.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentIndex.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
public:
    // A new active object: under the parent when given, else a root of the active scene.
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    Transform* transform() const { return transform_; }
    int GetLayer() const { return layer_; }
    void SetLayer(int layer);
    // Rises whenever an object in the hierarchy changes layer (what a camera sees changes).
    static std::uint64_t layerChangeCount() { return layerChangeCount_; }
    const std::string& tag() const { return tag_; }
    void SetTag(const std::string& tag) { tag_ = tag; }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    Scene* scene() const;
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    // Adds a component made elsewhere (the registry's factories).
    Component* AddComponentInstance(std::unique_ptr<Component> component) {
        Component* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    // Component types are matched from the index of live components, without a cast per call.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = detail::ComponentIndex::Cast<T>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = detail::ComponentIndex::Cast<T>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* go = this; go; go = go->parent_)
            if (go->activeInHierarchy_)
                if (auto* t = go->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = detail::ComponentIndex::Cast<T>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        for (auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
    }

    // The first active object with this name in the loaded scenes; a path "A/B" matches from a root.
    static GameObject* Find(const std::string& name);

    // For content loading: an object outside every scene (no lifecycle calls until placed), with
    // an optional transform of a derived type.
    static GameObject* CreateDetached(const std::string& name, std::unique_ptr<Transform> transform = nullptr);
    static void AdoptDetached(GameObject* parent, GameObject* child);
    // Places a detached tree under the parent or as a root of the scene, runs `beforeWake` (for
    // placement), then delivers Awake/OnEnable.
    static void PlaceDetached(GameObject* go, GameObject* parent, Scene* scene,
                              const std::function<void(GameObject*)>& beforeWake = {});

private:
    friend class Transform;
    friend class Engine;
    friend struct EngineAccess;
    friend class Scene;
    friend class SceneManager;
    GameObject() = default;
    void Attach(std::unique_ptr<Component> component);
    // Recomputes activeInHierarchy for this subtree and delivers the lifecycle calls.
    void RefreshActivation();
    void UpdateHierarchyFlags(bool parentActive, std::vector<GameObject*>& activated,
                              std::vector<GameObject*>& deactivated);

    Transform* transform_ = nullptr;
    int layer_ = 0;
    static inline std::uint64_t layerChangeCount_ = 0;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots; children ask their root
    bool detached_ = false;   // built but not yet placed (prefab loading)
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Component helpers that need GameObject complete.
inline Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine

namespace engine {
namespace detail {
// Visits the objects of every loaded scene, roots first then depth first, in sibling order.
// Returns early when the visitor returns false.
void ForEachLoadedObject(const std::function<bool(GameObject*)>& visit, bool includeInactive);
}  // namespace detail

// Objects by type come from the index of live components, in the order a walk of the loaded
// scenes would meet them.
template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
    return detail::ComponentIndex::First<T>(includeInactive);
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    detail::ComponentIndex::Collect(out, includeInactive);
    return out;
}

template <class T>
void Object::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) {
    detail::ComponentIndex::Collect(out, includeInactive);
}

}  // namespace engine
