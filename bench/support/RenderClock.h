#pragma once
// Times the render phase of each frame through two hooks around it: the first after the game's
// own render-phase work (the flock's averages run at order -1000), before the renderer (0); the
// last after everything. Header only: a folder of benches without a .cpp builds no program.
#include <chrono>

#include "engine/core/Engine.h"

namespace benchsupport {

struct RenderClock {
    using Clock = std::chrono::steady_clock;
    Clock::time_point begin;
    double seconds = 0;
    int first = 0, last = 0;
    RenderClock() {
        first = engine::Engine::AddHook(
            engine::FramePhase::Render, [this] { begin = Clock::now(); }, -500);
        last = engine::Engine::AddHook(
            engine::FramePhase::Render,
            [this] { seconds += std::chrono::duration<double>(Clock::now() - begin).count(); }, 1 << 20);
    }
    ~RenderClock() {
        engine::Engine::RemoveHook(first);
        engine::Engine::RemoveHook(last);
    }
    RenderClock(const RenderClock&) = delete;
    RenderClock& operator=(const RenderClock&) = delete;
};

}  // namespace benchsupport
