#pragma once
// A pool of scene objects built from one template. The pool owns every object it created and
// never destroys one while it lives; the objects go with it when it is destroyed, wherever they
// stand in the hierarchy. Hand-out takes the oldest returned object and instantiates only when
// none is available. Concrete pools derive from ObjectPool<T> and register themselves.
#include <deque>
#include <map>
#include <type_traits>

#include "engine/assets/Prefab.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "game/core/PoolObjectDefaultParent.h"
#include "game/core/PoolableObject.h"

namespace Modules::Patterns {

template <class T>
class ObjectPool : public engine::MonoBehaviour {
    static_assert(std::is_base_of_v<PoolableObject, T>, "pooled components implement PoolableObject");

public:
    template <class V>
    void Reflect(V& v) {
        v("_Template", _Template);
        v("_Parent", _Parent);
        v("_DefaultParent", _DefaultParent);
    }

    engine::ObjectTemplate _Template;
    engine::Ref<engine::Transform> _Parent;
    PoolObjectDefaultParent _DefaultParent = PoolObjectDefaultParent::Self;

    // Takes an object, activates it and resets its T component.
    engine::GameObject* GetOne() {
        engine::GameObject* go = RetrieveOne();
        if (go == nullptr) return nullptr;
        go->SetActive(true);
        if (T* item = go->GetComponent<T>()) item->OnObjectReset();
        return go;
    }

    // The oldest returned object, or a new one under the pool's parent (its active state is the
    // template's). None when there is nothing to build from.
    engine::GameObject* RetrieveOne() {
        while (!availableList.empty()) {
            int id = availableList.front();
            availableList.pop_front();
            auto it = objectDict.find(id);
            // An object destroyed from outside the pool is forgotten rather than handed out.
            if (it != objectDict.end() && it->second) return it->second.get();
            if (it != objectDict.end()) objectDict.erase(it);
        }
        if (!_Template) {
            engine::Log::Error("ObjectPool on \"" + gameObject()->GetName() + "\" has no template to instantiate");
            return nullptr;
        }
        engine::GameObject* go = engine::Instantiate(_Template, GetParent(), false);
        if (go == nullptr) return nullptr;
        objectDict[go->GetInstanceID()] = go;
        return go;
    }

    // Puts a handed-out object back. A second return before the next hand-out is ignored, so an
    // object is never listed twice.
    void ReturnOne(engine::GameObject* target) {
        if (target == nullptr) return;
        const int id = target->GetInstanceID();
        for (int listed : availableList) {
            if (listed == id) return;
        }
        target->transform()->SetParent(GetParent(), true);
        if (T* item = target->GetComponent<T>()) item->OnObjectRecycle();
        target->SetActive(false);
        availableList.push_back(id);
    }

    // Returns every object of this pool that is active in the hierarchy.
    void ReturnAll() {
        std::vector<engine::GameObject*> active;
        for (auto& [id, ref] : objectDict) {
            if (ref && ref->activeInHierarchy()) active.push_back(ref.get());
        }
        for (engine::GameObject* go : active) ReturnOne(go);
    }

    // Objects parented outside the pool (a sibling parent, another transform) would outlive it.
    void OnDestroy() override {
        for (auto& [id, ref] : objectDict)
            if (ref && !ref->IsDestroyed()) engine::Object::Destroy(ref.get());
        objectDict.clear();
        availableList.clear();
    }

    engine::Transform* GetParent() const {
        if (_Parent) return _Parent.get();
        if (_DefaultParent == PoolObjectDefaultParent::SelfParent) return transform()->parent();
        return transform();
    }

    // Every object this pool created and still exists, in creation order.
    std::vector<engine::GameObject*> AllObjects() const {
        std::vector<engine::GameObject*> out;
        for (const auto& [id, ref] : objectDict) {
            if (ref) out.push_back(ref.get());
        }
        return out;
    }
    int AvailableCount() const { return static_cast<int>(availableList.size()); }

protected:
    std::map<int, engine::Ref<engine::GameObject>> objectDict;  // instance ids rise, so map order is creation order
    std::deque<int> availableList;                              // oldest return first
};

}  // namespace Modules::Patterns
