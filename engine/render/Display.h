#pragma once
// Picks and owns the window and the graphics backend: SDL + OpenGL for the desktop game, or
// the null pair for headless runs and tests. Before Initialize, a null window of the default
// size answers, so screen facts are always available.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Backend.h"
#include "engine/render/Window.h"

namespace engine {

// HiddenWindow: a real window and GL backend that never shows (benchmarks of drawing).
enum class DisplayMode { Windowed, Headless, HiddenWindow };

class Display {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    // Throws InvalidOperationException when a window was asked for and none can be had.
    static void Initialize(DisplayMode mode, int width = kDefaultWidth, int height = kDefaultHeight,
                           const std::string& title = "Street Crew");
    static void Shutdown();
    static bool headless();
    // Rises with every Initialize/Shutdown: GPU handles of an older generation are void.
    static uint64_t generation();

    static Window& window();
    static render::Backend& backend();

    // Input phase: feeds platform events to the input state. False once the user closed the
    // window (the frame loop then quits cleanly).
    static bool PumpEvents();
    // After the render phase: shows the frame.
    static void Present();
    // Sleeps until the next frame is due at `targetFrameRate` (<= 0: wait for vsync instead).
    // Headless runs never wait.
    static void WaitForNextFrame(int targetFrameRate);
};

}  // namespace engine
