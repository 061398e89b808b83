#pragma once
// Runs the game in an SDL window on the real clock: events, one engine frame, frame pacing to
// Time::targetFrameRate. Closing the window (or Application::Quit) ends the loop cleanly.
#include <functional>
#include <string>

namespace engine {

class WindowedApp {
public:
    // Opens the window, the GL backend and the sound device; throws InvalidOperationException
    // when no window can be had.
    WindowedApp(int width = 540, int height = 960);
    ~WindowedApp();
    WindowedApp(const WindowedApp&) = delete;
    WindowedApp& operator=(const WindowedApp&) = delete;

    // Runs until closed, or for `frames` frames when > 0. With a screenshot path, frame `frames`
    // is written there as PNG. `beforeFrame`, when given, runs before each frame (after its
    // events) and ends the run by returning false. Returns the process exit code.
    int Run(int frames = 0, const std::string& screenshotPath = {}, const std::function<bool()>& beforeFrame = {});
};

}  // namespace engine
