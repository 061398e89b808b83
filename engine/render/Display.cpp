#include "engine/render/Display.h"

#include <chrono>
#include <thread>

#include "engine/core/EngineContext.h"
#include "engine/render/Screen.h"
#include "engine/render/null/NullBackend.h"
#include "engine/render/null/NullWindow.h"

namespace engine {

namespace {
using Clock = std::chrono::steady_clock;

// Outlives Reset, and the process's context is never torn down: assets cached elsewhere may
// still release handles at exit.
struct State {
    static constexpr Lifetime lifetime = Lifetime::Process;
    std::unique_ptr<render::Backend> backend;  // destroyed before the window (GL context)
    std::unique_ptr<Window> window;
    bool headless = true;
    Clock::time_point nextFrame{};  // the epoch: pacing starts afresh
    int pacedRate = -1;
    uint64_t generation = 1;
};
State& S() { return Context().Get<State>(); }
void EnsureDefaults() {
    State& s = S();
    if (!s.window) s.window = std::make_unique<NullWindow>(Display::kDefaultWidth, Display::kDefaultHeight);
    if (!s.backend) s.backend = std::make_unique<render::NullBackend>();
}
}  // namespace

void Display::Initialize(DisplayMode mode, int width, int height, const std::string& title) {
    Shutdown();
    State& s = S();
    if (mode == DisplayMode::Headless) {
        s.window = std::make_unique<NullWindow>(width, height);
        s.backend = std::make_unique<render::NullBackend>();
        s.headless = true;
        return;
    }
    auto window = Window::Open(width, height, title, mode == DisplayMode::HiddenWindow);
    auto backend = render::Backend::ForWindow(*window);
    backend->SetWindowPixels(window->width(), window->height());
    // A window may keep the display awake by default (SDL does); follow the game's sleep setting.
    window->SetScreenSaverEnabled(Screen::sleepTimeout() != SleepTimeout::NeverSleep);
    s.window = std::move(window);
    s.backend = std::move(backend);
    s.headless = false;
}

void Display::Shutdown() {
    State& s = S();
    ++s.generation;
    s.backend.reset();
    s.window.reset();
    s.headless = true;
    s.pacedRate = -1;
}

bool Display::headless() { return S().headless; }

uint64_t Display::generation() { return S().generation; }

Window& Display::window() {
    EnsureDefaults();
    return *S().window;
}

render::Backend& Display::backend() {
    EnsureDefaults();
    return *S().backend;
}

bool Display::PumpEvents() {
    EnsureDefaults();
    bool running = S().window->PollEvents();
    S().backend->SetWindowPixels(S().window->width(), S().window->height());
    return running;
}

void Display::Present() {
    EnsureDefaults();
    if (S().headless) return;
    S().backend->Present();
    S().window->SwapBuffers();
}

void Display::WaitForNextFrame(int targetFrameRate) {
    State& s = S();
    if (s.headless || !s.window) return;
    if (targetFrameRate != s.pacedRate) {
        // Pacing and vsync fight each other; use one or the other.
        s.window->SetVSync(targetFrameRate <= 0);
        s.pacedRate = targetFrameRate;
        s.nextFrame = Clock::time_point{};
    }
    if (targetFrameRate <= 0) return;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(1'000'000'000) / targetFrameRate);
    Clock::time_point now = Clock::now();
    if (s.nextFrame == Clock::time_point{} || now > s.nextFrame + period * 4)
        s.nextFrame = now;  // resync after a stall
    s.nextFrame += period;
    while ((now = Clock::now()) < s.nextFrame) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(s.nextFrame - now);
        // Sleep most of the wait, spin the last millisecond for an even cadence.
        if (left > std::chrono::microseconds(1500))
            std::this_thread::sleep_for(left - std::chrono::microseconds(1000));
        else
            std::this_thread::yield();
    }
}

}  // namespace engine
