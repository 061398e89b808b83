#pragma once
// The engine's state in one object. Each subsystem keeps its state in a slot of the current
// context and reaches it through Context().Get<State>(): the context's pointer, the type's
// slot index and the slot, three loads once the state exists. A slot lives for a session (made
// fresh by Engine::Reset: scenes, the clock, the navigation graph, tweens, pointers) or for the
// process (kept across Reset: the display, the sound device, frame hooks, the physics world,
// the content cache). Making another context current swaps the whole engine at once. The state
// is the main thread's: Get is not for other threads.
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
        const std::size_t index = SlotId<T>::index;
        if (index < kMaxSlots) [[likely]]
            if (void* state = slots_[index].state) [[likely]]
                return *static_cast<T*>(state);
        return MakeSlot<T>();
    }

    // The state of type T if it has been made, else null (for work that must not start it).
    template <class T>
    T* Find() {
        const std::size_t index = SlotId<T>::index;
        return index < kMaxSlots ? static_cast<T*>(slots_[index].state) : nullptr;
    }

    // Drops every session slot, the newest first; the next Get of one makes it fresh.
    void EndSession();
    // Slots holding state, for tests.
    int slotCount(Lifetime lifetime) const;

    static EngineContext& Current() {
        if (EngineContext* c = current_) [[likely]]
            return *c;
        return *(current_ = ProcessContext());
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

    // Each state type gets a slot index, the same in every context, on its first use. The
    // unassigned mark is a constant, so no static initialiser can see the index unset twice.
    static constexpr std::size_t kUnassigned = ~std::size_t{0};
    template <class T>
    struct SlotId {
        static inline std::size_t index = kUnassigned;
    };
    static std::size_t NextSlotIndex();

    // Get's slow way, kept out of line so the fast one stays a few loads.
    template <class T>
    [[gnu::noinline]] T& MakeSlot() {
        std::size_t& index = SlotId<T>::index;
        if (index == kUnassigned) index = NextSlotIndex();
        Slot& slot = slots_[index];
        if (!slot.state) Make<T>(slot);
        return *static_cast<T*>(slot.state);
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
