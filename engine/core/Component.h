/*
 * Base for what is attached to a GameObject: it holds a back pointer to that object and offers
 * typed lookups for sibling, child and parent components.
 */
#pragma once
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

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

protected:
    Component() = default;

private:
    friend class GameObject;
    // Not owned. Only Component itself and its friend GameObject can set it; null until then.
    GameObject* gameObject_ = nullptr;
};

}  // namespace engine
