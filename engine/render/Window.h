#pragma once
// The platform's window (or its absence). The SDL window carries the GL context; the null
// window answers screen questions for headless runs. An Android port adds a window here.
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

class NullWindow final : public Window {
public:
    NullWindow(int width, int height) : width_(width), height_(height) {}
    bool isHeadless() const override { return true; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    float dpi() const override { return 160.0f; }
    bool fullScreen() const override { return fullScreen_; }
    void SetFullScreen(bool on) override { fullScreen_ = on; }
    void SetSize(int width, int height) override {
        width_ = width;
        height_ = height;
    }
    void SetScreenSaverEnabled(bool) override {}
    void SetTitle(const std::string&) override {}
    void SetVSync(bool) override {}
    bool PollEvents() override { return true; }
    void SwapBuffers() override {}

private:
    int width_, height_;
    bool fullScreen_ = false;
};

}  // namespace engine
