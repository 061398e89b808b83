#pragma once
// SDL2 window with an OpenGL 3.3 core context.
#include <string>

#include "engine/render/Window.h"

struct SDL_Window;

namespace engine {

class SdlWindow final : public Window {
public:
    // Throws InvalidOperationException when no window or GL 3.3 context can be made.
    SdlWindow(int width, int height, const std::string& title, bool hidden = false);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool isHeadless() const override { return false; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    float dpi() const override { return dpi_; }
    bool fullScreen() const override { return fullScreen_; }
    void SetFullScreen(bool on) override;
    void SetSize(int width, int height) override;
    void SetScreenSaverEnabled(bool enabled) override;
    void SetTitle(const std::string& title) override;
    void SetVSync(bool on) override;
    bool PollEvents() override;
    void SwapBuffers() override;
    int refreshRate() const override;

    // For layers that talk to SDL and GL directly (the immediate-mode GUI).
    SDL_Window* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }
    // Sees every SDL event (as const void*, an SDL_Event) before the input layer does; true
    // keeps the event from the input layer (a click on the developer GUI).
    static inline bool (*eventObserver)(const void* sdlEvent) = nullptr;

private:
    void RefreshSize();
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
    float dpi_ = 96.0f;
    bool fullScreen_ = false;
};

}  // namespace engine
