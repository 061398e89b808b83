#include "engine/assets/Prefab.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"

namespace engine {

// ---- registry ------------------------------------------------------------------------------

namespace {
struct Registry {
    std::map<std::string, ComponentType> byName;
    std::unordered_map<std::type_index, std::string> byType;
};
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

void ComponentRegistry::Add(ComponentType t) {
    R().byType.insert_or_assign(t.type, t.name);
    R().byName.insert_or_assign(t.name, std::move(t));
}

const ComponentType* ComponentRegistry::Find(const std::string& name) {
    auto it = R().byName.find(name);
    return it == R().byName.end() ? nullptr : &it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    auto it = R().byType.find(type);
    return it == R().byType.end() ? nullptr : Find(it->second);
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [n, t] : R().byName) out.push_back(n);
    return out;
}

const char* Component::TypeName() const {
    const ComponentType* t = ComponentRegistry::Find(std::type_index(typeid(*this)));
    return t ? t->name.c_str() : "";
}

std::string detail::SimpleTypeName(const char* qualified) {
    std::string s(qualified);
    auto pos = s.rfind("::");
    return pos == std::string::npos ? s : s.substr(pos + 2);
}

ENGINE_REGISTER_COMPONENT(engine::Transform)

// ---- math field types ----------------------------------------------------------------------

std::vector<float> detail::ReadFloats(const Json& j, ReadContext& ctx, const std::string& path, size_t n,
                                      const char* const* names) {
    std::vector<float> out(n, 0.0f);
    if (j.is_array()) {
        if (j.size() != n) ctx.Fail(path, "expected an array of " + std::to_string(n) + " numbers");
        for (size_t i = 0; i < n; ++i) {
            if (!j[i].is_number()) ctx.Fail(path + "/" + std::to_string(i), "expected a number");
            out[i] = j[i].get<float>();
        }
        return out;
    }
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            size_t k = n;
            for (size_t i = 0; i < n; ++i)
                if (it.key() == names[i]) k = i;
            if (k == n) ctx.Fail(path + "/" + it.key(), "unknown field \"" + it.key() + "\"");
            if (!it->is_number()) ctx.Fail(path + "/" + it.key(), "expected a number");
            out[k] = it->get<float>();
        }
        return out;
    }
    WrongType(j, ctx, path, "an array of numbers");
}

static const char* const kXYZW[] = {"x", "y", "z", "w"};
static const char* const kRGBA[] = {"r", "g", "b", "a"};
static const char* const kRect[] = {"x", "y", "width", "height"};

void FieldIO<Vector2>::Read(Vector2& v, const Json& j, ReadContext& ctx, const std::string& path) {
    auto f = detail::ReadFloats(j, ctx, path, 2, kXYZW);
    v = Vector2(f[0], f[1]);
}
void FieldIO<Vector3>::Read(Vector3& v, const Json& j, ReadContext& ctx, const std::string& path) {
    auto f = detail::ReadFloats(j, ctx, path, 3, kXYZW);
    v = Vector3(f[0], f[1], f[2]);
}
void FieldIO<Vector4>::Read(Vector4& v, const Json& j, ReadContext& ctx, const std::string& path) {
    auto f = detail::ReadFloats(j, ctx, path, 4, kXYZW);
    v = Vector4(f[0], f[1], f[2], f[3]);
}
void FieldIO<Quaternion>::Read(Quaternion& v, const Json& j, ReadContext& ctx, const std::string& path) {
    if (j.is_array() && j.size() == 4) {
        auto f = detail::ReadFloats(j, ctx, path, 4, kXYZW);
        v = Quaternion(f[0], f[1], f[2], f[3]);
        return;
    }
    if (j.is_object() && j.contains("w")) {
        auto f = detail::ReadFloats(j, ctx, path, 4, kXYZW);
        v = Quaternion(f[0], f[1], f[2], f[3]);
        return;
    }
    auto f = detail::ReadFloats(j, ctx, path, 3, kXYZW);
    v = Quaternion::Euler(f[0], f[1], f[2]);
}
void FieldIO<Color>::Read(Color& v, const Json& j, ReadContext& ctx, const std::string& path) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        if (s.size() == 6) s += "FF";
        if (s.size() != 8 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            ctx.Fail(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        unsigned long x = std::stoul(s, nullptr, 16);
        v = Color(((x >> 24) & 255) / 255.0f, ((x >> 16) & 255) / 255.0f, ((x >> 8) & 255) / 255.0f, (x & 255) / 255.0f);
        return;
    }
    if (j.is_array() && j.size() == 3) {
        auto f = detail::ReadFloats(j, ctx, path, 3, kRGBA);
        v = Color(f[0], f[1], f[2], 1.0f);
        return;
    }
    auto f = detail::ReadFloats(j, ctx, path, 4, kRGBA);
    v = Color(f[0], f[1], f[2], f[3]);
}
void FieldIO<Rect>::Read(Rect& v, const Json& j, ReadContext& ctx, const std::string& path) {
    auto f = detail::ReadFloats(j, ctx, path, 4, kRect);
    v = Rect(f[0], f[1], f[2], f[3]);
}

