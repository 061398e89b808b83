/*
 * Handles enabling of behaviours and the book-keeping for their routines and delayed calls.
 * Starting or scheduling adds an entry to this behaviour's lists and registers it with the engine;
 * stopping only marks entries as cancelled. Entries are not erased here, so a routine or call can
 * cancel itself while it is running.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    GameObject* go = gameObject();
    // Under an inactive object only the flag changes, and the engine is not told.
    if (!go || !go->activeInHierarchy()) return;
    if (value)
        Engine::OnBehaviourLive(this);
    else
        Engine::OnBehaviourDead(this);
}

MonoBehaviour::~MonoBehaviour() = default;

RoutineHandle MonoBehaviour::StartCoroutine(Routine routine) {
    // Ownership of the coroutine leaves the Routine here; an empty one gives an empty handle.
    auto handle = routine.release();
    if (!handle) return {};
    auto task = std::make_unique<detail::RoutineTask>();
    task->root = handle;
    task->current = handle;
    handle.promise().task = task.get();
    // The task stays at this address after the move into the list, so the pointer and the handle
    // built from it remain usable while the list keeps the task.
    detail::RoutineTask* raw = task.get();
    routines_.push_back(std::move(task));
    Engine::ListScheduled(this);
    // Runs synchronously up to the first wait, like a plain call.
    raw->current.resume();
    if (raw->done || raw->root.done()) {
        raw->done = true;
        // An error before the first wait reaches the caller of StartCoroutine. The task is marked
        // first, since the throw leaves the function.
        if (auto err = raw->root.promise().error) {
            raw->cancelled = true;
            std::rethrow_exception(err);
        }
    }
    return RoutineHandle(raw);
}

void MonoBehaviour::StopCoroutine(const RoutineHandle& handle) {
    for (auto& t : routines_)
        if (t.get() == handle.task()) t->cancelled = true;
}

void MonoBehaviour::StopAllCoroutines() {
    for (auto& t : routines_) t->cancelled = true;
}

void MonoBehaviour::Invoke(std::function<void()> call, float delay, const std::string& key) {
    // At time 10 a delay of 2.5 is due at 12.5; the rate of -1 marks a single call.
    invokes_.push_back({std::move(call), key, Time::timeAsDouble() + delay, -1.0});
    Engine::ListScheduled(this);
}

void MonoBehaviour::InvokeRepeating(std::function<void()> call, float delay, float rate, const std::string& key) {
    // A rate of zero or less is stored as 0, because a negative one would mean a single call.
    invokes_.push_back({std::move(call), key, Time::timeAsDouble() + delay, rate > 0 ? rate : 0.0});
    Engine::ListScheduled(this);
}

void MonoBehaviour::CancelInvoke() {
    for (auto& s : invokes_) s.cancelled = true;
}

// An empty key matches the calls scheduled without a key, not all of them.
void MonoBehaviour::CancelInvoke(const std::string& key) {
    for (auto& s : invokes_)
        if (s.key == key) s.cancelled = true;
}

// Cancelled entries may still be in the list, so a list that is not empty proves nothing.
bool MonoBehaviour::IsInvoking() const {
    for (auto& s : invokes_)
        if (!s.cancelled) return true;
    return false;
}

bool MonoBehaviour::IsInvoking(const std::string& key) const {
    for (auto& s : invokes_)
        if (!s.cancelled && s.key == key) return true;
    return false;
}

void MonoBehaviour::StopScheduled() {
    StopAllCoroutines();
    CancelInvoke();
}

}  // namespace engine
