/*
 * Slows engine time for a while: the normal values are captured, the scale is changed, and a
 * coroutine restores them before calling back.
 */
#include "game/core/SlowMotion.h"

#include <utility>

#include "engine/assets/Reflection.h"
#include "engine/core/Time.h"

ENGINE_REGISTER_COMPONENT(Runtime::SlowMotion)

namespace Runtime {

void SlowMotion::Awake() { CheckScale(); }

void SlowMotion::CheckScale() {
    // Keeps a run started during another from capturing the slowed values as the normal ones.
    if (isScaled) return;
    oriTimeScale = engine::Time::timeScale();
    oriFixedDeltaTime = engine::Time::fixedDeltaTime();
    isScaled = true;
}

void SlowMotion::RunFor(float delay, float factor, std::function<void()> onComplete) {
    CheckScale();
    slowdownFactor = factor;
    engine::Time::SetTimeScale(factor);
    // Same number of physics steps per scaled second.
    engine::Time::SetFixedDeltaTime(engine::Time::timeScale() * oriFixedDeltaTime);
    StartCoroutine(WaitAndRestore(delay, std::move(onComplete)));
}

engine::Routine SlowMotion::WaitAndRestore(float delay, std::function<void()> onComplete) {
    // Waits in real time, since at factor 0.1 a scaled wait of 2 seconds would last 20.
    co_await engine::WaitRealtime(delay);
    ForceStop();
    if (onComplete) onComplete();
}

void SlowMotion::Stop() {
    if (isScaled) ForceStop();
}

void SlowMotion::ForceStop() {
    engine::Time::SetTimeScale(oriTimeScale);
    engine::Time::SetFixedDeltaTime(oriFixedDeltaTime);
    isScaled = false;
}

}  // namespace Runtime
