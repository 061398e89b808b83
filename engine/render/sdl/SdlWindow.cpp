/*
 * Opens an SDL window with a GL context, keeps its pixel size up to date and turns SDL events into
 * application calls. PollEvents is the centre: each event goes to the observer, then to the
 * window's own handling of quit, resize, pause and full screen, and last to the input layer. Every
 * path that may change the size ends in RefreshSize, so width_ and height_ follow the drawable.
 */
#include "engine/render/sdl/SdlWindow.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/Exceptions.h"
#include "engine/input/sdl/SdlInput.h"
#include "engine/platform/Application.h"

namespace engine {

// The destructor does not run when a constructor throws, so each failing step below undoes the
// steps before it by hand.
SdlWindow::SdlWindow(int width, int height, const std::string& title, bool hidden) {
    // Touches are fingers and the mouse is one more finger; SDL must not fake one from the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw InvalidOperationException(std::string("Cannot start the video system: ") + SDL_GetError());
    // A window nobody sees is no window: only a user who asks for such a driver gets one.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // A variable that is set but empty counts as no choice.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(chosen && *chosen)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw InvalidOperationException("No display to open a window on (only SDL's '" + driver +
                                        "' video driver is available); run with --headless or under xvfb-run");
    }
#if defined(__EMSCRIPTEN__)
    // WebGL 2, the browser's OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // GL attributes only affect windows and contexts created after them, so they all come before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window_ = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (hidden ? SDL_WINDOW_HIDDEN : 0));
    if (!window_) {
        // The text is copied first because the cleanup calls may replace SDL's last error.
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw InvalidOperationException("Cannot open a window: " + error);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::string error = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw InvalidOperationException("Cannot create an OpenGL 3.3 core context: " + error);
    }
    SDL_GL_MakeCurrent(window_, context_);
    float ddpi = 0;
    // When SDL cannot tell the density, dpi_ keeps its default of 96.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0 && ddpi > 0) dpi_ = ddpi;
    RefreshSize();
}

SdlWindow::~SdlWindow() {
    // The context goes before the window it was made for, and the subsystems go last.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // Once nothing of SDL is in use, let it release its helpers (the D-Bus connection).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// Asks for the drawable size in pixels, which on a high-DPI display can be larger than the window
// size in screen units.
void SdlWindow::RefreshSize() { SDL_GL_GetDrawableSize(window_, &width_, &height_); }

void SdlWindow::SetFullScreen(bool on) {
    // The flag changes only if SDL accepted the switch, so a refused request leaves it telling the
    // truth.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullScreen_ = on;
    RefreshSize();
}

void SdlWindow::SetSize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
    RefreshSize();
}

void SdlWindow::SetScreenSaverEnabled(bool enabled) {
    if (enabled)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

void SdlWindow::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

// An interval of 1 waits for the vertical blank and 0 swaps at once. It applies to the current GL
// context.
void SdlWindow::SetVSync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

// SDL reports a rate of 0 when it does not know it, so both that and a failed query fall back to
// 60.
int SdlWindow::refreshRate() const {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

// Drains the whole queue even after a quit request, then returns false if one was seen.
bool SdlWindow::PollEvents() {
    bool keepRunning = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A taken event is hidden from the input layer only; quit, resize, pause and the
        // full-screen keys below still act on it.
        const bool taken = eventObserver && eventObserver(&e);
        if (e.type == SDL_QUIT) keepRunning = false;
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) keepRunning = false;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                RefreshSize();
            // A minimised or hidden window is the desktop's pause (the game stamps its offline
            // time); focus changes are not.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
                Application::NotifyPause(true);
            if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
                Application::NotifyPause(false);
        }
        // F11 and Alt+Enter toggle full screen, as desktop players expect.
        if (e.type == SDL_KEYDOWN && !e.key.repeat &&
            (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))))
            SetFullScreen(!fullScreen_);
        if (taken) continue;
        int windowW = 0, windowH = 0;
        // SDL gives mouse positions in window units while width_ and height_ are pixels, so the
        // input layer receives both sizes. An 800 unit wide window may have 1600 pixels.
        SDL_GetWindowSize(window_, &windowW, &windowH);
        SdlInput::HandleEvent(e, windowW, windowH, width_, height_);
    }
    return keepRunning;
}

void SdlWindow::SwapBuffers() { SDL_GL_SwapWindow(window_); }

}  // namespace engine
