/*
 * Holds the process's one window and graphics backend and paces the frame loop. Initialize drops
 * the old pair before it builds a new one, and the accessors fill any gap with null versions, so
 * callers get a usable reference even after Shutdown. In a frame, PumpEvents comes first, Present
 * shows the result and WaitForNextFrame holds the loop until the next frame is due.
 */
#include "engine/render/Display.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/render/gl/GLBackend.h"
#include "engine/render/null/NullBackend.h"
#include "engine/render/null/NullWindow.h"
#include "engine/render/Screen.h"
#include "engine/render/sdl/SdlWindow.h"

namespace engine {

namespace {
struct State {
    std::unique_ptr<render::Backend> backend;  // destroyed before the window (GL context)
    std::unique_ptr<Window> window;
    bool headless = true;
    uint64_t nextFrame = 0;
    int pacedRate = -1;
    uint64_t generation = 1;
};
// Never destroyed: assets cached in other statics may still release handles at exit.
State& S() {
    static State& s = *new State;
    return s;
}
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
    // The window comes first because the GL backend needs its context. Both stay local until they
    // are complete: if either constructor throws, the state remains as Shutdown left it, headless
    // and empty.
    auto window = std::make_unique<SdlWindow>(width, height, title, mode == DisplayMode::HiddenWindow);
    auto backend = std::make_unique<render::GLBackend>();
    backend->SetWindowPixels(window->width(), window->height());
    // SDL keeps the display awake by default; follow the game's sleep setting instead.
    window->SetScreenSaverEnabled(Screen::sleepTimeout() != SleepTimeout::NeverSleep);
    s.window = std::move(window);
    s.backend = std::move(backend);
    s.headless = false;
}

void Display::Shutdown() {
    State& s = S();
    // Initialize passes through here too, so handles made on the null defaults also become
    // outdated.
    ++s.generation;
    s.backend.reset();
    s.window.reset();
    s.headless = true;
    // Forgets the old window's pacing, so a wait at 60 sets vsync on a new window even if the last
    // one also ran at 60.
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
    // Repeated after each poll so that the backend follows a resized window; the cast gives null
    // for the null backend, which is skipped.
    if (auto* gl = dynamic_cast<render::GLBackend*>(S().backend.get()))
        gl->SetWindowPixels(S().window->width(), S().window->height());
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
        s.nextFrame = 0;
    }
    if (targetFrameRate <= 0) return;
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t period = freq / static_cast<uint64_t>(targetFrameRate);
    uint64_t now = SDL_GetPerformanceCounter();
    // At 60 frames per second, being over four periods (about 67 ms) late restarts the schedule
    // from now. Smaller delays keep it, and the following waits shrink to catch up.
    if (s.nextFrame == 0 || now > s.nextFrame + period * 4) s.nextFrame = now;  // resync after a stall
    // Steps from the previous due time rather than from now, so small oversleeps don't add up.
    s.nextFrame += period;
    while ((now = SDL_GetPerformanceCounter()) < s.nextFrame) {
        const uint64_t left = s.nextFrame - now;
        // With 5000 microseconds left, the loop sleeps 4000 and then measures again, since a sleep
        // may overrun.
        const auto micros = static_cast<int64_t>(left * 1000000 / freq);
        // Sleep most of the wait, spin the last millisecond for an even cadence.
        if (micros > 1500)
            std::this_thread::sleep_for(std::chrono::microseconds(micros - 1000));
        else
            std::this_thread::yield();
    }
}

}  // namespace engine
