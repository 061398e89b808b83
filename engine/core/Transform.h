#pragma once
// Placement in the hierarchy: local position, rotation and scale relative to the parent, with
// the world placement derived and cached.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineContext.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Transform;

namespace detail {
// Watched transforms that moved, in the engine context. It outlives Reset as the watchers
// (colliders in the physics world) do: a watched object that outlives a session stays queued.
struct WatchQueue {
    static constexpr Lifetime lifetime = Lifetime::Process;
    std::vector<Transform*> changed;
    std::vector<Transform*> drainBuffer;
    bool draining = false;
};
}  // namespace detail

class Transform : public Component {
public:
    Vector3 position() const;
    void SetPosition(const Vector3& world);
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& local);

    Quaternion rotation() const;
    void SetRotation(const Quaternion& world);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& local);

    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& euler) { SetRotation(Quaternion::Euler(euler)); }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& euler) { SetLocalRotation(Quaternion::Euler(euler)); }

    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale);
    Vector3 lossyScale() const;

    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(const Vector3& direction);

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 InverseTransformVector(const Vector3& v) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;

    // Moves along the given offset in this transform's own axes (self space).
    void Translate(const Vector3& offset);
    void TranslateWorld(const Vector3& offset);
    // Rotates by Euler degrees in self space.
    void Rotate(const Vector3& eulers);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up());

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Child path by names, "Body/Head"; nullptr when absent.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform* other) const;

    // Rises whenever the world placement of this transform changes.
    std::uint64_t changeStamp() const { return changeStamp_; }
    // Rises whenever any transform's world placement changes (physics skips its refresh
    // while nothing moved).
    static std::uint64_t worldChangeCount() { return worldChangeCount_; }
    // Rises whenever any object changes parent or sibling order, is destroyed, or gains or loses
    // a component, so caches of who is above whom (and what each carries) know to refresh.
    static std::uint64_t hierarchyChangeCount() { return hierarchyChangeCount_; }
    static void NoteHierarchyChange() { ++hierarchyChangeCount_; }
    // Queues a watched transform without moving it (its object's layer changed).
    void NotifyWatchers() {
        if (!watchers_.empty() && !queued_) {
            queued_ = true;
            Queue().changed.push_back(this);
        }
    }

    // A watched transform (one that carries colliders) is queued once whenever its world placement
    // changes, so a watcher refreshes only what moved. The watchers are the components that
    // asked, so the refresh goes straight to them instead of searching the object.
    void Watch(Component* by) { watchers_.push_back(by); }
    void Unwatch(Component* by) {
        if (auto it = std::find(watchers_.begin(), watchers_.end(), by); it != watchers_.end()) watchers_.erase(it);
    }
    const std::vector<Component*>& watchers() const { return watchers_; }
    static bool AnyWatchedChanged() { return !Queue().changed.empty(); }
    // Hands every queued transform to the visitor once and empties the queue.
    template <class F>
    static void DrainWatchedChanges(F&& visit) {
        // The queue and the batch trade buffers, so a steady frame drains without allocating;
        // a drain from inside a visit takes a buffer of its own.
        detail::WatchQueue& q = Queue();
        std::vector<Transform*> nested;
        std::vector<Transform*>& batch = q.draining ? nested : q.drainBuffer;
        const bool outer = !q.draining;
        q.draining = true;
        batch.swap(q.changed);
        for (Transform* t : batch) {
            t->queued_ = false;
            visit(t);
        }
        batch.clear();
        if (outer) Queue().draining = false;
    }
    ~Transform() override;

    // Called by the hierarchy when an ancestor moves.
    void MarkWorldDirty();

private:
    void RecomputeWorld() const;

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_ = Quaternion::identity();
    Vector3 localScale_{1, 1, 1};
    mutable Matrix4x4 world_ = Matrix4x4::identity();
    mutable Quaternion worldRotation_ = Quaternion::identity();
    mutable bool worldDirty_ = true;
    // Every descendant has been marked dirty since any of them last recomputed its world.
    mutable bool descendantsDirty_ = false;
    std::uint64_t changeStamp_ = 1;
    static inline std::uint64_t worldChangeCount_ = 0;
    static inline std::uint64_t hierarchyChangeCount_ = 0;
    static detail::WatchQueue& Queue() { return Context().Get<detail::WatchQueue>(); }
    std::vector<Component*> watchers_;
    bool queued_ = false;
};

}  // namespace engine
