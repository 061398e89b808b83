#pragma once
// The platform's window (or its absence). The SDL window (render/sdl) carries the GL context;
// the null window (render/null) answers screen questions for headless runs. A port adds a
// window in a folder of its own.
#include <string>

namespace engine {

class Window {
public:
    virtual ~Window() = default;
    virtual bool isHeadless() const = 0;
    // Drawable size in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual float dpi() const = 0;
    virtual bool fullScreen() const = 0;
    virtual void SetFullScreen(bool on) = 0;
    virtual void SetSize(int width, int height) = 0;
    // The display may blank while idle (true) or must stay on (false).
    virtual void SetScreenSaverEnabled(bool enabled) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetVSync(bool on) = 0;
    // Feeds pending platform events to the input state; false once the user asked to quit.
    virtual bool PollEvents() = 0;
    virtual void SwapBuffers() = 0;
    virtual int refreshRate() const { return 60; }
};

}  // namespace engine
