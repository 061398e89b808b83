#pragma once
// A physics-step interval timer: after _Delay it ticks every _Interval seconds, forever
// (_RepeatCount <= 0) or until _RepeatCount ticks, and can destroy itself when done. Ticks are
// measured from the previous tick, so DeltaTime reports the real spacing.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "game/core/TimerCallback.h"

namespace Runtime {

class Timer : public engine::MonoBehaviour {
public:
    template <class V>
    void Reflect(V& v) {
        v("_Delay", _Delay);
        v("_Interval", _Interval);
        v("_RepeatCount", _RepeatCount);
        v("_AutoStart", _AutoStart);
        v("_AutoDestory", _AutoDestory);
        v("OnIntervalEvent", OnIntervalEvent);
        v("OnCompleteEvent", OnCompleteEvent);
    }

    float _Delay = 0;
    float _Interval = 1;
    int _RepeatCount = 1;
    bool _AutoStart = false;
    bool _AutoDestory = true;
    engine::EventList OnIntervalEvent;
    engine::EventList OnCompleteEvent;

    // Continues from the current counters.
    void SwitchOn();
    // One shot after `time` seconds.
    void SwitchOn(float time, TimerCallback onComplete);
    void SwitchOn(float interval, int repeatCount, TimerCallback onComplete);
    void SwitchOn(float interval, int repeatCount, TimerCallback onInterval, TimerCallback onComplete);
    // New callbacks; interval, delay and repeat count stay.
    void SwitchOn(TimerCallback onInterval, TimerCallback onComplete);
    void SwitchOff();
    void Reset();
    void Restart();
    void AddInterval(float dt);

    float DeltaTime() const { return deltaTime; }
    float CurrentTime() const { return currentTime; }
    int CurrentCount() const { return currentCount; }

    void Start() override;
    void FixedUpdate() override;

protected:
    float currentTime = 0;
    int currentCount = 0;
    float lastTime = 0;
    float deltaTime = 0;
    TimerCallback onIntervalCall;
    TimerCallback onCompleteCall;

private:
    void Run();
    // Calls a callback in place; one that sets new callbacks keeps them.
    void Call(TimerCallback& slot);
    std::uint64_t callbacksSet = 0;  // rises whenever SwitchOn sets the callbacks
};

}  // namespace Runtime
