/*
 * Turns InputState's finger records into Finger values and hands them to three handler lists, for
 * down, update and up. The shared Events object in the engine context hooks InputState's callbacks
 * when it is built, and each callback converts its record and invokes the matching list.
 * GetFingers reads the current records directly, without those hooks.
 */
#include "engine/input/Fingers.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/input/InputState.h"

namespace engine {

int FingerEvent::Add(Handler handler) {
    handlers_.push_back({next_, std::move(handler)});
    return next_++;
}

void FingerEvent::Remove(int token) {
    // During an Invoke the entry is only marked, since erasing would shift entries under the
    // running loop; the outermost Invoke erases it at its end.
    for (Entry& e : handlers_)
        if (e.token == token) e.removed = true;
    if (depth_ == 0) std::erase_if(handlers_, [](const Entry& e) { return e.removed; });
}

void FingerEvent::Clear() {
    if (depth_ == 0)
        handlers_.clear();
    else
        for (Entry& e : handlers_) e.removed = true;
}

void FingerEvent::Invoke(const Finger& finger) {
    // Handlers may add or remove handlers while this runs: added ones wait for the next event.
    ++depth_;
    const std::size_t n = handlers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (handlers_[i].removed) continue;
        // Calls a copy, because a handler that calls Add may reallocate handlers_ and destroy the
        // stored function while it runs.
        Handler h = handlers_[i].handler;
        h(finger);
    }
    --depth_;
    if (depth_ == 0) std::erase_if(handlers_, [](const Entry& e) { return e.removed; });
}

namespace {

Finger ToFinger(const InputState::FingerRecord& r) {
    Finger f;
    f.index = r.index;
    f.screenPosition = Vector2(r.screenPosition.x, r.screenPosition.y);
    f.lastScreenPosition = Vector2(r.lastScreenPosition.x, r.lastScreenPosition.y);
    // Moving from x 100 to x 110 since the last frame gives a delta of 10.
    f.screenDelta = f.screenPosition - f.lastScreenPosition;
    f.startScreenPosition = Vector2(r.startScreenPosition.x, r.startScreenPosition.y);
    f.age = r.age;
    f.isActive = r.isActive;
    f.down = r.down;
    f.up = r.up;
    return f;
}

struct Events {
    FingerEvent down, update, up;
    Events() {
        InputState& s = InputState::Instance();
        // The callbacks capture this, so the Events object must keep its address while InputState
        // holds them.
        s.onFingerDown = [this](const InputState::FingerRecord& r) { down.Invoke(ToFinger(r)); };
        s.onFingerUpdate = [this](const InputState::FingerRecord& r) { update.Invoke(ToFinger(r)); };
        s.onFingerUp = [this](const InputState::FingerRecord& r) { up.Invoke(ToFinger(r)); };
    }
};

// Outlives Reset, as the input it listens to does.
struct Slot {
    static constexpr Lifetime lifetime = Lifetime::Process;
    Events events;
};
Events& E() { return Context().Get<Slot>().events; }

}  // namespace

FingerEvent& Fingers::OnFingerDown() { return E().down; }
FingerEvent& Fingers::OnFingerUpdate() { return E().update; }
FingerEvent& Fingers::OnFingerUp() { return E().up; }

std::vector<Finger> Fingers::GetFingers() {
    std::vector<Finger> out;
    for (const auto& r : InputState::Instance().fingers()) out.push_back(ToFinger(r));
    return out;
}

void Fingers::Reset() {
    // Only the handlers go; the InputState callbacks stay hooked, so handlers added later still
    // get events.
    E().down.Clear();
    E().update.Clear();
    E().up.Clear();
}

}  // namespace engine