// ---- prefab assets -------------------------------------------------------------------------

std::shared_ptr<Prefab> Prefab::FromText(const std::string& path, const std::string& file, const std::string& text) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw ContentException(file, "", std::string("malformed JSON: ") + e.what());
    }
    if (!root.is_object()) throw ContentException(file, "", "a prefab is a JSON object");
    return std::make_shared<Prefab>(path, file, std::move(root));
}

std::string Prefab::name() const {
    if (root_.contains("name") && root_["name"].is_string()) return root_["name"].get<std::string>();
    return std::filesystem::path(path_).filename().string();
}

namespace {

std::string ReadWhole(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const bool prefabLoader = [] {
    Resources::RegisterLoader<Prefab>([](const std::string& path) -> std::shared_ptr<Prefab> {
        auto file = Resources::FindFile(path, {".prefab.json", ".json"});
        if (!file) return nullptr;
        return Prefab::FromText(path, *file, ReadWhole(*file));
    });
    return true;
}();

// Index path from root to obj ([] for the root itself); false when obj is outside.
bool IndexPath(const GameObject* root, const GameObject* obj, Json& out) {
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

struct ObjectIndex {
    std::unordered_map<int, Object*> byId;
};

void IndexLive(GameObject* go, ObjectIndex& idx) {
    idx.byId[go->GetInstanceID()] = go;
    for (auto& c : go->components()) idx.byId[c->GetInstanceID()] = c.get();
    for (auto& ch : go->children()) IndexLive(ch.get(), idx);
}

}  // namespace

Json WriteContext::RefTo(const Object* obj) const {
    const GameObject* go = dynamic_cast<const GameObject*>(obj);
    const Component* comp = dynamic_cast<const Component*>(obj);
    if (comp) go = comp->gameObject();
    Json out = Json::object();
    Json path;
    if (go && root && IndexPath(root, go, path)) {
        out["ref_index"] = path;
    } else {
        out["ref_id"] = go ? go->GetInstanceID() : obj->GetInstanceID();
    }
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

// ---- building ------------------------------------------------------------------------------

namespace {

const std::set<std::string> kObjectKeys = {"name", "layer", "tag", "active", "transform", "components", "children", "prefab", "overrides"};

void ReadTransform(GameObject* go, const Json& t, ReadContext& ctx, const std::string& path) {
    if (!t.is_object()) ctx.Fail(path, "expected an object");
    Transform* tr = go->transform();
    JsonFieldReader extra(t, ctx, path);
    Vector3 pos = tr->localPosition(), scale = tr->localScale();
    Quaternion rot = tr->localRotation();
    extra("position", pos);
    extra("rotation", rot);
    extra("scale", scale);
    // Placement first: a derived transform's own fields (anchors) may move it again.
    if (t.contains("position")) tr->SetLocalPosition(pos);
    if (t.contains("rotation")) tr->SetLocalRotation(rot);
    if (t.contains("scale")) tr->SetLocalScale(scale);
    if (const ComponentType* type = ComponentRegistry::Find(std::type_index(typeid(*tr))); type && type->read)
        type->read(tr, extra);
    extra.CheckUnknown({"type"});
}

GameObject* NewDetached(const std::string& name, const Json* transformSpec, ReadContext& ctx, const std::string& path);

void Build(GameObject* go, const Json& j, ReadContext& ctx, const std::string& path);
void ReadObjectHeader(GameObject* go, const Json& j, ReadContext& ctx, const std::string& path);

// A nested prefab instance: its own references resolve inside it; then the entry's overrides apply.
GameObject* BuildNested(const Json& j, ReadContext& outer, const std::string& path) {
    if (!j["prefab"].is_string()) outer.Fail(path + "/prefab", "expected a resource path");
    std::string ref = j["prefab"].get<std::string>();
    std::shared_ptr<Prefab> prefab = Resources::Load<Prefab>(ref);
    if (!prefab) outer.Fail(path + "/prefab", "no prefab \"" + ref + "\"");
    GameObject* go = BuildFromJson(prefab->json(), prefab->file(), "");
    try {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!kObjectKeys.count(it.key())) outer.Fail(path + "/" + it.key(), "unknown field \"" + it.key() + "\"");
        if (j.contains("name")) {
            if (!j["name"].is_string()) outer.Fail(path + "/name", "expected a string");
            go->SetName(j["name"].get<std::string>());
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) outer.Fail(path + "/active", "expected a boolean");
            go->SetActive(j["active"].get<bool>());
        }
        if (j.contains("layer")) {
            if (!j["layer"].is_number_integer()) outer.Fail(path + "/layer", "expected an integer");
            go->SetLayer(j["layer"].get<int>());
        }
        if (j.contains("transform")) ReadTransform(go, j["transform"], outer, path + "/transform");
        // "overrides": {"ComponentType": {field: value}} sets fields on the instance's components.
        if (j.contains("overrides")) {
            const Json& ov = j["overrides"];
            if (!ov.is_object()) outer.Fail(path + "/overrides", "expected an object");
            for (auto it = ov.begin(); it != ov.end(); ++it) {
                std::string p = path + "/overrides/" + it.key();
                Component* target = nullptr;
                for (auto& c : go->components())
                    if (c->TypeName() == it.key()) target = c.get();
                if (!target) outer.Fail(p, "the prefab has no component " + it.key());
                const ComponentType* type = ComponentRegistry::Find(it.key());
                if (!type || !type->read) outer.Fail(p, "component " + it.key() + " lists no fields");
                JsonFieldReader r(*it, outer, p);
                type->read(target, r);
                r.CheckUnknown({});
            }
        }
        if (j.contains("children") || j.contains("components"))
            Build(go, Json{{"children", j.value("children", Json::array())}, {"components", j.value("components", Json::array())}},
                  outer, path);
    } catch (...) {
        delete go;
        throw;
    }
    return go;
}

void Build(GameObject* go, const Json& j, ReadContext& ctx, const std::string& path) {
    if (j.contains("components")) {
        const Json& comps = j["components"];
        if (!comps.is_array()) ctx.Fail(path + "/components", "expected an array");
        for (size_t i = 0; i < comps.size(); ++i) {
            std::string p = path + "/components/" + std::to_string(i);
            const Json& c = comps[i];
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                ctx.Fail(p, "a component needs a \"type\"");
            std::string typeName = c["type"].get<std::string>();
            const ComponentType* type = ComponentRegistry::Find(typeName);
            if (!type) ctx.Fail(p + "/type", "unknown component type \"" + typeName + "\"");
            if (!type->create) ctx.Fail(p + "/type", "component type \"" + typeName + "\" cannot be created from content");
            Component* comp = go->AddComponentInstance(type->create());
            JsonFieldReader r(c, ctx, p);
            if (type->read) type->read(comp, r);
            std::set<std::string> ignored = {"type"};
            if (c.contains("enabled")) {
                if (!c["enabled"].is_boolean()) ctx.Fail(p + "/enabled", "expected a boolean");
                if (auto* b = dynamic_cast<Behaviour*>(comp)) b->SetEnabled(c["enabled"].get<bool>());
                ignored.insert("enabled");
            }
            r.CheckUnknown(ignored);
        }
    }
    if (j.contains("children")) {
        const Json& kids = j["children"];
        if (!kids.is_array()) ctx.Fail(path + "/children", "expected an array");
        for (size_t i = 0; i < kids.size(); ++i) {
            std::string p = path + "/children/" + std::to_string(i);
            const Json& k = kids[i];
            if (!k.is_object()) ctx.Fail(p, "expected an object");
            GameObject* child = nullptr;
            if (k.contains("prefab")) {
                child = BuildNested(k, ctx, p);
            } else {
                child = NewDetached(k.value("name", std::string("GameObject")), k.contains("transform") ? &k["transform"] : nullptr, ctx, p);
                try {
                    for (auto it = k.begin(); it != k.end(); ++it)
                        if (!kObjectKeys.count(it.key())) ctx.Fail(p + "/" + it.key(), "unknown field \"" + it.key() + "\"");
                    ReadObjectHeader(child, k, ctx, p);
                    Build(child, k, ctx, p);
                } catch (...) {
                    delete child;
                    throw;
                }
            }
            // Adopt the detached child.
            GameObject::AdoptDetached(go, child);
        }
    }
}

GameObject* NewDetached(const std::string& name, const Json* transformSpec, ReadContext& ctx, const std::string& path) {
    std::unique_ptr<Transform> tr;
    if (transformSpec && transformSpec->is_object() && transformSpec->contains("type")) {
        const Json& t = (*transformSpec)["type"];
        if (!t.is_string()) ctx.Fail(path + "/transform/type", "expected a string");
        const ComponentType* type = ComponentRegistry::Find(t.get<std::string>());
        if (!type || !type->create) ctx.Fail(path + "/transform/type", "unknown transform type \"" + t.get<std::string>() + "\"");
        auto made = type->create();
        if (!dynamic_cast<Transform*>(made.get())) ctx.Fail(path + "/transform/type", "\"" + t.get<std::string>() + "\" is not a transform");
        tr.reset(static_cast<Transform*>(made.release()));
    }
    GameObject* go = GameObject::CreateDetached(name, std::move(tr));
    try {
        if (transformSpec) ReadTransform(go, *transformSpec, ctx, path + "/transform");
    } catch (...) {
        delete go;
        throw;
    }
    return go;
}

void ReadObjectHeader(GameObject* go, const Json& j, ReadContext& ctx, const std::string& path) {
    if (j.contains("name") && !j["name"].is_string()) ctx.Fail(path + "/name", "expected a string");
    if (j.contains("layer")) {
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

GameObject* FindByNamePath(GameObject* root, const std::string& path) {
    if (path.empty() || path == ".") return root;
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

GameObject* FindByIndexPath(GameObject* root, const Json& path) {
    GameObject* at = root;
    for (auto& k : path) {
        if (!k.is_number_integer()) return nullptr;
        int i = k.get<int>();
        if (i < 0 || i >= static_cast<int>(at->children().size())) return nullptr;
        at = at->children()[i].get();
    }
    return at;
}

void ResolveRefs(ReadContext& ctx, const ObjectIndex* outside) {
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
            int id = r.form["ref_id"].get<int>();
            Object* o = nullptr;
            if (outside) {
                auto it = outside->byId.find(id);
                if (it != outside->byId.end()) o = it->second;
            }
            go = dynamic_cast<GameObject*>(o);
            if (!go) {
                r.assign(nullptr);  // the outside target is gone
                continue;
            }
        }
        Object* target = r.resolve(go, r.form);
        if (!target) ctx.Fail(r.jsonPath, "the referenced object has no such component");
        r.assign(target);
    }
    ctx.refs.clear();
}

GameObject* BuildRoot(const Json& object, ReadContext& ctx, const std::string& jsonPath, const ObjectIndex* outside) {
    if (!object.is_object()) ctx.Fail(jsonPath, "expected an object");
    if (object.contains("prefab")) {
        GameObject* go = BuildNested(object, ctx, jsonPath);
        ctx.root = go;
        try {
            ResolveRefs(ctx, outside);
        } catch (...) {
            delete go;
            throw;
        }
        return go;
    }
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!kObjectKeys.count(it.key())) ctx.Fail(jsonPath + "/" + it.key(), "unknown field \"" + it.key() + "\"");
    GameObject* go = NewDetached(object.value("name", std::string("GameObject")),
                                 object.contains("transform") ? &object["transform"] : nullptr, ctx, jsonPath);
    ctx.root = go;
    try {
        ReadObjectHeader(go, object, ctx, jsonPath);
        Build(go, object, ctx, jsonPath);
        ResolveRefs(ctx, outside);
    } catch (...) {
        delete go;
        throw;
    }
    return go;
}

}  // namespace

GameObject* BuildFromJson(const Json& object, const std::string& file, const std::string& jsonPath) {
    ReadContext ctx;
    ctx.file = file;
    return BuildRoot(object, ctx, jsonPath, nullptr);
}

void PlaceBuilt(GameObject* built, Transform* parent, Scene* scene) {
    GameObject::PlaceDetached(built, parent ? parent->gameObject() : nullptr,
                              parent ? nullptr : (scene ? scene : SceneManager::GetActiveScene()));
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent, bool worldPositionStays) {
    GameObject* go = BuildFromJson(prefab.json(), prefab.file(), "");
    Vector3 pos = go->transform()->localPosition();
    Quaternion rot = go->transform()->localRotation();
    PlaceBuilt(go, parent, nullptr);
    if (worldPositionStays && parent) go->transform()->SetPositionAndRotation(pos, rot);
    return go;
}

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    GameObject* go = BuildFromJson(prefab.json(), prefab.file(), "");
    // Placement first, so the object wakes where it belongs.
    GameObject::PlaceDetached(go, parent ? parent->gameObject() : nullptr, parent ? nullptr : SceneManager::GetActiveScene(),
                              [&](GameObject* g) { g->transform()->SetPositionAndRotation(position, rotation); });
    return go;
}

