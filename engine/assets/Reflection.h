#pragma once
// Reflection of scene-set fields. Each component type lists its fields once:
//
//   template <class V> void Reflect(V& v) { v("_Speed", _Speed); v("_Target", _Target); }
//
// and is registered by name with ENGINE_REGISTER_COMPONENT(Type) in its source file. The same
// listing loads prefabs and scenes from JSON, clones live objects and feeds the inspector.
// Field types join by specialising engine::FieldIO<T> with Read and Write.
//
// Sections, in order:
//   Contexts                content errors, the read and write contexts, the field visitors
//   Field types             FieldIO for numbers, text, vectors, colours, curves, lists, records,
//                           references and assets
//   Component registration  ComponentRegistry::Register, event lists, ENGINE_REGISTER_COMPONENT
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/EventList.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

using Json = nlohmann::json;

// ---- Contexts -----------------------------------------------------------------------------------

// A content error: names the file and the JSON path.
class ContentException : public FormatException {
public:
    ContentException(const std::string& file, const std::string& jsonPath, const std::string& what)
        : FormatException(file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + what),
          file_(file),
          jsonPath_(jsonPath) {}
    const char* Kind() const noexcept override { return "ContentException"; }
    const std::string& file() const { return file_; }
    const std::string& jsonPath() const { return jsonPath_; }

private:
    std::string file_;
    std::string jsonPath_;
};

// State shared while one prefab or scene is read.
class ReadContext {
public:
    std::string file;
    // Reference fixes run once the whole hierarchy exists.
    struct PendingRef {
        std::string jsonPath;
        Json form;
        std::function<void(Object*)> assign;
        std::function<Object*(GameObject*, const Json&)> resolve;  // object -> wanted target
    };
    std::vector<PendingRef> refs;
    GameObject* root = nullptr;
    // Assets shared by pointer when a live object is cloned.
    std::vector<std::shared_ptr<void>>* assetTable = nullptr;

    [[noreturn]] void Fail(const std::string& jsonPath, const std::string& what) const {
        throw ContentException(file, jsonPath, what);
    }
};

// State shared while a live object is written for cloning.
class WriteContext {
public:
    GameObject* root = nullptr;
    std::vector<std::shared_ptr<void>> assetTable;
    // The JSON form of a reference to obj: inside the written subtree by index path, else by id.
    Json RefTo(const Object* obj) const;
};

template <class T, class Enable = void>
struct FieldIO;  // specialise for each field type

class JsonFieldReader {
public:
    JsonFieldReader(const Json& obj, ReadContext& ctx, std::string path)
        : obj_(obj), ctx_(ctx), path_(std::move(path)) {}
    template <class F>
    void operator()(const char* name, F& field) {
        seen_.insert(name);
        auto it = obj_.find(name);
        if (it == obj_.end()) return;
        FieldIO<F>::Read(field, *it, ctx_, path_ + "/" + name);
    }
    // Keys other than those listed (and the ignored ones) are errors.
    void CheckUnknown(const std::set<std::string>& ignored) const {
        for (auto it = obj_.begin(); it != obj_.end(); ++it)
            if (!seen_.count(it.key()) && !ignored.count(it.key()))
                ctx_.Fail(path_ + "/" + it.key(), "unknown field \"" + it.key() + "\"");
    }
    ReadContext& context() { return ctx_; }
    static constexpr bool reading = true;

private:
    const Json& obj_;
    ReadContext& ctx_;
    std::string path_;
    std::set<std::string> seen_;
};

class JsonFieldWriter {
public:
    JsonFieldWriter(Json& out, WriteContext& ctx) : out_(out), ctx_(ctx) {}
    template <class F>
    void operator()(const char* name, F& field) {
        out_[name] = FieldIO<F>::Write(field, ctx_);
    }
    static constexpr bool reading = false;

private:
    Json& out_;
    WriteContext& ctx_;
};

// Lists field names and their current values as text, for the debug inspector.
class FieldLister {
public:
    template <class F>
    void operator()(const char* name, F& field) {
        WriteContext ctx;
        fields.emplace_back(name, FieldIO<F>::Write(field, ctx).dump());
    }
    std::vector<std::pair<std::string, std::string>> fields;
    static constexpr bool reading = false;
};

template <class T>
concept Reflectable = requires(T& t, JsonFieldReader& r, JsonFieldWriter& w, FieldLister& l) {
    t.Reflect(r);
    t.Reflect(w);
    t.Reflect(l);
};

// ---- Field types ---------------------------------------------------------------------------

