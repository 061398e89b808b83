// Field reading and writing beyond the header-only kinds: math types and event lists.
#include <string>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"

namespace engine {

// The transform is the one core component that content sets fields on.
ENGINE_REGISTER_COMPONENT(engine::Transform)

// ---- math field types ----------------------------------------------------------------------

std::vector<float> detail::ReadFloats(const Json& j, ReadContext& ctx, const std::string& path, size_t n,
                                      const char* const* names) {
    // Starts at zero, so components left out of the object form stay 0: {"y": 2} with n = 3 gives
    // 0, 2, 0. The array form has no such leeway and needs exactly n numbers.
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
            // n stands for "no match", as valid indices end at n - 1.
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

// Shared by the vectors and the quaternion. ReadFloats looks at the first n names, so "z" is an
// unknown field for a Vector2.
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
// Four numbers, or an object with "w", are the raw quaternion; anything else is read as three
// Euler angles. So [0, 0, 0, 1] is the identity, while [0, 90, 0] and {"y": 90} are both passed to
// Euler as 0, 90, 0.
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
        // A colour without alpha is opaque: "#FF8000" becomes FF8000FF, which gives 1, 0.502, 0,
        // 1.
        if (s.size() == 6) s += "FF";
        // The digits are checked first because stoul by itself would accept a sign or a "0x"
        // prefix and would stop quietly at the first bad character.
        if (s.size() != 8 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            ctx.Fail(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        // Eight hex digits are 32 bits, which fit an unsigned long on every platform. Red is in
        // the top byte, alpha in the lowest.
        unsigned long x = std::stoul(s, nullptr, 16);
        v = Color(((x >> 24) & 255) / 255.0f, ((x >> 16) & 255) / 255.0f, ((x >> 8) & 255) / 255.0f,
                  (x & 255) / 255.0f);
        return;
    }
    // Three numbers mean an opaque colour. This case must come before the general one, which would
    // refuse an array that is not four long.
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

// ---- event lists ---------------------------------------------------------------------------

namespace {

// An empty argument becomes JSON null; the other kinds convert to JSON directly.
Json WriteArgument(const EventArgument& arg) {
    return std::visit(
        [](const auto& value) -> Json {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return nullptr;
            else
                return value;
        },
        arg);
}

}  // namespace

// Works in two passes: the first checks and stores the calls with their arguments, the second
// queues a pending reference for each call that has a target. Targets cannot be looked up yet,
// since the objects they name may not have been built.
void FieldIO<EventList>::Read(EventList& v, const Json& j, ReadContext& ctx, const std::string& path) {
    if (!j.is_array()) detail::WrongType(j, ctx, path, "an array of event calls");
    // The new calls are gathered aside and added after the whole array has passed its checks, so a
    // failure leaves the list empty, not half filled.
    v.ClearCalls();
    std::vector<EventCall> calls(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        const std::string at = path + "/" + std::to_string(i);
        if (!e.is_object()) detail::WrongType(e, ctx, at, "an event call {\"target\", \"method\", \"arg\"}");
        for (auto it = e.begin(); it != e.end(); ++it) {
            if (it.key() != "target" && it.key() != "method" && it.key() != "arg")
                ctx.Fail(at + "/" + it.key(), "unknown field \"" + it.key() + "\"");
        }
        auto method = e.find("method");
        if (method == e.end() || !method->is_string() || method->get<std::string>().empty())
            ctx.Fail(at + "/method", "an event call needs a method name");
        calls[i].method = method->get<std::string>();
        // The order of the tests matters: is_number is also true for integers, so the integer test
        // has to come first. 3 is stored as an int and 3.0 as a float. A missing "arg" keeps the
        // default of EventCall.
        if (auto arg = e.find("arg"); arg != e.end()) {
            if (arg->is_null())
                calls[i].arg = std::monostate{};
            else if (arg->is_boolean())
                calls[i].arg = arg->get<bool>();
            else if (arg->is_number_integer())
                calls[i].arg = arg->get<int>();
            else if (arg->is_number())
                calls[i].arg = arg->get<float>();
            else if (arg->is_string())
                calls[i].arg = arg->get<std::string>();
            else
                detail::WrongType(*arg, ctx, at + "/arg", "none, a number, a string or a boolean");
        }
    }
    // Must happen before the references are queued: their callbacks find a call by its index in v,
    // which is the same as its index in the JSON.
    for (EventCall& call : calls) v.AddCall(std::move(call));

    // Targets resolve once the whole hierarchy exists; the method and argument are checked then.
    for (size_t i = 0; i < j.size(); ++i) {
        // A missing target and an explicit null mean the same: the call is kept and nothing is
        // queued for it.
        const Json& target = j[i].contains("target") ? j[i]["target"] : Json(nullptr);
        if (target.is_null()) continue;
        const std::string at = path + "/" + std::to_string(i);
        if (!target.is_object() ||
            (!target.contains("ref") && !target.contains("ref_index") && !target.contains("ref_id")))
            detail::WrongType(target, ctx, at + "/target", "a reference {\"ref\": \"Path\", \"component\": \"Type\"}");
        // A pending reference has two halves: `resolve` picks the object or component on the
        // GameObject that the path led to, and `assign` stores it here and checks the call against
        // it.
        ReadContext::PendingRef pr;
        pr.jsonPath = at + "/target";
        pr.form = target;
        const std::string file = ctx.file;
        // The callback keeps a pointer to v and an index, so the list must stay at its address,
        // with its calls in order, until the references are resolved. The file name and path are
        // copied for the error messages.
        EventList* list = &v;
        pr.assign = [list, i, file, at](Object* o) {
            EventCall& call = list->CallAt(i);
            call.target = o;
            // Null comes from an outside target that is gone. The call stays without a target, and
            // there is no object to check the method against.
            if (o == nullptr) return;
            const MethodRegistry::Entry* entry = MethodRegistry::Find(o, call.method);
            if (entry == nullptr)
                throw ContentException(file, at + "/method",
                                       detail::EventTargetLabel(o) + " has no callable method \"" + call.method + "\"");
            if (!MethodRegistry::Accepts(*entry, call.arg))
                throw ContentException(file, at + "/arg",
                                       entry->typeName + "." + call.method + " does not take an argument of kind " +
                                           ArgumentKindName(call.arg));
        };
        pr.resolve = [](GameObject* go, const Json& form) -> Object* {
            // An index takes precedence over a type name, which tells apart two components of the
            // same type. With neither, the reference means the GameObject itself. A null result is
            // reported by the caller as a missing component.
            if (form.contains("component_index")) {
                size_t k = form["component_index"].get<size_t>();
                return k < go->components().size() ? go->components()[k].get() : nullptr;
            }
            if (form.contains("component")) {
                const std::string type = form["component"].get<std::string>();
                if (type == "GameObject") return go;
                // The first live component whose type name matches exactly wins; destroyed ones
                // are passed over.
                for (auto& c : go->components())
                    if (!c->IsDestroyed() && type == c->TypeName()) return c.get();
                return nullptr;
            }
            return go;
        };
        ctx.refs.push_back(std::move(pr));
    }
}

// Mirrors Read. The target is always written, as null when there is none, while an empty argument
// is left out.
Json FieldIO<EventList>::Write(EventList& v, WriteContext& ctx) {
    Json out = Json::array();
    for (const EventCall& call : v.calls()) {
        Json e = Json::object();
        Object* target = call.target.get();
        e["target"] = target ? ctx.RefTo(target) : Json(nullptr);
        e["method"] = call.method;
        if (!std::holds_alternative<std::monostate>(call.arg)) e["arg"] = WriteArgument(call.arg);
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace engine
