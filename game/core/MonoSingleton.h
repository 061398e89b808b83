#pragma once
// Scene-component singleton base. Instance finds the component in the loaded scenes, or makes
// an object named after the type that carries a new one and survives scene loads.
#include <string>
#include <typeinfo>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace Modules::Patterns {

namespace detail {
// "Runtime::SlowMotion" -> "SlowMotion": the registered component name, else the C++ name.
std::string SimpleTypeName(const std::type_info& type);
}  // namespace detail

template <class T>
class MonoSingleton : public engine::MonoBehaviour {
public:
    static T* Instance() {
        if (!instance) {
            std::vector<T*> found = engine::Object::FindObjectsOfType<T>();
            instance = found.empty() ? nullptr : found.front();
            if (found.size() > 1) {
                engine::Log::Error("More than one MonoSingleton occurred.");
                return instance.get();
            }
            if (!instance) {
                const std::string name = detail::SimpleTypeName(typeid(T));
                engine::GameObject* go = engine::GameObject::Find(name);
                if (go == nullptr) go = engine::GameObject::Create(name);
                instance = go->AddComponent<T>();
                // Only a root can move to the persistent scene; a found child takes its root along.
                engine::DontDestroyOnLoad(go->transform()->root()->gameObject());
            }
        }
        return instance.get();
    }

protected:
    MonoSingleton() = default;

private:
    static inline engine::Ref<T> instance;
};

}  // namespace Modules::Patterns
