#pragma once
// Live components by type, so that finding objects by type neither walks the scene per query
// nor casts every component it meets. A component is listed from its attachment to its object
// until it is freed, under its most-derived type. A query for T looks only at the listed types
// that are a T (each listed type is checked against T once and its cast offset kept) and
// answers in scene order: the loaded scenes in turn, roots first, then depth first in sibling
// order, an object's components in their order. One walk of the loaded scenes, without casts,
// numbers that order after the hierarchy changes. Components outside the loaded scenes (prefab
// builds, objects left over from an earlier session) and destroyed ones are never answered;
// those of inactive objects only when asked.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineContext.h"

namespace engine::detail {

struct ComponentBucket {
    std::vector<Component*> items;  // in scene order as of the walk `sortedFor`
    std::uint64_t sortedFor = 0;
    // By query number: the offset from a Component of this type to its T, once asked.
    std::vector<std::ptrdiff_t> casts;
};

class ComponentIndex {
public:
    static void Add(Component* c);
    static void Remove(Component* c);

    // Fills `out` (cleared first) with the live components that are a T, in scene order.
    template <class T>
    static void Collect(std::vector<T*>& out, bool includeInactive);
    // The first live component that is a T in scene order, or null.
    template <class T>
    static T* First(bool includeInactive);

    // dynamic_cast<T*>(c), answered from the component's type: the cast runs once per type and
    // T, after that it is two loads. A component not listed (while it is built or freed) is cast.
    template <class T>
    static T* Cast(Component* c);

private:
    // The listed types that are a T, each with the offset from its Component to its T.
    struct Match {
        std::size_t typesSeen = 0;  // listed types classified so far, oldest first
        std::vector<std::pair<ComponentBucket*, std::ptrdiff_t>> buckets;
        std::vector<std::size_t> pending;  // types that had nothing listed to classify by
    };
    using IsA = bool (*)(Component*, std::ptrdiff_t&);
    struct State {
        // Components outlive sessions (an object outside the scenes survives Engine::Reset).
        static constexpr Lifetime lifetime = Lifetime::Process;
        State() = default;
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        ~State();
        std::unordered_map<std::type_index, std::unique_ptr<ComponentBucket>> byType;
        std::vector<ComponentBucket*> byAge;  // listed types in the order they first came
        std::vector<Match> matches;           // by query number
        std::uint64_t walkedAt = ~std::uint64_t{0};  // the hierarchy change count walked at
        std::uint64_t walk = 0;  // walks so far: a component the last one saw is in a scene
        std::vector<std::pair<Component*, std::ptrdiff_t>> merge;
    };
    static State& S() { return Context().Get<State>(); }

    // Each type a query asks for gets a number, the same in every context, on its first use.
    static std::size_t NextQueryNumber();
    template <class T>
    static std::size_t QueryNumber() {
        static const std::size_t number = NextQueryNumber();
        return number;
    }
    static constexpr std::ptrdiff_t kUnknown = PTRDIFF_MAX, kNotA = PTRDIFF_MIN;
    template <class T>
    static T* CastFirstTime(Component* c, ComponentBucket& b, std::size_t number);
    template <class T>
    static Match& MatchOf(State& s);
    static void Classify(State& s, Match& m, IsA isA);

    // Numbers the scene order again if the hierarchy changed since the last walk.
    static void Refresh(State& s);
    // Puts a bucket in the scene order of the last walk.
    static void Sort(const State& s, ComponentBucket& b);
    static void SortMerged(State& s);
    static bool Answers(const State& s, const Component* c, bool includeInactive);

    template <class T>
    static T* As(Component* c, std::ptrdiff_t offset) {
        return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
    }
};

template <class T>
T* ComponentIndex::Cast(Component* c) {
    ComponentBucket* b = c->indexBucket_;
    if (!b) [[unlikely]]
        return dynamic_cast<T*>(c);
    const std::size_t number = QueryNumber<T>();
    if (number < b->casts.size()) [[likely]] {
        const std::ptrdiff_t offset = b->casts[number];
        if (offset == kNotA) return nullptr;
        if (offset != kUnknown) return As<T>(c, offset);
    }
    return CastFirstTime<T>(c, *b, number);
}

template <class T>
T* ComponentIndex::CastFirstTime(Component* c, ComponentBucket& b, std::size_t number) {
    if (b.casts.size() <= number) b.casts.resize(number + 1, kUnknown);
    T* t = dynamic_cast<T*>(c);
    b.casts[number] = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotA;
    return t;
}

template <class T>
ComponentIndex::Match& ComponentIndex::MatchOf(State& s) {
    const std::size_t number = QueryNumber<T>();
    if (s.matches.size() <= number) s.matches.resize(number + 1);
    Match& m = s.matches[number];
    if (!m.pending.empty() || m.typesSeen < s.byAge.size())
        Classify(s, m, [](Component* c, std::ptrdiff_t& offset) {
            T* t = dynamic_cast<T*>(c);
            if (t) offset = reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c);
            return t != nullptr;
        });
    return m;
}

template <class T>
void ComponentIndex::Collect(std::vector<T*>& out, bool includeInactive) {
    out.clear();
    State& s = S();
    Match& m = MatchOf<T>(s);
    Refresh(s);
    if (m.buckets.size() == 1) {
        auto [b, offset] = m.buckets.front();
        Sort(s, *b);
        for (Component* c : b->items)
            if (Answers(s, c, includeInactive)) out.push_back(As<T>(c, offset));
        return;
    }
    // Several types are a T: their answers merge by scene order.
    s.merge.clear();
    for (auto [b, offset] : m.buckets)
        for (Component* c : b->items)
            if (Answers(s, c, includeInactive)) s.merge.emplace_back(c, offset);
    SortMerged(s);
    for (auto [c, offset] : s.merge) out.push_back(As<T>(c, offset));
}

template <class T>
T* ComponentIndex::First(bool includeInactive) {
    State& s = S();
    Match& m = MatchOf<T>(s);
    Refresh(s);
    Component* best = nullptr;
    std::ptrdiff_t bestOffset = 0;
    for (auto [b, offset] : m.buckets) {
        Sort(s, *b);
        for (Component* c : b->items)
            if (Answers(s, c, includeInactive)) {
                if (!best || c->sceneOrder_ < best->sceneOrder_) best = c, bestOffset = offset;
                break;
            }
    }
    return best ? As<T>(best, bestOffset) : nullptr;
}

}  // namespace engine::detail