namespace detail {
inline const char* JsonKind(const Json& j) { return j.type_name(); }
[[noreturn]] inline void WrongType(const Json& j, ReadContext& ctx, const std::string& path, const char* wanted) {
    ctx.Fail(path, std::string("expected ") + wanted + ", found " + JsonKind(j));
}
std::vector<float> ReadFloats(const Json& j, ReadContext& ctx, const std::string& path, size_t n,
                              const char* const* names);
}  // namespace detail

template <>
struct FieldIO<bool> {
    static void Read(bool& v, const Json& j, ReadContext& ctx, const std::string& path) {
        if (!j.is_boolean()) detail::WrongType(j, ctx, path, "a boolean");
        v = j.get<bool>();
    }
    static Json Write(const bool& v, WriteContext&) { return v; }
};

template <class T>
struct FieldIO<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(T& v, const Json& j, ReadContext& ctx, const std::string& path) {
        if (!j.is_number_integer()) detail::WrongType(j, ctx, path, "an integer");
        v = j.get<T>();
    }
    static Json Write(const T& v, WriteContext&) { return v; }
};

template <class T>
struct FieldIO<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(T& v, const Json& j, ReadContext& ctx, const std::string& path) {
        if (!j.is_number_integer()) detail::WrongType(j, ctx, path, "an integer (enumeration value)");
        v = static_cast<T>(j.get<long long>());
    }
    static Json Write(const T& v, WriteContext&) { return static_cast<long long>(v); }
};

template <class T>
struct FieldIO<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(T& v, const Json& j, ReadContext& ctx, const std::string& path) {
        if (!j.is_number()) detail::WrongType(j, ctx, path, "a number");
        v = j.get<T>();
    }
    static Json Write(const T& v, WriteContext&) { return v; }
};

template <>
struct FieldIO<std::string> {
    static void Read(std::string& v, const Json& j, ReadContext& ctx, const std::string& path) {
        if (!j.is_string()) detail::WrongType(j, ctx, path, "a string");
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v, WriteContext&) { return v; }
};

