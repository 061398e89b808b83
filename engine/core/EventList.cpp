/*
 * Lets content call methods on objects by name. Registered methods sit in a table keyed by method
 * name; an event list stores target, name and argument, and looks the method up only when invoked.
 * Plain listeners run after those calls.
 */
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

// The name that Find compares with an entry's typeName; unregistered components end up as
// "object".
std::string TargetTypeName(Object* target) {
    if (dynamic_cast<GameObject*>(target) != nullptr) return "GameObject";
    if (auto* c = dynamic_cast<Component*>(target)) {
        const char* name = c->TypeName();
        if (name != nullptr && *name != '\0') return name;
    }
    return "object";
}

}  // namespace

std::string detail::EventTargetLabel(Object* target) {
    return TargetTypeName(target) + " of \"" + target->GetName() + "\"";
}

// Object activation and enabling are callable from every event list.
ENGINE_REGISTER_METHOD(engine::GameObject, SetActive)
ENGINE_REGISTER_METHOD(engine::Behaviour, SetEnabled)

const char* ArgumentKindName(const EventArgument& arg) {
    // Indexed by the variant's index, so the order must match the alternatives of EventArgument.
    static const char* const names[] = {"none", "int", "float", "string", "bool"};
    return names[arg.index()];
}

// Entries are appended, not replaced; among equal matches the earliest wins.
void MethodRegistry::Add(Entry entry) { Methods()[entry.method].push_back(std::move(entry)); }

// An entry for the target's own type wins; otherwise the first one whose matches() accepts it
// serves, which lets one registration cover derived types. The pointer holds until another entry
// is added under the same method name.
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

// Neither the method nor the argument is checked here; a mismatch is logged on Invoke.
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
        // Checked just before each call, since an earlier call may have destroyed this target.
        if (target == nullptr || target->IsDestroyed()) continue;
        const MethodRegistry::Entry* entry = MethodRegistry::Find(target, call.method);
        if (entry == nullptr) {
            Log::Error("Event call: " + detail::EventTargetLabel(target) + " has no callable method \"" + call.method +
                       "\"");
            continue;
        }
        if (!MethodRegistry::Accepts(*entry, call.arg)) {
            Log::Error("Event call: " + entry->typeName + "." + call.method + " does not take an argument of kind " +
                       ArgumentKindName(call.arg));
            continue;
        }
        entry->invoke(target, call.arg);
    }
    // Copied after the calls, so listeners they add or remove count in this pass, while changes
    // made by a listener wait for the next Invoke.
    const auto listeners = listeners_;
    for (const auto& [token, listener] : listeners) {
        if (listener) listener();
    }
}

}  // namespace engine
