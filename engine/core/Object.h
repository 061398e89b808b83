#pragma once
// Base of everything in a scene: a unique instance id, a name, and a liveness handle that weak
// references (Ref<T>) read, so a check for "none" is always safe after destruction.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Object;

namespace detail {
struct Handle {
    Object* target = nullptr;
};
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return instanceId_; }
    virtual const std::string& GetName() const { return name_; }
    virtual void SetName(const std::string& name) { name_ = name; }
    // True once Destroy has been called; the object is skipped by the frame loop from then on
    // and freed at the end of the frame (or when its delay has passed).
    bool IsDestroyed() const { return destroyRequested_; }
    // Rises whenever Destroy marks objects, so a cache of live objects knows to look again
    // before the marked ones are freed.
    static std::uint64_t destroyRequestCount() { return destroyRequestCount_; }

    static void Destroy(Object* obj, float delay = 0.0f);
    // Frees at once, with OnDisable/OnDestroy; only for tools and tear-down.
    static void DestroyImmediate(Object* obj);

    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    // The same into the caller's buffer (cleared first), which a per-frame caller keeps.
    template <class T>
    static void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false);

    const std::shared_ptr<detail::Handle>& handle() const { return handle_; }

protected:
    std::string name_;

private:
    friend class Engine;
    friend struct EngineAccess;
    int instanceId_;
    bool destroyRequested_ = false;
    static inline std::uint64_t destroyRequestCount_ = 0;
    std::shared_ptr<detail::Handle> handle_;
};

}  // namespace engine