template <>
struct FieldIO<Vector2> {
    static void Read(Vector2& v, const Json& j, ReadContext& ctx, const std::string& path);
    static Json Write(const Vector2& v, WriteContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldIO<Vector3> {
    static void Read(Vector3& v, const Json& j, ReadContext& ctx, const std::string& path);
    static Json Write(const Vector3& v, WriteContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldIO<Vector4> {
    static void Read(Vector4& v, const Json& j, ReadContext& ctx, const std::string& path);
    static Json Write(const Vector4& v, WriteContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
// Rotations are written as Euler degrees [x, y, z]; {x, y, z, w} reads too.
template <>
struct FieldIO<Quaternion> {
    static void Read(Quaternion& v, const Json& j, ReadContext& ctx, const std::string& path);
    static Json Write(const Quaternion& v, WriteContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
// Colours read as [r, g, b(, a)] in 0..1 or as "#RRGGBB(AA)".
template <>
struct FieldIO<Color> {
    static void Read(Color& v, const Json& j, ReadContext& ctx, const std::string& path);
    static Json Write(const Color& v, WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};
template <>
struct FieldIO<Rect> {
    static void Read(Rect& v, const Json& j, ReadContext& ctx, const std::string& path);
    static Json Write(const Rect& v, WriteContext&) { return Json::array({v.x, v.y, v.width, v.height}); }
};
// Curves read as {"keys": [[time, value(, inTangent, outTangent)] or {"time", "value", ...}],
// "preWrapMode", "postWrapMode"} or as the bare key array; keys without tangents get smooth ones.
template <>
struct FieldIO<AnimationCurve> {
    static void Read(AnimationCurve& v, const Json& j, ReadContext& ctx, const std::string& path);
    static Json Write(const AnimationCurve& v, WriteContext&);
};

template <class T>
struct FieldIO<std::vector<T>> {
    static void Read(std::vector<T>& v, const Json& j, ReadContext& ctx, const std::string& path) {
        if (!j.is_array()) detail::WrongType(j, ctx, path, "an array");
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldIO<T>::Read(v[i], j[i], ctx, path + "/" + std::to_string(i));
    }
    static Json Write(std::vector<T>& v, WriteContext& ctx) {
        Json out = Json::array();
        for (auto& e : v) out.push_back(FieldIO<T>::Write(e, ctx));
        return out;
    }
};

// A plain record with its own Reflect listing (for example a list of object groups).
template <class T>
struct FieldIO<T, std::enable_if_t<Reflectable<T> && !std::is_base_of_v<Object, T>>> {
    static void Read(T& v, const Json& j, ReadContext& ctx, const std::string& path) {
        if (!j.is_object()) detail::WrongType(j, ctx, path, "an object");
        JsonFieldReader r(j, ctx, path);
        v.Reflect(r);
        r.CheckUnknown({});
    }
    static Json Write(T& v, WriteContext& ctx) {
        Json out = Json::object();
        JsonFieldWriter w(out, ctx);
        v.Reflect(w);
        return out;
    }
};

// References to objects of the same prefab ({"ref": "Child/Path"}, optional "component") or,
// in clones, to outside objects by id. Null reads as none.
template <class T>
struct FieldIO<Ref<T>> {
    static void Read(Ref<T>& v, const Json& j, ReadContext& ctx, const std::string& path) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_object() || (!j.contains("ref") && !j.contains("ref_index") && !j.contains("ref_id")))
            detail::WrongType(j, ctx, path, "a reference {\"ref\": \"Child/Path\"}");
        Ref<T>* slot = &v;
        ReadContext::PendingRef pr;
        pr.jsonPath = path;
        pr.form = j;
        pr.assign = [slot](Object* o) { *slot = dynamic_cast<T*>(o); };
        pr.resolve = [](GameObject* go, const Json& form) -> Object* {
            if constexpr (std::is_same_v<T, GameObject>) {
                return go;
            } else if constexpr (std::is_same_v<T, Transform>) {
                return go->transform();
            } else {
                if (form.contains("component_index")) {
                    size_t k = form["component_index"].get<size_t>();
                    if (k < go->components().size()) return dynamic_cast<T*>(go->components()[k].get());
                    return nullptr;
                }
                if (form.contains("component")) {
                    for (auto& c : go->components())
                        if (auto* t = dynamic_cast<T*>(c.get());
                            t && c->TypeName() == form["component"].get<std::string>())
                            return t;
                    return nullptr;
                }
                return go->GetComponent<T>();
            }
        };
        ctx.refs.push_back(std::move(pr));
    }
    static Json Write(Ref<T>& v, WriteContext& ctx) { return v ? ctx.RefTo(v.get()) : Json(nullptr); }
};

// Shared assets: {"asset": "Materials/Homie"} through Resources::Load<T>.
template <class T>
struct FieldIO<std::shared_ptr<T>> {
    static void Read(std::shared_ptr<T>& v, const Json& j, ReadContext& ctx, const std::string& path);
    static Json Write(std::shared_ptr<T>& v, WriteContext& ctx) {
        if (!v) return nullptr;
        ctx.assetTable.push_back(v);
        return Json{{"asset_index", ctx.assetTable.size() - 1}};
    }
};

template <class T>
void FieldIO<std::shared_ptr<T>>::Read(std::shared_ptr<T>& v, const Json& j, ReadContext& ctx,
                                       const std::string& path) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (j.is_object() && j.contains("asset_index") && ctx.assetTable) {
        size_t k = j["asset_index"].get<size_t>();
        if (k >= ctx.assetTable->size()) ctx.Fail(path, "asset index out of range");
        v = std::static_pointer_cast<T>((*ctx.assetTable)[k]);
        return;
    }
    const char* key = j.is_object() && j.contains("asset")    ? "asset"
                      : j.is_object() && j.contains("prefab") ? "prefab"
                                                              : nullptr;
    if (!key || !j[key].is_string()) detail::WrongType(j, ctx, path, "an asset {\"asset\": \"Folder/Name\"}");
    const std::string name = j[key].get<std::string>();
    v = Resources::Load<T>(name);
    if (!v) ctx.Fail(path, "no resource \"" + name + "\"");
}

// ---- Component registration ----------------------------------------------------------------

template <class T>
bool ComponentRegistry::Register(const std::string& name) {
    ComponentType t{name, std::type_index(typeid(T)), nullptr, nullptr, nullptr, nullptr};
    if constexpr (std::is_default_constructible_v<T>) t.create = [] { return std::unique_ptr<Component>(new T()); };
    if constexpr (Reflectable<T>) {
        t.read = [](Component* c, JsonFieldReader& r) { static_cast<T*>(c)->Reflect(r); };
        t.write = [](Component* c, JsonFieldWriter& w) { static_cast<T*>(c)->Reflect(w); };
        t.list = [](Component* c, FieldLister& l) { static_cast<T*>(c)->Reflect(l); };
    }
    Add(std::move(t));
    return true;
}

// Event lists as fields (engine/core/EventList.h): targets resolve like references.
template <>
struct FieldIO<EventList> {
    static void Read(EventList& v, const Json& j, ReadContext& ctx, const std::string& path);
    static Json Write(EventList& v, WriteContext& ctx);
};

}  // namespace engine

// Registers a component type under its simple name; use once, in the type's source file.
#define ENGINE_REGISTER_COMPONENT(T)                                                    \
    namespace {                                                                         \
    [[maybe_unused]] const bool ENGINE_CONCAT(engine_component_registered_, __LINE__) = \
        ::engine::ComponentRegistry::Register<T>(::engine::detail::SimpleTypeName(#T)); \
    }
