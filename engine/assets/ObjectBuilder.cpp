/*
 * Turns a JSON object description into a detached GameObject tree. TreeBuilder works depth first:
 * it creates an object with its transform, sets its header, then adds components and children.
 * References met on the way are queued in the ReadContext and resolved by BuildRoot once the whole
 * tree stands. A nested prefab gets its own builder and context, so its references look inside its
 * own tree; the outer entry's settings are then laid over the result. Problems in the content are
 * reported through Fail with the JSON path of the offending value.
 */
#include "engine/assets/ObjectBuilder.h"

#include <set>

#include "engine/assets/Prefab.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

// Deep enough for any real hierarchy; only a prefab that contains itself gets here.
constexpr int kMaxDepth = 64;

// BuildObject refuses keys that are not in this set, so a new object field has to be added here as
// well as read.
const std::set<std::string> kObjectKeys = {"name",       "layer",    "tag",    "active",   "transform",
                                           "components", "children", "prefab", "overrides"};

using Owned = std::unique_ptr<GameObject>;

// Builds one tree. The depth counts prefabs within prefabs, not levels of children. The options
// are held by reference and must outlive the builder.
class TreeBuilder {
public:
    TreeBuilder(const BuildOptions& options, int depth) : options_(options), depth_(depth) {}

    // The root has to be known before references resolve, since their paths start from it. Until
    // the return the tree is owned here, so it is freed if something below throws.
    Owned BuildRoot(const Json& object, ReadContext& ctx, const std::string& path) {
        Owned go = BuildObject(object, ctx, path);
        ctx.root = go.get();
        ResolveRefs(ctx);
        return go;
    }

private:
    // Without a filter every type is wanted.
    bool Wanted(const std::string& typeName) const {
        return !options_.componentFilter || options_.componentFilter(typeName);
    }

    Owned BuildObject(const Json& j, ReadContext& ctx, const std::string& path) {
        if (!j.is_object()) ctx.Fail(path, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!kObjectKeys.count(it.key())) ctx.Fail(path + "/" + it.key(), "unknown field \"" + it.key() + "\"");
        if (j.contains("prefab")) return BuildNested(j, ctx, path);
        // The transform's type is needed now because an object is created together with its
        // transform. The remaining transform fields follow in ReadTransform.
        Owned go = NewDetached(j.contains("transform") ? &j["transform"] : nullptr, ctx, path);
        ReadHeader(go.get(), j, ctx, path);
        if (j.contains("transform")) ReadTransform(go.get(), j["transform"], ctx, path + "/transform");
        BuildBody(go.get(), j, ctx, path);
        return go;
    }

    // A nested prefab instance: its own references resolve inside it; then the entry's header,
    // transform, overrides and extra components and children apply on top.
    Owned BuildNested(const Json& j, ReadContext& outer, const std::string& path) {
        if (!j["prefab"].is_string()) outer.Fail(path + "/prefab", "expected a resource path");
        const std::string ref = j["prefab"].get<std::string>();
        // The top level has depth 0 and each nested prefab adds 1, so 64 levels are allowed and
        // the next one fails. This ends the recursion for a prefab that contains itself, directly
        // or through others.
        if (depth_ >= kMaxDepth)
            outer.Fail(path + "/prefab", "prefabs nest deeper than " + std::to_string(kMaxDepth) + " levels (\"" + ref +
                                             "\" contains itself?)");
        std::shared_ptr<Prefab> prefab = Resources::Load<Prefab>(ref);
        if (!prefab) outer.Fail(path + "/prefab", "no prefab \"" + ref + "\"");
        ReadContext inner;
        // Errors inside the prefab then name the prefab's own file, not the one that uses it.
        inner.file = prefab->file();
        // The component filter carries down, but the asset table and the outside index do not, so
        // a "ref_id" inside a prefab resolves to null. The temporary options live until the end of
        // this statement, which covers the whole nested build.
        Owned go = TreeBuilder(BuildOptions{options_.componentFilter, nullptr, nullptr}, depth_ + 1)
                       .BuildRoot(prefab->json(), inner, "");
        // Keys that the entry leaves out keep the values the prefab gave them.
        ReadHeader(go.get(), j, outer, path);
        if (j.contains("transform")) ReadTransform(go.get(), j["transform"], outer, path + "/transform");
        // "overrides": {"ComponentType": {field: value}} sets fields on the instance's components.
        if (j.contains("overrides")) {
            const Json& ov = j["overrides"];
            if (!ov.is_object()) outer.Fail(path + "/overrides", "expected an object");
            for (auto it = ov.begin(); it != ov.end(); ++it) {
                // A filtered type was never added to the instance, so it is skipped here and not
                // reported as missing.
                if (!Wanted(it.key())) continue;
                const std::string p = path + "/overrides/" + it.key();
                Component* target = nullptr;
                // The loop runs to the end, so with several components of the same type the last
                // one receives the overrides.
                for (auto& c : go->components())
                    if (c->TypeName() == it.key()) target = c.get();
                if (!target) outer.Fail(p, "the prefab has no component " + it.key());
                const ComponentType* type = ComponentRegistry::Find(it.key());
                if (!type || !type->read) outer.Fail(p, "component " + it.key() + " lists no fields");
                // The reader works with the outer context: a reference set by an override resolves
                // in the tree that holds the instance, and errors name the outer file.
                JsonFieldReader r(*it, outer, p);
                type->read(target, r);
                r.CheckUnknown({});
            }
        }
        // The entry's own components and children are added after those of the prefab.
        BuildBody(go.get(), j, outer, path);
        return go;
    }

