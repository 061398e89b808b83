/*
 * Opens the display, sound and frame hooks for a windowed run, then loops over events, the
 * caller's callback, one engine step and a wait until the run ends. The step's length is measured
 * on a steady clock, while a separate tally of working time feeds the summary logged at the end.
 */
#include "engine/app/WindowedApp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/app/FramePhases.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Display.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIRenderer.h"

namespace engine {

// Engine::Reset isn't called here, so engine state set up earlier is kept; the destructor does the
// reset. If opening the display throws, that destructor doesn't run.
WindowedApp::WindowedApp(int width, int height) {
    Display::Initialize(DisplayMode::Windowed, width, height);
    AudioSystem::Initialize(false);
    UIRenderer::Install();
    InstallFramePhases();
    Engine::UseVirtualClock(false);
    Screen::SetOrientation(ScreenOrientation::Portrait);
}

// The display, opened first, is closed last, after the engine has been reset.
WindowedApp::~WindowedApp() {
    AudioSystem::Shutdown();
    Engine::Reset();
    Display::Shutdown();
}

int WindowedApp::Run(int frames, const std::string& screenshotPath, const std::function<bool()>& beforeFrame) {
    using Clock = std::chrono::steady_clock;
    if (!screenshotPath.empty() && frames <= 0) Log::Warning("--screenshot needs --frames; no screenshot is taken.");
    auto last = Clock::now();
    int exitCode = 0;
    // Frame time: the work of a frame (events, the engine step, showing it), without the wait
    // for the next one; the first frame (shaders compiled, content loaded) is left out.
    double workSeconds = 0, slowest = 0;
    int timed = 0;
    const auto started = Clock::now();
    auto secondFrame = started;
    for (int frame = 1;; ++frame) {
        const auto workStart = Clock::now();
        if (frame == 2) secondFrame = workStart;
        if (!Display::PumpEvents()) break;
        if (beforeFrame && !beforeFrame()) break;
        // Taken at the same point in each pass, so the difference covers the previous step and its
        // wait.
        const auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // No earlier frame exists to measure from, so a nominal step is used: 1/30 s at a target
        // of 30, or 1/60 s when no target is set.
        if (frame == 1) dt = 1.0f / static_cast<float>(Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60);
        const bool shoot = frames > 0 && frame == frames && !screenshotPath.empty();
        // Requested before the step, because the frame is drawn and finished inside it.
        if (shoot) Renderer::CaptureScreenshot(screenshotPath);
        Engine::Step(dt);
        if (frame > 1) {
            const double work = std::chrono::duration<double>(Clock::now() - workStart).count();
            workSeconds += work;
            slowest = std::max(slowest, work);
            ++timed;
        }
        if (shoot && !std::filesystem::exists(screenshotPath)) exitCode = 1;
        // Leaving before the wait keeps the last frame from being paced for nothing.
        if (Engine::quitRequested() || (frames > 0 && frame >= frames)) break;
        Display::WaitForNextFrame(Time::targetFrameRate());
    }
    if (timed > 0) {
        // Waits count here but not in workSeconds, so 4 ms of mean work can go with 60 FPS shown.
        const double wall = std::chrono::duration<double>(Clock::now() - secondFrame).count();
        char line[200];
        std::snprintf(line, sizeof line, "Frame time: %.2f ms mean, %.2f ms slowest over %d frames; %.1f FPS shown",
                      workSeconds * 1e3 / timed, slowest * 1e3, timed, wall > 0 ? timed / wall : 0.0);
        Log::Info(line);
    }
    // Every way out of the loop by break arrives here, including a closed window and a callback
    // that returned false.
    Engine::SendApplicationQuit();
    return exitCode;
}

}  // namespace engine
