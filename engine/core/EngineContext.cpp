#include "engine/core/EngineContext.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace engine {

EngineContext* EngineContext::current_ = nullptr;

EngineContext::~EngineContext() {
    Drop(false);
    // A context going while current leaves the process's own current.
    if (current_ == this) current_ = nullptr;
}

void EngineContext::EndSession() { Drop(true); }

void EngineContext::Drop(bool sessionOnly) {
    // Destructors reach their state through Context(): this one, while it drops.
    struct MadeCurrent {
        EngineContext* was;
        explicit MadeCurrent(EngineContext* c) : was(current_) { current_ = c; }
        ~MadeCurrent() { current_ = was; }
    } madeCurrent(this);
    // A state's destructor may reach another slot and make it again: drop until none is left
    // (bounded, should two destructors keep making each other).
    for (std::size_t dropped = 0; dropped < 4 * kMaxSlots; ++dropped) {
        Slot* newest = nullptr;
        for (Slot& s : slots_)
            if (s.state && (!sessionOnly || s.lifetime == Lifetime::Session) && (!newest || s.made > newest->made))
                newest = &s;
        if (!newest) return;
        // While it goes, its own slot still finds it (as a static's did while it went).
        newest->destroy(newest->state);
        newest->state = nullptr;
    }
}

int EngineContext::slotCount(Lifetime lifetime) const {
    int n = 0;
    for (const Slot& s : slots_)
        if (s.state && s.lifetime == lifetime) ++n;
    return n;
}

EngineContext* EngineContext::MakeCurrent(EngineContext* context) {
    EngineContext* was = current_ ? current_ : ProcessContext();
    current_ = context ? context : ProcessContext();
    return was;
}

std::size_t EngineContext::NextSlotIndex() {
    static std::atomic<std::size_t> next{0};
    const std::size_t index = next++;
    if (index >= kMaxSlots) {
        // A fixed table keeps Get one index away; a new subsystem past it raises kMaxSlots.
        std::fprintf(stderr, "EngineContext: more than %zu kinds of engine state\n", kMaxSlots);
        std::abort();
    }
    return index;
}

EngineContext* EngineContext::ProcessContext() {
    // Never destroyed: see the header.
    static EngineContext* process = new EngineContext;
    return process;
}

}  // namespace engine
