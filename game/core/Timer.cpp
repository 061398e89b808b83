/*
 * Accumulates physics-step time and turns it into interval and completion calls. The SwitchOn
 * overloads store settings and callbacks, clear the counters and enable the component; FixedUpdate
 * then feeds AddInterval, which decides whether a tick is due. On a tick the stored callback runs
 * first through Call, then the matching event list.
 */
#include "game/core/Timer.h"

#include <climits>
#include <cstdint>
#include <utility>

#include "engine/assets/Reflection.h"
#include "engine/core/Time.h"

ENGINE_REGISTER_COMPONENT(Runtime::Timer)
ENGINE_REGISTER_METHOD(Runtime::Timer, SwitchOn)
ENGINE_REGISTER_METHOD(Runtime::Timer, SwitchOff)
ENGINE_REGISTER_METHOD(Runtime::Timer, Reset)
ENGINE_REGISTER_METHOD(Runtime::Timer, Restart)
ENGINE_REGISTER_METHOD(Runtime::Timer, AddInterval)

namespace Runtime {

void Timer::Run() {
    // Start copies _AutoStart into the enabled state, so the flag must change too or a switch made
    // before Start would be undone there.
    _AutoStart = true;
    SetEnabled(true);
}

void Timer::SwitchOn() { Run(); }

void Timer::SwitchOn(float time, TimerCallback onComplete) { SwitchOn(time, 1, nullptr, std::move(onComplete)); }

void Timer::SwitchOn(float interval, int repeatCount, TimerCallback onComplete) {
    SwitchOn(interval, repeatCount, nullptr, std::move(onComplete));
}

void Timer::SwitchOn(float interval, int repeatCount, TimerCallback onInterval, TimerCallback onComplete) {
    _Interval = interval;
    _RepeatCount = repeatCount;
    onIntervalCall = std::move(onInterval);
    onCompleteCall = std::move(onComplete);
    // Tells a Call in progress that its slot was replaced, even when the new callback is empty.
    ++callbacksSet;
    Reset();
    Run();
}

void Timer::SwitchOn(TimerCallback onInterval, TimerCallback onComplete) {
    onIntervalCall = std::move(onInterval);
    onCompleteCall = std::move(onComplete);
    ++callbacksSet;
    Reset();
    Run();
}

void Timer::SwitchOff() {
    _AutoStart = false;
    SetEnabled(false);
}

void Timer::Reset() {
    currentTime = 0;
    currentCount = 0;
    lastTime = 0;
    deltaTime = 0;
}

void Timer::Restart() {
    Reset();
    Run();
}

void Timer::Start() { SetEnabled(_AutoStart); }

void Timer::FixedUpdate() { AddInterval(engine::Time::fixedDeltaTime()); }

void Timer::AddInterval(float dt) {
    if (IsDestroyed()) return;
    currentTime += dt;
    if (currentTime < _Delay) return;
    // lastTime starts at 0, so the first tick waits for the larger of _Delay and _Interval: with 3
    // and 1, ticks come at about 3, 4, 5, the first with a deltaTime of 3.
    if (currentTime - lastTime < _Interval) return;
    deltaTime = currentTime - lastTime;
    lastTime = currentTime;
    ++currentCount;

    if (_RepeatCount <= 0) {
        // Keeps the count from overflowing; the time restarts as well, so _Delay applies again.
        if (currentCount == INT_MAX) Reset();
    } else if (currentCount >= _RepeatCount) {
        // Switched off before the callback, so one that switches the timer on again also escapes
        // the destruction below. The last tick makes no interval call: a _RepeatCount of 3 gives
        // two interval calls and one completion.
        _AutoStart = false;
        SetEnabled(false);
        Call(onCompleteCall);
        if (IsDestroyed()) return;
        OnCompleteEvent.Invoke();
        if (_AutoDestory && !enabled() && !IsDestroyed()) engine::Object::Destroy(this);
        return;
    }

    Call(onIntervalCall);
    if (IsDestroyed()) return;
    OnIntervalEvent.Invoke();
}

void Timer::Call(TimerCallback& slot) {
    if (!slot) return;
    // The callback runs from a local of its own, moved out (no copy, no allocation): it may
    // switch the timer on with new callbacks, which then stay.
    struct Running {
        Timer* timer;
        TimerCallback& slot;
        TimerCallback callback;
        std::uint64_t set;
        // Put back unless replaced, also when the callback throws.
        ~Running() {
            if (timer->callbacksSet == set) slot = std::move(callback);
        }
    } running{this, slot, std::move(slot), callbacksSet};
    // A moved-from std::function has an unspecified value, so the slot is emptied explicitly.
    slot = nullptr;
    running.callback(this);
}

}  // namespace Runtime
