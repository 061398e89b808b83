#pragma once
// Routines: C++20 coroutines bound to a behaviour.
//
//   engine::Routine Blink() { co_await engine::WaitSeconds(0.2f); ... }
//   StartCoroutine(Blink());
//
// A routine may also co_await another Routine, which runs to its end first.
#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

namespace engine {

class MonoBehaviour;

enum class WaitKind { None, Seconds, Realtime, NextFrame, NextFixedStep, EndOfFrame };

namespace detail {
struct RoutineTask;
}

class Routine {
public:
    struct promise_type {
        detail::RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Awaiting a routine from inside another runs it as a nested step.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
    void await_resume();

    std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

private:
    std::coroutine_handle<promise_type> handle_;
};

namespace detail {
struct RoutineTask {
    std::coroutine_handle<Routine::promise_type> root;
    std::coroutine_handle<> current;  // innermost running routine
    WaitKind wait = WaitKind::None;
    double wakeAt = 0;  // scaled or real seconds, by wait kind
    int waitFrame = 0;  // frame of the wait, so NextFrame skips the current one
    bool done = false;
    bool cancelled = false;
    ~RoutineTask() {
        if (root) root.destroy();
    }
};

void SetWait(RoutineTask* task, WaitKind kind, double seconds);
}  // namespace detail

// A stoppable reference to a started routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(detail::RoutineTask* t) : task_(t) {}
    detail::RoutineTask* task() const { return task_; }
    explicit operator bool() const { return task_ != nullptr; }

private:
    detail::RoutineTask* task_ = nullptr;
};

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
        detail::SetWait(h.promise().task, kind, seconds);
    }
    void await_resume() const noexcept {}
};

// Scaled game seconds.
inline WaitAwaiter WaitSeconds(float seconds) { return {WaitKind::Seconds, seconds}; }
// Real seconds, unaffected by the time scale.
inline WaitAwaiter WaitRealtime(float seconds) { return {WaitKind::Realtime, seconds}; }
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0}; }
inline WaitAwaiter NextFixedStep() { return {WaitKind::NextFixedStep, 0}; }
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0}; }

}  // namespace engine
