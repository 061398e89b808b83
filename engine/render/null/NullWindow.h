/*
 * Remembers the size and full-screen flag it is given and reports them back, while the calls that
 * would reach a real display do nothing.
 */
#pragma once
// The window of headless runs: it answers screen questions (size, dpi, full screen) and shows
// nothing.
#include <string>

#include "engine/render/Window.h"

namespace engine {

class NullWindow final : public Window {
public:
    NullWindow(int width, int height) : width_(width), height_(height) {}
    bool isHeadless() const override { return true; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    float dpi() const override { return 160.0f; }
    bool fullScreen() const override { return fullScreen_; }
    void SetFullScreen(bool on) override { fullScreen_ = on; }
    // Stored as given, with no lower limit.
    void SetSize(int width, int height) override {
        width_ = width;
        height_ = height;
    }
    void SetScreenSaverEnabled(bool) override {}
    void SetTitle(const std::string&) override {}
    void SetVSync(bool) override {}
    // Never asks the caller to stop, so a headless run has to end by some other means.
    bool PollEvents() override { return true; }
    void SwapBuffers() override {}

private:
    int width_, height_;
    bool fullScreen_ = false;
};

}  // namespace engine
