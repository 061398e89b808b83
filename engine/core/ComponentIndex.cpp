/*
 * Keeps one bucket of live components per most-derived type and the scene order in which type
 * queries answer. Add and Remove maintain the buckets, and Classify works out which of them hold a
 * queried type. Refresh numbers the components of the loaded scenes once the hierarchy change
 * count has moved. Sort, SortMerged and Answers depend on those numbers, so a query must refresh
 * before it uses them.
 */
#include "engine/core/ComponentIndex.h"

#include <algorithm>
#include <atomic>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine::detail {

ComponentIndex::State::~State() {
    // Components still listed (a context dropped before its objects) no longer point here.
    for (ComponentBucket* b : byAge)
        for (Component* c : b->items) c->indexBucket_ = nullptr;
}

void ComponentIndex::Add(Component* c) {
    State& s = S();
    auto [it, made] = s.byType.try_emplace(std::type_index(typeid(*c)));
    if (made) {
        it->second = std::make_unique<ComponentBucket>();
        s.byAge.push_back(it->second.get());
    }
    ComponentBucket* b = it->second.get();
    b->items.push_back(c);
    // Walk numbers start at 1, so 0 matches no walk and the next Sort reorders the bucket with the
    // newcomer in it.
    b->sortedFor = 0;
    c->indexBucket_ = b;
}

void ComponentIndex::Remove(Component* c) {
    ComponentBucket* b = c->indexBucket_;
    if (!b) return;
    c->indexBucket_ = nullptr;
    // The rest keep their order.
    auto at = std::find(b->items.begin(), b->items.end(), c);
    if (at != b->items.end()) b->items.erase(at);
}

std::size_t ComponentIndex::NextQueryNumber() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void ComponentIndex::Classify(State& s, Match& m, IsA isA) {
    // Classifying needs an instance to cast, so an empty bucket returns false and its type stays
    // pending until something is listed under it.
    auto classify = [&](std::size_t type) {
        ComponentBucket* b = s.byAge[type];
        if (b->items.empty()) return false;
        std::ptrdiff_t offset = 0;
        if (isA(b->items.front(), offset)) m.buckets.emplace_back(b, offset);
        return true;
    };
    std::erase_if(m.pending, classify);
    for (; m.typesSeen < s.byAge.size(); ++m.typesSeen)
        if (!classify(m.typesSeen)) m.pending.push_back(m.typesSeen);
    // Answers merge by scene order, but a single list needs no merge: keep the age order of types
    // for the rest (any order would do).
}

namespace {
void Number(GameObject* go, std::uint32_t& order, std::uint64_t walk,
            void (*mark)(Component*, std::uint32_t, std::uint64_t)) {
    for (const auto& c : go->components()) mark(c.get(), order++, walk);
    for (const auto& child : go->children()) Number(child.get(), order, walk, mark);
}
}  // namespace

void ComponentIndex::Refresh(State& s) {
    const std::uint64_t now = Transform::hierarchyChangeCount();
    if (s.walkedAt == now) return;
    s.walkedAt = now;
    // A new walk number makes every earlier seenInWalk_ mark stale at once, so nothing has to be
    // cleared.
    ++s.walk;
    std::uint32_t order = 0;
    // Number is a free function without access to Component's private fields; this lambda, written
    // inside a friend class, does the writing for it.
    auto mark = [](Component* c, std::uint32_t n, std::uint64_t walk) {
        c->sceneOrder_ = n;
        c->seenInWalk_ = walk;
    };
    SceneManager::ForEachLoadedScene([&](Scene* scene) {
        for (const auto& root : scene->roots()) Number(root.get(), order, s.walk, mark);
    });
}

void ComponentIndex::Sort(const State& s, ComponentBucket& b) {
    if (b.sortedFor == s.walk) return;
    b.sortedFor = s.walk;
    // Components no walk saw (outside the scenes) go to the end, where they are skipped anyway.
    const std::uint64_t walk = s.walk;
    auto key = [walk](const Component* c) {
        return c->seenInWalk_ == walk ? c->sceneOrder_ : ~std::uint32_t{0};
    };
    auto before = [&](const Component* a, const Component* b) { return key(a) < key(b); };
    if (!std::is_sorted(b.items.begin(), b.items.end(), before)) std::sort(b.items.begin(), b.items.end(), before);
}

// Compares sceneOrder_ directly because whatever is in the merge list has passed Answers, and so
// was numbered by the last walk.
void ComponentIndex::SortMerged(State& s) {
    std::sort(s.merge.begin(), s.merge.end(),
              [](const auto& a, const auto& b) { return a.first->sceneOrder_ < b.first->sceneOrder_; });
}

bool ComponentIndex::Answers(const State& s, const Component* c, bool includeInactive) {
    if (c->seenInWalk_ != s.walk || c->IsDestroyed()) return false;
    return includeInactive || c->gameObject()->activeInHierarchy();
}

}  // namespace engine::detail
