/*
 * Holds one shared set of clock values behind static accessors. Engine, as a friend, can write the
 * state directly, while other code goes through the getters and the few setters. The inFixed flag
 * switches deltaTime, time and timeAsDouble to the fixed-step clock, so the same game code reads
 * the right values in either kind of step.
 */
#pragma once
// Frame time facts. The frame loop owns the values; game code reads them.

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
    static float deltaTime() { return s.inFixed ? s.fixedDeltaTime : s.deltaTime; }
    static float unscaledDeltaTime() { return s.unscaledDeltaTime; }
    // A float loses resolution as it grows: past 65536 seconds, about 18 hours, neighbouring
    // values lie 1/128 second apart.
    static float time() { return static_cast<float>(s.inFixed ? s.fixedTime : s.time); }
    // The same clock in double precision, for long sessions.
    static double timeAsDouble() { return s.inFixed ? s.fixedTime : s.time; }
    static float unscaledTime() { return static_cast<float>(s.unscaledTime); }
    static float fixedTime() { return static_cast<float>(s.fixedTime); }
    static double realtimeSinceStartup() { return s.realtime; }
    static float fixedDeltaTime() { return s.fixedDeltaTime; }
    // Keeps the step above zero: a request for 0 or -1 stores 0.0001.
    static void SetFixedDeltaTime(float value) { s.fixedDeltaTime = value > 0.0001f ? value : 0.0001f; }
    static float timeScale() { return s.timeScale; }
    // Negative scales become 0, so the scale cannot ask for time to run backwards.
    static void SetTimeScale(float value) { s.timeScale = value < 0 ? 0 : value; }
    static float maximumDeltaTime() { return s.maximumDeltaTime; }
    static void SetMaximumDeltaTime(float value) { s.maximumDeltaTime = value; }
    static int frameCount() { return s.frameCount; }
    static int targetFrameRate() { return s.targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s.targetFrameRate = fps; }
    static bool inFixedTimeStep() { return s.inFixed; }
    // Fixed steps run so far.
    static int fixedStepCount() { return s.fixedStepCount; }

private:
    friend class Engine;
    using State = detail::TimeState;
    static inline State s;
};

}  // namespace engine
