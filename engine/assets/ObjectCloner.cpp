// Instantiate of a live object: the tree is written to its JSON form (assets shared by pointer,
// references inside the tree by index path, outside ones by id) and built again from it.
#include <vector>

#include "engine/assets/ObjectBuilder.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

// Index path from root to obj ([] for the root itself); false when obj is outside.
bool IndexPath(const GameObject* root, const GameObject* obj, Json& out) {
    // The walk goes up from obj, so the indices come out leaf first and are reversed on writing.
    // If obj is child 0 of root's child 2, rev is [0, 2] and out becomes [2, 0].
    std::vector<int> rev;
    for (const GameObject* at = obj; at; at = at->parent()) {
        if (at == root) {
            out = Json::array();
            for (auto it = rev.rbegin(); it != rev.rend(); ++it) out.push_back(*it);
            return true;
        }
        const GameObject* p = at->parent();
        if (!p) return false;
        int idx = 0;
        for (auto& c : p->children()) {
            if (c.get() == at) break;
            ++idx;
        }
        rev.push_back(idx);
    }
    return false;
}

// Component and child order is kept, because the index paths and component indices made by RefTo
// hold only in a copy with the same order.
Json ObjectToJson(GameObject* go, WriteContext& ctx) {
    Json j = Json::object();
    j["name"] = go->GetName();
    j["layer"] = go->GetLayer();
    j["tag"] = go->tag();
    j["active"] = go->activeSelf();
    Transform* tr = go->transform();
    Json t = Json::object();
    t["position"] = FieldIO<Vector3>::Write(tr->localPosition(), ctx);
    Quaternion q = tr->localRotation();
    t["rotation"] = FieldIO<Quaternion>::Write(q, ctx);
    t["scale"] = FieldIO<Vector3>::Write(tr->localScale(), ctx);
    // typeid of the dereferenced pointer is the run-time type, so a derived transform keeps its
    // own type name and fields. An unregistered one is written as a plain transform, where an
    // unregistered component below throws.
    if (const ComponentType* type = ComponentRegistry::Find(std::type_index(typeid(*tr)))) {
        if (type->name != "Transform") t["type"] = type->name;
        if (type->write) {
            JsonFieldWriter w(t, ctx);
            type->write(tr, w);
        }
    }
    j["transform"] = t;
    Json comps = Json::array();
    for (auto& c : go->components()) {
        if (c.get() == tr) continue;
        const Component& component = *c;
        const ComponentType* type = ComponentRegistry::Find(std::type_index(typeid(component)));
        // Fails rather than drop the component silently; nothing has been built yet, so there is
        // nothing to undo.
        if (!type)
            throw InvalidOperationException("Cannot clone '" + go->GetName() +
                                            "': one of its component types is not registered.");
        Json cj = Json::object();
        cj["type"] = type->name;
        if (type->write) {
            JsonFieldWriter w(cj, ctx);
            type->write(c.get(), w);
        }
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) cj["enabled"] = b->enabled();
        comps.push_back(cj);
    }
    j["components"] = comps;
    Json kids = Json::array();
    for (auto& ch : go->children()) kids.push_back(ObjectToJson(ch.get(), ctx));
    j["children"] = kids;
    return j;
}

// The returned tree is in no scene and held by no smart pointer, so the caller must place it. wctx
// has to outlive BuildTree, since options points at its asset table.
GameObject* CloneDetached(GameObject* original) {
    WriteContext wctx;
    Json j = ToJson(original, wctx);
    LiveObjectIndex outside;
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& r : s->roots()) outside.Add(r.get());
    BuildOptions options;
    options.outside = &outside;
    options.assetTable = &wctx.assetTable;
    GameObject* go = BuildTree(j, "clone of '" + original->GetName() + "'", "", options).release();
    go->SetName(original->GetName() + "(Clone)");
    return go;
}

}  // namespace

// obj must not be null; FieldIO<Ref<T>>::Write tests the reference first.
Json WriteContext::RefTo(const Object* obj) const {
    const GameObject* go = dynamic_cast<const GameObject*>(obj);
    const Component* comp = dynamic_cast<const Component*>(obj);
    if (comp) go = comp->gameObject();
    Json out = Json::object();
    Json path;
    // root is null in a context that ToJson did not set up, such as FieldLister's, and references
    // then go out by id.
    if (go && root && IndexPath(root, go, path)) {
        out["ref_index"] = path;
    } else {
        out["ref_id"] = go ? go->GetInstanceID() : obj->GetInstanceID();
    }
    // The position in components() tells apart two components of one type on the same object. A
    // Transform needs none, as Ref<Transform> resolves through go->transform().
    if (comp && !dynamic_cast<const Transform*>(comp)) {
        size_t k = 0;
        for (auto& c : go->components()) {
            if (c.get() == comp) break;
            ++k;
        }
        out["component_index"] = k;
    }
    return out;
}

Json ToJson(GameObject* root, WriteContext& ctx) {
    // Must be set before any field is written: without it, references inside the tree would be
    // written by id and the copy would point at the original's objects.
    ctx.root = root;
    return ObjectToJson(root, ctx);
}

GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) throw ArgumentNullException("The object you want to instantiate is null.");
    Vector3 pos = original->transform()->position();
    Quaternion rot = original->transform()->rotation();
    GameObject* go = CloneDetached(original);
    GameObject::PlaceDetached(go, parent ? parent->gameObject() : nullptr,
                              parent ? nullptr : SceneManager::GetActiveScene(), [&](GameObject* g) {
                                  // A clone without a parent takes the original's world pose, as
                                  // its local one was relative to the original's parent. With an
                                  // unrotated, unscaled parent at (5,0,0) and local position
                                  // (1,0,0), the clone lands at (6,0,0). Under a new parent the
                                  // copied local pose is kept unless worldPositionStays is set.
                                  if (worldPositionStays || !parent) g->transform()->SetPositionAndRotation(pos, rot);
                              });
    return go;
}

GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    if (!original) throw ArgumentNullException("The object you want to instantiate is null.");
    GameObject* go = CloneDetached(original);
    GameObject::PlaceDetached(go, parent ? parent->gameObject() : nullptr,
                              parent ? nullptr : SceneManager::GetActiveScene(),
                              [&](GameObject* g) { g->transform()->SetPositionAndRotation(position, rotation); });
    return go;
}

}  // namespace engine
