#pragma once
// Scene-bound event lists: calls set in a scene or prefab (target object, method by name,
// optional argument), invoked in order, followed by listeners added at run time.
//
// A component makes a method callable from content with, in its source file:
//   ENGINE_REGISTER_METHOD(Runtime::Timer, Restart)
// Overloads are fine: the call picks the overload that takes the entry's argument. Numbers
// convert between int and float, but a method that takes only a bool wants true or false: a
// number for it is an error, as C++ would read 0.5 as true.
//
// JSON form of a field of this type (read by engine/assets/Reflection.h):
//   "OnCompleteEvent": [{"target": {"ref": "Path", "component": "Timer"}, "method": "Restart"},
//                       {"target": {"ref": "Door"}, "method": "SetActive", "arg": false}]
// A target without "component" (or with "component": "GameObject") is the object itself.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Ref.h"

namespace engine {

// none, int, float, string or bool.
using EventArgument = std::variant<std::monostate, int, float, std::string, bool>;

const char* ArgumentKindName(const EventArgument& arg);

struct EventCall {
    Ref<Object> target;  // a GameObject or one of its components
    std::string method;
    EventArgument arg;
};

class EventList {
public:
    void AddCall(Object* target, std::string method, EventArgument arg = {});
    void AddCall(EventCall call) { calls_.push_back(std::move(call)); }
    const std::vector<EventCall>& calls() const { return calls_; }
    EventCall& CallAt(size_t i) { return calls_.at(i); }
    int GetPersistentEventCount() const { return static_cast<int>(calls_.size()); }
    void ClearCalls() { calls_.clear(); }

    // Run-time listeners run after the scene-set calls.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int token);
    void RemoveAllListeners() { listeners_.clear(); }

    // Calls whose target is gone are skipped; a call that names an unknown method or the wrong
    // argument kind logs an error and the rest still run. Exceptions thrown by a called method
    // propagate to the caller.
    void Invoke() const;

private:
    std::vector<EventCall> calls_;
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextToken_ = 1;
};

// Methods callable by name from event lists.
class MethodRegistry {
public:
    // Kinds of argument a registered method accepts, as bits indexed like EventArgument.
    struct Entry {
        std::string typeName;
        std::string method;
        unsigned acceptedKinds = 0;
        // Calls the method on the target when it has this type; false when it does not.
        std::function<bool(Object* target, const EventArgument& arg)> invoke;
        std::function<bool(Object* target)> matches;
    };

    template <class T, class Call>
    static bool Register(const char* qualifiedType, const char* method, Call call) {
        Entry e;
        e.typeName = detail::SimpleTypeName(qualifiedType);
        e.method = method;
        e.acceptedKinds = AcceptedKinds<T, Call>();
        e.matches = [](Object* target) { return dynamic_cast<T*>(target) != nullptr; };
        e.invoke = [call](Object* target, const EventArgument& arg) {
            T* self = dynamic_cast<T*>(target);
            if (self == nullptr) return false;
            std::visit(
                [&](const auto& value) {
                    using V = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<V, std::monostate>) {
                        if constexpr (std::is_invocable_v<Call, T&>) call(*self);
                    } else {
                        if constexpr (std::is_invocable_v<Call, T&, const V&>) call(*self, value);
                    }
                },
                arg);
            return true;
        };
        Add(std::move(e));
        return true;
    }

    // The entry for the method on this target (its most derived registered type first).
    static const Entry* Find(Object* target, const std::string& method);
    static bool Accepts(const Entry& entry, const EventArgument& arg) {
        return (entry.acceptedKinds & (1u << arg.index())) != 0;
    }

private:
    // Stand-ins for an argument in overload checks: one converts to bool only, the other to
    // every arithmetic type but bool.
    struct BoolOnly {
        template <class X>
        requires std::is_same_v<X, bool>
        operator X() const;
    };
    struct NumberNotBool {
        template <class X>
        requires(std::is_arithmetic_v<X> && !std::is_same_v<X, bool>) operator X() const;
    };
    // A number reaches a method only through a number parameter: a method that takes just a
    // bool (SetActive) does not accept 0.5 or 2, since C++ would turn both into true.
    template <class T, class Call>
    static constexpr bool TakesNumbers() {
        return !std::is_invocable_v<Call, T&, BoolOnly> || std::is_invocable_v<Call, T&, NumberNotBool>;
    }
    template <class T, class Call>
    static constexpr unsigned AcceptedKinds() {
        unsigned kinds = 0;
        if constexpr (std::is_invocable_v<Call, T&>) kinds |= 1u << 0;
        if constexpr (std::is_invocable_v<Call, T&, const int&> && TakesNumbers<T, Call>()) kinds |= 1u << 1;
        if constexpr (std::is_invocable_v<Call, T&, const float&> && TakesNumbers<T, Call>()) kinds |= 1u << 2;
        if constexpr (std::is_invocable_v<Call, T&, const std::string&>) kinds |= 1u << 3;
        if constexpr (std::is_invocable_v<Call, T&, const bool&>) kinds |= 1u << 4;
        return kinds;
    }
    static void Add(Entry entry);
};

namespace detail {
// "Button of \"Play\"": how event errors name a target.
std::string EventTargetLabel(Object* target);
}  // namespace detail

}  // namespace engine

// Registers Type::Name for event lists; use once per method, in the type's source file.
#define ENGINE_REGISTER_METHOD(Type, Name)                                                                           \
    namespace {                                                                                                      \
    [[maybe_unused]] const bool ENGINE_CONCAT(engine_method_registered_, __LINE__) =                                 \
        ::engine::MethodRegistry::Register<Type>(#Type, #Name,                                                       \
                                                 [](Type& self, auto&&... args)                                      \
                                                     -> decltype(self.Name(std::forward<decltype(args)>(args)...)) { \
                                                     return self.Name(std::forward<decltype(args)>(args)...);        \
                                                 });                                                                 \
    }
