#include "engine/core/EventList.h"

#include <map>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

std::map<std::string, std::vector<MethodRegistry::Entry>>& Methods() {
    static std::map<std::string, std::vector<MethodRegistry::Entry>> methods;
    return methods;
}

std::string TargetTypeName(Object* target) {
    if (dynamic_cast<GameObject*>(target) != nullptr) return "GameObject";
    if (auto* c = dynamic_cast<Component*>(target)) {
        const char* name = c->TypeName();
        if (name != nullptr && *name != '\0') return name;
    }
    return "object";
}

std::string TargetLabel(Object* target) {
    return TargetTypeName(target) + " of \"" + target->GetName() + "\"";
}

Json WriteArgument(const EventArgument& arg) {
    return std::visit(
        [](const auto& value) -> Json {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::monostate>) return nullptr;
            else return value;
        },
        arg);
}

}  // namespace

// Object activation and enabling are callable from every event list.
ENGINE_REGISTER_METHOD(engine::GameObject, SetActive)
ENGINE_REGISTER_METHOD(engine::Behaviour, SetEnabled)

const char* ArgumentKindName(const EventArgument& arg) {
    static const char* const names[] = {"none", "int", "float", "string", "bool"};
    return names[arg.index()];
}

void MethodRegistry::Add(Entry entry) { Methods()[entry.method].push_back(std::move(entry)); }

const MethodRegistry::Entry* MethodRegistry::Find(Object* target, const std::string& method) {
    if (target == nullptr) return nullptr;
    auto it = Methods().find(method);
    if (it == Methods().end()) return nullptr;
    const std::string typeName = TargetTypeName(target);
    const Entry* fallback = nullptr;
    for (const Entry& e : it->second) {
        if (!e.matches(target)) continue;
        if (e.typeName == typeName) return &e;
        if (fallback == nullptr) fallback = &e;
    }
    return fallback;
}

void EventList::AddCall(Object* target, std::string method, EventArgument arg) {
    calls_.push_back(EventCall{Ref<Object>(target), std::move(method), std::move(arg)});
}

int EventList::AddListener(std::function<void()> listener) {
    int token = nextToken_++;
    listeners_.emplace_back(token, std::move(listener));
    return token;
}

void EventList::RemoveListener(int token) {
    std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
}

void EventList::Invoke() const {
    // Copies, so a call that edits this list does not disturb the running pass.
    const std::vector<EventCall> calls = calls_;
    for (const EventCall& call : calls) {
        Object* target = call.target.get();
        if (target == nullptr || target->IsDestroyed()) continue;
        const MethodRegistry::Entry* entry = MethodRegistry::Find(target, call.method);
        if (entry == nullptr) {
            Log::Error("Event call: " + TargetLabel(target) + " has no callable method \"" + call.method + "\"");
            continue;
        }
        if (!MethodRegistry::Accepts(*entry, call.arg)) {
            Log::Error("Event call: " + entry->typeName + "." + call.method + " does not take an argument of kind " +
                       ArgumentKindName(call.arg));
            continue;
        }
        entry->invoke(target, call.arg);
    }
    const auto listeners = listeners_;
    for (const auto& [token, listener] : listeners) {
        if (listener) listener();
    }
}

void FieldIO<EventList>::Read(EventList& v, const Json& j, ReadContext& ctx, const std::string& path) {
    if (!j.is_array()) detail::WrongType(j, ctx, path, "an array of event calls");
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
        if (auto arg = e.find("arg"); arg != e.end()) {
            if (arg->is_null()) calls[i].arg = std::monostate{};
            else if (arg->is_boolean()) calls[i].arg = arg->get<bool>();
            else if (arg->is_number_integer()) calls[i].arg = arg->get<int>();
            else if (arg->is_number()) calls[i].arg = arg->get<float>();
            else if (arg->is_string()) calls[i].arg = arg->get<std::string>();
            else detail::WrongType(*arg, ctx, at + "/arg", "none, a number, a string or a boolean");
        }
    }
    for (EventCall& call : calls) v.AddCall(std::move(call));

    // Targets resolve once the whole hierarchy exists; the method and argument are checked then.
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& target = j[i].contains("target") ? j[i]["target"] : Json(nullptr);
        if (target.is_null()) continue;
        const std::string at = path + "/" + std::to_string(i);
        if (!target.is_object() || (!target.contains("ref") && !target.contains("ref_index") && !target.contains("ref_id")))
            detail::WrongType(target, ctx, at + "/target", "a reference {\"ref\": \"Path\", \"component\": \"Type\"}");
        ReadContext::PendingRef pr;
        pr.jsonPath = at + "/target";
        pr.form = target;
        const std::string file = ctx.file;
        EventList* list = &v;
        pr.assign = [list, i, file, at](Object* o) {
            EventCall& call = list->CallAt(i);
            call.target = o;
            if (o == nullptr) return;
            const MethodRegistry::Entry* entry = MethodRegistry::Find(o, call.method);
            if (entry == nullptr)
                throw ContentException(file, at + "/method", TargetLabel(o) + " has no callable method \"" + call.method + "\"");
            if (!MethodRegistry::Accepts(*entry, call.arg))
                throw ContentException(file, at + "/arg", entry->typeName + "." + call.method +
                                                              " does not take an argument of kind " + ArgumentKindName(call.arg));
        };
        pr.resolve = [](GameObject* go, const Json& form) -> Object* {
            if (form.contains("component_index")) {
                size_t k = form["component_index"].get<size_t>();
                return k < go->components().size() ? go->components()[k].get() : nullptr;
            }
            if (form.contains("component")) {
                const std::string type = form["component"].get<std::string>();
                if (type == "GameObject") return go;
                for (auto& c : go->components())
                    if (!c->IsDestroyed() && type == c->TypeName()) return c.get();
                return nullptr;
            }
            return go;
        };
        ctx.refs.push_back(std::move(pr));
    }
}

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
