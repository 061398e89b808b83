/*
 * Passes control between nested routines and records what a suspended one waits for. Starting a
 * child points the shared task's current at it, finishing points it back at the parent, and the
 * outermost end sets done.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        if (p.task) p.task->current = p.continuation;
        return p.continuation;
    }
    if (p.task) p.task->done = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    auto& child = handle_.promise();
    // The child borrows the parent's task, so waits made inside it land on the same record.
    child.task = parent.promise().task;
    child.continuation = parent;
    if (child.task) child.task->current = handle_;
    return handle_;
}

// An exception stored by the child resurfaces in the parent, at its co_await.
void Routine::await_resume() {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

namespace detail {
void SetWait(RoutineTask* task, WaitKind kind, double seconds) {
    if (!task) return;
    task->wait = kind;
    // waitFrame counts fixed steps for NextFixedStep and frames otherwise.
    task->waitFrame = kind == WaitKind::NextFixedStep ? Time::fixedStepCount() : Time::frameCount();
    switch (kind) {
        case WaitKind::Seconds:
            task->wakeAt = Time::timeAsDouble() + seconds;
            break;
        case WaitKind::Realtime:
            task->wakeAt = Time::realtimeSinceStartup() + seconds;
            break;
        default:
            task->wakeAt = 0;
            break;
    }
}
}  // namespace detail

}  // namespace engine