namespace {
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
        const ComponentType* type = ComponentRegistry::Find(std::type_index(typeid(*c)));
        if (!type)
            throw InvalidOperationException("Cannot clone '" + go->GetName() + "': one of its component types is not registered.");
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
}  // namespace

Json ToJson(GameObject* root, WriteContext& ctx) {
    ctx.root = root;
    return ObjectToJson(root, ctx);
}

static GameObject* CloneDetached(GameObject* original) {
    WriteContext wctx;
    Json j = ToJson(original, wctx);
    ObjectIndex outside;
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& r : s->roots()) IndexLive(r.get(), outside);
    ReadContext rctx;
    rctx.file = "clone of '" + original->GetName() + "'";
    rctx.assetTable = &wctx.assetTable;
    GameObject* go = BuildRoot(j, rctx, "", &outside);
    go->SetName(original->GetName() + "(Clone)");
    return go;
}

GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) throw ArgumentNullException("The object you want to instantiate is null.");
    Vector3 pos = original->transform()->position();
    Quaternion rot = original->transform()->rotation();
    GameObject* go = CloneDetached(original);
    GameObject::PlaceDetached(go, parent ? parent->gameObject() : nullptr, parent ? nullptr : SceneManager::GetActiveScene(),
                              [&](GameObject* g) {
                                  if (worldPositionStays || !parent) g->transform()->SetPositionAndRotation(pos, rot);
                              });
    return go;
}

GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    if (!original) throw ArgumentNullException("The object you want to instantiate is null.");
    GameObject* go = CloneDetached(original);
    GameObject::PlaceDetached(go, parent ? parent->gameObject() : nullptr, parent ? nullptr : SceneManager::GetActiveScene(),
                              [&](GameObject* g) { g->transform()->SetPositionAndRotation(position, rotation); });
    return go;
}

GameObject* Instantiate(const ObjectTemplate& original, Transform* parent, bool worldPositionStays) {
    if (original.prefab) return Instantiate(*original.prefab, parent, worldPositionStays);
    if (original.object) return Instantiate(original.object.get(), parent, worldPositionStays);
    throw ArgumentNullException("The object you want to instantiate is null.");
}

void FieldIO<ObjectTemplate>::Read(ObjectTemplate& v, const Json& j, ReadContext& ctx, const std::string& path) {
    v = ObjectTemplate{};
    if (j.is_null()) return;
    if (j.is_object() && (j.contains("prefab") || j.contains("asset_index"))) {
        FieldIO<std::shared_ptr<Prefab>>::Read(v.prefab, j, ctx, path);
        return;
    }
    FieldIO<Ref<GameObject>>::Read(v.object, j, ctx, path);
}

Json FieldIO<ObjectTemplate>::Write(ObjectTemplate& v, WriteContext& ctx) {
    if (v.prefab) {
        std::string p = v.prefab->path();
        return Json{{"prefab", p}};
    }
    return FieldIO<Ref<GameObject>>::Write(v.object, ctx);
}

