#pragma once
// Scales the engine's time for some real seconds and then restores the values captured before.
// Overlapping runs change the scaling at once; every expiry restores the first captured values.
#include <functional>

#include "engine/core/Routine.h"
#include "game/core/MonoSingleton.h"

namespace Runtime {

class SlowMotion : public Modules::Patterns::MonoSingleton<SlowMotion> {
public:
    bool IsScaled() const { return isScaled; }
    void CheckScale();
    void RunFor(float delay, float factor, std::function<void()> onComplete = nullptr);
    void Stop();
    void ForceStop();

    float OriTimeScale() const { return oriTimeScale; }
    float OriFixedDeltaTime() const { return oriFixedDeltaTime; }
    float SlowdownFactor() const { return slowdownFactor; }

    void Awake() override;

private:
    engine::Routine WaitAndRestore(float delay, std::function<void()> onComplete);

    float oriTimeScale = 1;
    float oriFixedDeltaTime = 0.02f;
    bool isScaled = false;
    float slowdownFactor = 1;
};

}  // namespace Runtime
