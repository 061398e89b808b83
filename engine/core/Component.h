#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
namespace detail {
class ComponentIndex;
struct ComponentBucket;
}  // namespace detail

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::string& GetName() const override;
    void SetName(const std::string& name) override;
    // The registered type name ("Transform", "EnemyController"); empty for unregistered types.
    const char* TypeName() const;

    ~Component() override;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class detail::ComponentIndex;
    GameObject* gameObject_ = nullptr;
    // The index of live components: the list this one is in, and its place in the scene order
    // as of the walk `seenInWalk_`.
    detail::ComponentBucket* indexBucket_ = nullptr;
    std::uint64_t seenInWalk_ = 0;
    std::uint32_t sceneOrder_ = 0;
};

}  // namespace engine