// ---- scenes --------------------------------------------------------------------------------

Scene* SceneManager::LoadScene(const std::string& path, LoadSceneMode mode) {
    namespace fs = std::filesystem;
    fs::path file = fs::path(path).is_absolute() ? fs::path(path) : fs::path(Application::dataPath()) / path;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw MissingObjectException("Scene file not found: " + file.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    Json root;
    try {
        root = Json::parse(ss.str());
    } catch (const Json::parse_error& e) {
        throw ContentException(file.string(), "", std::string("malformed JSON: ") + e.what());
    }
    if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array())
        throw ContentException(file.string(), "/objects", "a scene is {\"name\": ..., \"objects\": [...]}");
    // Build everything first, so a broken file changes nothing.
    std::vector<GameObject*> built;
    try {
        for (size_t i = 0; i < root["objects"].size(); ++i)
            built.push_back(BuildFromJson(root["objects"][i], file.string(), "/objects/" + std::to_string(i)));
    } catch (...) {
        for (GameObject* g : built) delete g;
        throw;
    }
    if (mode == LoadSceneMode::Single) {
        for (Scene* s : LoadedScenes())
            if (s != PersistentScene()) UnloadScene(s);
    }
    std::string name = root.value("name", file.stem().string());
    Scene* scene = CreateScene(name);
    scene->path_ = file.string();
    if (mode == LoadSceneMode::Single) SetActiveScene(scene);
    for (GameObject* g : built) PlaceBuilt(g, nullptr, scene);
    return scene;
}

}  // namespace engine