    // Name, layer, tag and active: the same keys and checks for plain and nested entries.
    static void ReadHeader(GameObject* go, const Json& j, ReadContext& ctx, const std::string& path) {
        if (j.contains("name")) {
            if (!j["name"].is_string()) ctx.Fail(path + "/name", "expected a string");
            go->SetName(j["name"].get<std::string>());
        }
        if (j.contains("layer")) {
            // The type test comes first, so get<int> runs on integers alone.
            if (!j["layer"].is_number_integer() || j["layer"].get<int>() < 0 || j["layer"].get<int>() > 31)
                ctx.Fail(path + "/layer", "expected a layer number 0 to 31");
            go->SetLayer(j["layer"].get<int>());
        }
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) ctx.Fail(path + "/tag", "expected a string");
            go->SetTag(j["tag"].get<std::string>());
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) ctx.Fail(path + "/active", "expected a boolean");
            go->SetActive(j["active"].get<bool>());
        }
    }

    // The object with its transform of the named type ("type" in the transform entry).
    static Owned NewDetached(const Json* transformSpec, ReadContext& ctx, const std::string& path) {
        std::unique_ptr<Transform> tr;
        if (transformSpec && transformSpec->is_object() && transformSpec->contains("type")) {
            const Json& t = (*transformSpec)["type"];
            if (!t.is_string()) ctx.Fail(path + "/transform/type", "expected a string");
            const ComponentType* type = ComponentRegistry::Find(t.get<std::string>());
            if (!type || !type->create)
                ctx.Fail(path + "/transform/type", "unknown transform type \"" + t.get<std::string>() + "\"");
            auto made = type->create();
            // `made` keeps ownership until the type is proven, so a failure here frees the
            // component. After the check the static_cast is certain to be right.
            if (!dynamic_cast<Transform*>(made.get()))
                ctx.Fail(path + "/transform/type", "\"" + t.get<std::string>() + "\" is not a transform");
            tr.reset(static_cast<Transform*>(made.release()));
        }
        // With no type named, tr is empty and CreateDetached is left to provide the transform.
        return Owned(GameObject::CreateDetached("GameObject", std::move(tr)));
    }

    static void ReadTransform(GameObject* go, const Json& t, ReadContext& ctx, const std::string& path) {
        if (!t.is_object()) ctx.Fail(path, "expected an object");
        Transform* tr = go->transform();
        JsonFieldReader extra(t, ctx, path);
        // Starts from the current placement, and the setters below run just for keys that are
        // present. A nested instance with "position" alone therefore keeps its prefab's rotation
        // and scale.
        Vector3 pos = tr->localPosition(), scale = tr->localScale();
        Quaternion rot = tr->localRotation();
        extra("position", pos);
        extra("rotation", rot);
        extra("scale", scale);
        // Placement first: a derived transform's own fields (anchors) may move it again.
        if (t.contains("position")) tr->SetLocalPosition(pos);
        if (t.contains("rotation")) tr->SetLocalRotation(rot);
        if (t.contains("scale")) tr->SetLocalScale(scale);
        // Looked up by the object's runtime type, so a derived transform is read with its own
        // field list. The same reader is used throughout, so the final check knows the placement
        // keys too; "type" is let through because NewDetached has handled it.
        if (const ComponentType* type = ComponentRegistry::Find(std::type_index(typeid(*tr))); type && type->read)
            type->read(tr, extra);
        extra.CheckUnknown({"type"});
    }

    void BuildBody(GameObject* go, const Json& j, ReadContext& ctx, const std::string& path) {
        if (j.contains("components")) {
            const Json& comps = j["components"];
            if (!comps.is_array()) ctx.Fail(path + "/components", "expected an array");
            for (size_t i = 0; i < comps.size(); ++i)
                AddComponent(go, comps[i], ctx, path + "/components/" + std::to_string(i));
        }
        if (j.contains("children")) {
            const Json& kids = j["children"];
            if (!kids.is_array()) ctx.Fail(path + "/children", "expected an array");
            for (size_t i = 0; i < kids.size(); ++i) {
                // A child is complete, with its own descendants, before it joins its parent.
                // Ownership passes at release(); before that, a failure frees the child.
                Owned child = BuildObject(kids[i], ctx, path + "/children/" + std::to_string(i));
                GameObject::AdoptDetached(go, child.release());
            }
        }
    }

    void AddComponent(GameObject* go, const Json& c, ReadContext& ctx, const std::string& p) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            ctx.Fail(p, "a component needs a \"type\"");
        const std::string typeName = c["type"].get<std::string>();
        // Tested before the registry lookup, so a filtered type need not be registered at all.
        if (!Wanted(typeName)) return;
        const ComponentType* type = ComponentRegistry::Find(typeName);
        if (!type) ctx.Fail(p + "/type", "unknown component type \"" + typeName + "\"");
        if (!type->create) ctx.Fail(p + "/type", "component type \"" + typeName + "\" cannot be created from content");
        // The component joins its object before its fields are read; comp does not own it.
        Component* comp = go->AddComponentInstance(type->create());
        JsonFieldReader r(c, ctx, p);
        if (type->read) type->read(comp, r);
        // Keys handled outside the type's own reader, which CheckUnknown would otherwise reject.
        std::set<std::string> ignored = {"type"};
        if (c.contains("enabled")) {
            if (!c["enabled"].is_boolean()) ctx.Fail(p + "/enabled", "expected a boolean");
            // "enabled" is accepted on any component, but has an effect just on a Behaviour.
            if (auto* b = dynamic_cast<Behaviour*>(comp)) b->SetEnabled(c["enabled"].get<bool>());
            ignored.insert("enabled");
        }
        r.CheckUnknown(ignored);
    }

    static GameObject* FindByNamePath(GameObject* root, const std::string& path) {
        // An empty path or "." means the root itself; other paths go through Transform::Find.
        if (path.empty() || path == ".") return root;
        Transform* t = root->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }

    // Follows child positions down from the root: [1, 0] is the first child of the root's second
    // child, and [] is the root. An index out of range gives null, which the caller reports as a
    // dangling reference.
    static GameObject* FindByIndexPath(GameObject* root, const Json& path) {
        GameObject* at = root;
        for (auto& k : path) {
            if (!k.is_number_integer()) return nullptr;
            int i = k.get<int>();
            if (i < 0 || i >= static_cast<int>(at->children().size())) return nullptr;
            at = at->children()[i].get();
        }
        return at;
    }

    // Runs after the tree is complete, so a reference may point forwards, backwards or at its own
    // object. A name path is preferred over an index path, and the id form is the fallback.
    void ResolveRefs(ReadContext& ctx) const {
        for (auto& r : ctx.refs) {
            GameObject* go = nullptr;
            if (r.form.contains("ref")) {
                if (!r.form["ref"].is_string()) ctx.Fail(r.jsonPath + "/ref", "expected a child path");
                go = FindByNamePath(ctx.root, r.form["ref"].get<std::string>());
                if (!go) ctx.Fail(r.jsonPath, "dangling reference \"" + r.form["ref"].get<std::string>() + "\"");
            } else if (r.form.contains("ref_index")) {
                go = FindByIndexPath(ctx.root, r.form["ref_index"]);
                if (!go) ctx.Fail(r.jsonPath, "dangling reference");
            } else {
                // An id names an object outside this tree. Without an index, or when the id is
                // unknown or does not belong to a GameObject, the reference becomes null. That is
                // not an error, unlike a path that leads nowhere inside the tree.
                int id = r.form["ref_id"].get<int>();
                Object* o = nullptr;
                if (options_.outside) {
                    auto it = options_.outside->byId.find(id);
                    if (it != options_.outside->byId.end()) o = it->second;
                }
                go = dynamic_cast<GameObject*>(o);
                if (!go) {
                    r.assign(nullptr);  // the outside target is gone
                    continue;
                }
            }
            // The field that queued the reference decides what it wants from the object, such as
            // one of its components.
            Object* target = r.resolve(go, r.form);
            if (!target) ctx.Fail(r.jsonPath, "the referenced object has no such component");
            r.assign(target);
        }
        ctx.refs.clear();
    }

    const BuildOptions& options_;
    int depth_;
};

}  // namespace

// Records the ids of the object, its components and its descendants. The index holds plain
// pointers and owns nothing, so entries are valid as long as the tree lives.
void LiveObjectIndex::Add(GameObject* tree) {
    byId[tree->GetInstanceID()] = tree;
    for (auto& c : tree->components()) byId[c->GetInstanceID()] = c.get();
    for (auto& ch : tree->children()) Add(ch.get());
}

std::unique_ptr<GameObject> BuildTree(const Json& object, const std::string& file, const std::string& jsonPath,
                                      const BuildOptions& options) {
    ReadContext ctx;
    ctx.file = file;
    // Set before the build starts, as field readers receive this context.
    ctx.assetTable = options.assetTable;
    return TreeBuilder(options, 0).BuildRoot(object, ctx, jsonPath);
}

GameObject* BuildFromJson(const Json& object, const std::string& file, const std::string& jsonPath,
                          const ComponentFilter& filter) {
    // Gives up ownership: the caller must attach or delete the returned tree.
    return BuildTree(object, file, jsonPath, BuildOptions{filter, nullptr, nullptr}).release();
}

}  // namespace engine
