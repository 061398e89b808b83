#pragma once
// Frame time facts. The frame loop owns the values; game code reads them. They live in the
// engine context for a session: Engine::Reset starts the clock again.
#include "engine/core/EngineContext.h"

namespace engine {

namespace detail {
struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    double realtime = 0;
    // 0.02 seconds makes 50 fixed steps per second of fixed time.
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    int targetFrameRate = 45;
    bool inFixed = false;
    int fixedStepCount = 0;
    double fixedAccumulator = 0;
};
}  // namespace detail

class Time {
public:
    static float deltaTime() {
        const State& t = S();
        return t.inFixed ? t.fixedDeltaTime : t.deltaTime;
    }
    static float unscaledDeltaTime() { return S().unscaledDeltaTime; }
    static float time() { return static_cast<float>(timeAsDouble()); }
    // The same clock in double precision, for long sessions.
    static double timeAsDouble() {
        const State& t = S();
        return t.inFixed ? t.fixedTime : t.time;
    }
    static float unscaledTime() { return static_cast<float>(S().unscaledTime); }
    static float fixedTime() { return static_cast<float>(S().fixedTime); }
    static double realtimeSinceStartup() { return S().realtime; }
    static float fixedDeltaTime() { return S().fixedDeltaTime; }
    static void SetFixedDeltaTime(float value) { S().fixedDeltaTime = value > 0.0001f ? value : 0.0001f; }
    static float timeScale() { return S().timeScale; }
    static void SetTimeScale(float value) { S().timeScale = value < 0 ? 0 : value; }
    static float maximumDeltaTime() { return S().maximumDeltaTime; }
    static void SetMaximumDeltaTime(float value) { S().maximumDeltaTime = value; }
    static int frameCount() { return S().frameCount; }
    static int targetFrameRate() { return S().targetFrameRate; }
    static void SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }
    static bool inFixedTimeStep() { return S().inFixed; }
    // Fixed steps run so far.
    static int fixedStepCount() { return S().fixedStepCount; }

private:
    friend class Engine;
    using State = detail::TimeState;
    static State& S() { return Context().Get<State>(); }
};

}  // namespace engine
