#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {
// Outlives Reset: renderers of objects that outlive a session (detached builds) keep their slot.
struct State {
    static constexpr Lifetime lifetime = Lifetime::Process;
    std::vector<DrawSlot> slots;
    std::size_t holes = 0;
    std::size_t stale = 0;
    bool unsorted = false;
    std::uint64_t layers = 0, hierarchy = 0, destroys = 0;
};
State& S() { return Context().Get<State>(); }
}  // namespace

int DrawList::Add(MeshRenderer* renderer) {
    State& s = S();
    DrawSlot slot;
    slot.renderer = renderer;
    slot.id = renderer->GetInstanceID();
    // An object enables its parts in another order than it made them: sorted once per frame.
    if (!s.slots.empty() && s.slots.back().id > slot.id) s.unsorted = true;
    s.slots.push_back(slot);
    ++s.stale;
    return static_cast<int>(s.slots.size()) - 1;
}

void DrawList::Remove(int slot) {
    State& s = S();
    if (slot < 0) return;  // a renderer that is not drawn has no slot
    // Prepare keeps every renderer's slot current as it compacts and sorts; a slot beyond the
    // list or without its renderer means the two disagree.
    if (!ENGINE_ASSERT(slot < static_cast<int>(s.slots.size()), "a renderer's slot is in the draw list")) return;
    DrawSlot& d = s.slots[static_cast<std::size_t>(slot)];
    if (!ENGINE_ASSERT(d.renderer, "a slot is removed once")) return;
    d.renderer = nullptr;
    d.mesh = nullptr;
    d.material = nullptr;
    ++s.holes;
}

void DrawList::MarkStale(int slot) {
    State& s = S();
    if (slot < 0) return;
    if (!ENGINE_ASSERT(slot < static_cast<int>(s.slots.size()), "a renderer's slot is in the draw list")) return;
    DrawSlot& d = s.slots[static_cast<std::size_t>(slot)];
    if (d.renderer && !d.stale) {
        d.stale = true;
        ++s.stale;
    }
}

const std::vector<DrawSlot>& DrawList::slots() { return S().slots; }

std::vector<DrawSlot>& DrawList::Prepare() {
    State& s = S();
    std::vector<DrawSlot>& slots = s.slots;
    if (s.holes > 0) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < slots.size(); ++r) {
            if (!slots[r].renderer) continue;
            if (w != r) {
                slots[w] = slots[r];
                slots[w].renderer->drawSlot_ = static_cast<int>(w);
            }
            ++w;
        }
        slots.resize(w);
        s.holes = 0;
    }
    if (s.unsorted) {
        std::sort(slots.begin(), slots.end(), [](const DrawSlot& a, const DrawSlot& b) { return a.id < b.id; });
        for (std::size_t k = 0; k < slots.size(); ++k) slots[k].renderer->drawSlot_ = static_cast<int>(k);
        s.unsorted = false;
    }
    // A layer changed somewhere: every slot reads its layer again (rare at run time).
    if (s.layers != GameObject::layerChangeCount()) {
        s.layers = GameObject::layerChangeCount();
        for (DrawSlot& d : slots)
            if (!d.stale) {
                d.stale = true;
                ++s.stale;
            }
    }
    // Components came or went: a renderer that had no filter may have one now.
    if (s.hierarchy != Transform::hierarchyChangeCount()) {
        s.hierarchy = Transform::hierarchyChangeCount();
        for (DrawSlot& d : slots)
            if (!d.mesh && !d.stale) {
                d.stale = true;
                ++s.stale;
            }
    }
    if (s.stale > 0) {
        for (DrawSlot& d : slots)
            if (d.stale) d.renderer->Fill(d);
        s.stale = 0;
    }
    // Something was marked for destruction: its renderers stop drawing now, though they leave
    // the list only when it is freed.
    if (s.destroys != Object::destroyRequestCount()) {
        s.destroys = Object::destroyRequestCount();
        for (DrawSlot& d : slots) d.destroyed = d.renderer->IsDestroyed();
    }
    return slots;
}

}  // namespace engine
