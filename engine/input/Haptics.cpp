/*
 * Sends single rumbles to a haptics device and plays timed patterns on it. Play enters the first
 * step, then Update feeds each frame's time to Advance, which walks the steps and starts a rumble
 * on entering an odd one. Device and pattern share one static State, and the device is created on
 * first need.
 */
#include "engine/input/Haptics.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/sdl/SdlHaptics.h"

namespace engine {

namespace {

struct Pattern {
    std::vector<std::int64_t> steps;
    int repeat = -1;
    size_t index = 0;
    double leftMs = 0;  // of the current step
    bool playing = false;
};

struct State {
    std::unique_ptr<HapticsDevice> device;
    Pattern pattern;
    bool hooked = false;
};

State& S() {
    static State s;
    return s;
}

HapticsDevice& Device() {
    State& s = S();
    if (!s.device) s.device = std::make_unique<SdlHapticsDevice>();
    return *s.device;
}

// Enters step `i`: odd steps rumble for their length, even ones pause.
void Enter(Pattern& p, size_t i) {
    p.index = i;
    // Negative lengths count as zero, and a zero-length rumble never reaches the device.
    p.leftMs = static_cast<double>(std::max<std::int64_t>(p.steps[i], 0));
    if (i % 2 == 1 && p.leftMs > 0) Device().Rumble(1, static_cast<std::uint32_t>(p.leftMs));
}

void Advance(double ms) {
    Pattern& p = S().pattern;
    // A long frame may cross several steps; a pattern of zeros would never end a frame.
    for (int guard = 0; p.playing && guard < 1000; ++guard) {
        if (ms < p.leftMs) {
            p.leftMs -= ms;
            return;
        }
        // Time left over carries into the next step: with 200 ms left and then a 100 ms pause, a
        // 250 ms frame ends with 50 ms of the pause to go.
        ms -= p.leftMs;
        size_t next = p.index + 1;
        if (next >= p.steps.size()) {
            if (p.repeat < 0 || p.repeat >= static_cast<int>(p.steps.size())) {
                p.playing = false;
                return;
            }
            next = static_cast<size_t>(p.repeat);
        }
        Enter(p, next);
    }
}

// Engine::Reset forgets a pattern in flight.
void HookReset() {
    State& s = S();
    if (s.hooked) return;
    // The static State outlives an engine reset, so this flag keeps the hook from being added
    // twice.
    s.hooked = true;
    Engine::AddResetHook([] { S().pattern = Pattern{}; });
}

}  // namespace

bool Haptics::available() { return Device().available(); }

bool Haptics::Rumble(std::uint32_t milliseconds, float strength) {
    if (milliseconds == 0) return false;
    return Device().Rumble(strength, milliseconds);
}

bool Haptics::Play(const std::vector<std::int64_t>& pattern, int repeat) {
    // Runs before the checks, so even a Play that returns false ends the previous pattern.
    Stop();
    if (pattern.empty() || !Device().available()) return false;
    HookReset();
    Pattern& p = S().pattern;
    p.steps = pattern;
    p.repeat = repeat;
    p.playing = true;
    Enter(p, 0);
    // Passes a zero-length first pause at once: {0, 200} starts its rumble here instead of at the
    // next Update.
    Advance(0);
    return true;
}

void Haptics::Stop() {
    S().pattern.playing = false;
    Device().Stop();
}

bool Haptics::patternPlaying() { return S().pattern.playing; }

void Haptics::Update(float unscaledDeltaTime) {
    if (S().pattern.playing) Advance(static_cast<double>(unscaledDeltaTime) * 1000.0);
}

void Haptics::Install(std::unique_ptr<HapticsDevice> device) {
    // A pattern in flight is dropped so that it doesn't carry on with the new device.
    S().pattern = Pattern{};
    S().device = std::move(device);
}

HapticsDevice* Haptics::device() { return &Device(); }

}  // namespace engine
