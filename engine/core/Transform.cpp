/*
 * Keeps a transform's local position, rotation and scale, and derives its world matrix and
 * rotation from them on demand. Setters convert world input through the parent, store local values
 * and call MarkWorldDirty; the next read runs RecomputeWorld, which also refreshes the dirty
 * ancestors it needs. The tree itself lives in the GameObjects, so reparenting and sibling moves
 * shift owning pointers between their lists and announce it with NoteHierarchyChange.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = gameObject()->parent_;
    return p ? p->transform() : nullptr;
}

Transform* Transform::root() const {
    const GameObject* go = gameObject();
    while (go->parent_) go = go->parent_;
    return go->transform();
}

// Asking the parent for its matrix recurses upward until a clean ancestor or the root, so one read
// of a leaf also refreshes the dirty transforms above it. Siblings stay dirty until they are read
// themselves.
void Transform::RecomputeWorld() const {
    // This one is clean from now on: its ancestors no longer have only dirty descendants. An
    // ancestor with the mark has it on every transform between (they were marked together).
    for (Transform* a = parent(); a && a->descendantsDirty_; a = a->parent()) a->descendantsDirty_ = false;
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (Transform* p = parent()) {
        world_ = p->localToWorldMatrix() * local;
        // Rotation is carried beside the matrix, so reading it never means separating it from the
        // scale.
        worldRotation_ = p->rotation() * localRotation_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (worldDirty_) RecomputeWorld();
    return world_;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

Transform::~Transform() {
    // The queue holds raw pointers, so a queued transform must leave it before it is freed.
    if (queued_) std::erase(Queue().changed, this);
}

// The queue entry and the counters come before the early return, so a repeated change to this
// transform still raises its stamp. queued_ keeps it from entering the queue twice.
void Transform::MarkWorldDirty() {
    if (!watchers_.empty() && !queued_) {
        queued_ = true;
        Queue().changed.push_back(this);
    }
    worldDirty_ = true;
    ++changeStamp_;
    ++worldChangeCount_;
    // Descendants marked since the last time any of them recomputed are dirty still, so a
    // crowd member moved and turned several times a frame visits its body parts once.
    if (descendantsDirty_) return;
    for (auto& child : gameObject()->children_) child->transform()->MarkWorldDirty();
    descendantsDirty_ = true;
}

Vector3 Transform::position() const {
    const Matrix4x4& m = localToWorldMatrix();
    // The translation is held in elements 12 to 14 of the matrix.
    return Vector3(m.m[12], m.m[13], m.m[14]);
}

void Transform::SetPosition(const Vector3& world) {
    Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

void Transform::SetLocalPosition(const Vector3& local) {
    localPosition_ = local;
    MarkWorldDirty();
}

Quaternion Transform::rotation() const {
    if (worldDirty_) RecomputeWorld();
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
    Transform* p = parent();
    // World rotation is parent * local, so the local part is the parent's inverse times the world
    // value.
    SetLocalRotation(p ? Quaternion::Inverse(p->rotation()) * world : world);
}

void Transform::SetLocalRotation(const Quaternion& local) {
    // Normalizing on each store keeps rounding errors from building up when Rotate multiplies onto
    // the old value many times.
    localRotation_ = Quaternion::Normalize(local);
    MarkWorldDirty();
}

void Transform::SetLocalScale(const Vector3& scale) {
    localScale_ = scale;
    MarkWorldDirty();
}

// Multiplies the scales axis by axis up the chain and ignores rotation: a local 2 under a parent
// of 3 gives 6. Under rotated, unevenly scaled parents it is therefore only an approximation.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent()) s = Vector3::Scale(s, p->localScale_);
    return s;
}

// Stores both values before marking, so the subtree is invalidated once instead of twice.
void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    Transform* p = parent();
    localPosition_ = p ? p->InverseTransformPoint(position) : position;
    localRotation_ = Quaternion::Normalize(p ? Quaternion::Inverse(p->rotation()) * rotation : rotation);
    MarkWorldDirty();
}

void Transform::SetForward(const Vector3& direction) {
    SetRotation(Quaternion::LookRotation(direction, Vector3::up()));
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
// Uses the rotation alone, so scale does not change the length, unlike TransformVector.
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return localToWorldMatrix().inverse().MultiplyPoint3x4(p);
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return localToWorldMatrix().inverse().MultiplyVector(v);
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }

// The offset follows the object's own axes but is measured in world units, since
// TransformDirection leaves out scale.
void Transform::Translate(const Vector3& offset) { SetPosition(position() + TransformDirection(offset)); }
void Transform::TranslateWorld(const Vector3& offset) { SetPosition(position() + offset); }

// Multiplying on the right turns about the object's own axes; on the left it would turn about the
// parent's.
void Transform::Rotate(const Vector3& eulers) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulers)); }

// Swings the offset from the point by q and turns the object by the same q, so it keeps the same
// side towards the point.
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    Vector3 pos = point + q * (position() - point);
    SetPositionAndRotation(pos, q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 dir = worldPosition - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform& target, const Vector3& worldUp) { LookAt(target.position(), worldUp); }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = gameObject();
    GameObject* target = newParent ? newParent->gameObject() : nullptr;
    if (target == go->parent_ && !(target == nullptr && go->detached_)) return;
    // Walks up from the new parent before anything is changed, so a throw leaves the tree as it
    // was. The first step catches parenting to itself.
    for (GameObject* a = target; a; a = a->parent_)
        if (a == go) throw InvalidOperationException("A transform cannot be parented to itself or its children.");

    // The world pose must be read while the old parent is still linked, because it is derived
    // through that chain.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    // Take ownership out of the old place.
    std::unique_ptr<GameObject> owned;
    if (go->parent_) {
        auto& siblings = go->parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == go; });
        // Moved out first, as erasing a slot that still owned the object would free it and its
        // subtree.
        owned = std::move(*it);
        siblings.erase(it);
    } else if (go->scene_) {
        owned = go->scene_->TakeRoot(go);
    } else {
        return;  // detached objects are placed by their builder
    }

    // A child finds its scene through its root, so this must come before parent_ changes. A child
    // made a root then stays in the scene it was in.
    Scene* scene = go->scene();
    NoteHierarchyChange();
    go->parent_ = target;
    if (target) {
        go->scene_ = nullptr;
        target->children_.push_back(std::move(owned));
    } else {
        Scene* dest = scene ? scene : SceneManager::GetActiveScene();
        dest->AddRoot(std::move(owned));
    }

    if (worldPositionStays) {
        Transform* p = parent();
        localPosition_ = p ? p->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = Quaternion::Normalize(p ? Quaternion::Inverse(p->rotation()) * worldRot : worldRot);
        if (p) {
            Vector3 ps = p->lossyScale();
            // Divides out the new parent's scale: a world scale of 6 under a parent of 3 becomes a
            // local 2. On an axis where the parent's scale is 0 the world value is kept, avoiding
            // a division by zero.
            auto safe = [](float num, float den) { return den != 0 ? num / den : num; };
            localScale_ = Vector3(safe(worldScale.x, ps.x), safe(worldScale.y, ps.y), safe(worldScale.z, ps.z));
        } else {
            localScale_ = worldScale;
        }
    }
    MarkWorldDirty();
    // The new parent may differ in activity, so the subtree's active state is worked out again
    // once the object is in place.
    go->RefreshActivation();
}

int Transform::childCount() const { return static_cast<int>(gameObject()->children_.size()); }

Transform* Transform::GetChild(int index) const {
    auto& c = gameObject()->children_;
    if (index < 0 || index >= static_cast<int>(c.size()))
        throw ArgumentOutOfRangeException("Transform child out of bounds");
    return c[index]->transform();
}

// The list that owns this object: its parent's children, or its scene's roots. Null when it has
// neither, which the callers treat as nothing to reorder.
static std::vector<std::unique_ptr<GameObject>>* SiblingList(GameObject* go) {
    if (go->parent()) return const_cast<std::vector<std::unique_ptr<GameObject>>*>(&go->parent()->children());
    if (Scene* s = go->scene()) return const_cast<std::vector<std::unique_ptr<GameObject>>*>(&s->roots());
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    auto* list = SiblingList(gameObject());
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == gameObject()) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto* list = SiblingList(gameObject());
    if (!list) return;
    int from = GetSiblingIndex();
    // Out-of-range indices are clamped, so a negative one means first and a large one means last.
    int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (from == to) return;
    NoteHierarchyChange();
    auto owned = std::move((*list)[from]);
    list->erase(list->begin() + from);
    // The index counts positions after the removal: moving A from 0 to 2 in A B C D leaves B C D,
    // and inserting at 2 gives B C A D.
    list->insert(list->begin() + to, std::move(owned));
}

void Transform::SetAsLastSibling() {
    auto* list = SiblingList(gameObject());
    if (list) SetSiblingIndex(static_cast<int>(list->size()) - 1);
}

// Walks down one name per part, taking the first child that matches and not going back to try a
// later one of the same name. Empty parts are skipped, so "A//B" equals "A/B" and an empty path
// returns this transform. Inactive children match too.
Transform* Transform::Find(const std::string& path) const {
    const GameObject* at = gameObject();
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) {
            const GameObject* next = nullptr;
            for (auto& c : at->children_)
                if (c->GetName() == part) {
                    next = c.get();
                    break;
                }
            if (!next) return nullptr;
            at = next;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return at->transform();
}

// A transform counts as a child of itself, and a null argument gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == other) return true;
    return false;
}

}  // namespace engine
