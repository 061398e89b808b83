#pragma once
// The engine's state in one object. Each subsystem keeps its state in a slot of the current
// context and reaches it through Context().Get<State>(): the context's pointer and one index.
// A slot lives for a session (made fresh by Engine::Reset: scenes, the clock, the physics and
// navigation worlds, tweens, pointers) or for the process (kept across Reset: the display, the
// sound device, frame hooks, log sinks, the content cache). Making another context current
// swaps the whole engine at once.
//
// The process's own context is made on first use and never torn down: a static that outlives
// main (a benchmark's static scene) may still reset the engine while the program exits.
#include <array>
#include <cstddef>

namespace engine {

enum class Lifetime {
    Session,  // ends at Engine::Reset
    Process,  // lasts as long as its context
};

class EngineContext {
public:
    EngineContext() = default;
    // Drops every slot, the newest first.
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // The state of type T, made on first use. T names its lifetime in a
    // `static constexpr Lifetime lifetime`; without one it lives for a session.
    template <class T>
    T& Get() {
        Slot& slot = slots_[SlotIndex<T>()];
        if (!slot.state) [[unlikely]]
            Make<T>(slot);
        return *static_cast<T*>(slot.state);
    }

    // The state of type T if it has been made, else null (for work that must not start it).
    template <class T>
    T* Find() {
        return static_cast<T*>(slots_[SlotIndex<T>()].state);
    }

    // Drops every session slot, the newest first; the next Get of one makes it fresh.
    void EndSession();
    // Slots holding state, for tests.
    int slotCount(Lifetime lifetime) const;

    static EngineContext& Current() {
        if (!current_) [[unlikely]]
            current_ = ProcessContext();
        return *current_;
    }
    // Makes `context` current (null: the process's own) and returns the one that was.
    static EngineContext* MakeCurrent(EngineContext* context);

private:
    static constexpr std::size_t kMaxSlots = 64;

    struct Slot {
        void* state = nullptr;
        void (*destroy)(void*) = nullptr;
        Lifetime lifetime = Lifetime::Session;
        std::size_t made = 0;  // order of making, for dropping the newest first
    };

    // Numbers state types once per process; the number is a slot index in every context.
    static std::size_t NextSlotIndex();
    template <class T>
    static std::size_t SlotIndex() {
        static const std::size_t index = NextSlotIndex();
        return index;
    }

    template <class T>
    void Make(Slot& slot) {
        T* state = new T();
        // T's constructor may have made other slots; this one is numbered after them.
        slot.state = state;
        slot.destroy = [](void* p) { delete static_cast<T*>(p); };
        if constexpr (requires { T::lifetime; })
            slot.lifetime = T::lifetime;
        else
            slot.lifetime = Lifetime::Session;
        slot.made = ++made_;
    }

    void Drop(bool sessionOnly);
    static EngineContext* ProcessContext();

    std::array<Slot, kMaxSlots> slots_{};
    std::size_t made_ = 0;
    static EngineContext* current_;
};

// The current context.
inline EngineContext& Context() { return EngineContext::Current(); }

}  // namespace engine
