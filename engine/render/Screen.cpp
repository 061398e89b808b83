#include "engine/render/Screen.h"

#include <algorithm>
#include <utility>

#include "engine/core/EngineContext.h"
#include "engine/render/Display.h"

namespace engine {

namespace {
// The window's settings outlive Reset, as the window does.
struct State {
    static constexpr Lifetime lifetime = Lifetime::Process;
    int sleepTimeout = SleepTimeout::SystemSetting;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    std::function<ScreenInsets(int, int)> safeArea;
};
State& S() { return Context().Get<State>(); }

void ApplyOrientation() {
    Window& w = Display::window();
    if (w.fullScreen()) return;
    const ScreenOrientation o = S().orientation;
    const bool portrait = o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
    const bool landscape = o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
    if ((portrait && w.width() > w.height()) || (landscape && w.height() > w.width())) w.SetSize(w.height(), w.width());
}
}  // namespace

int Screen::width() { return Display::window().width(); }
int Screen::height() { return Display::window().height(); }
float Screen::dpi() { return Display::window().dpi(); }
bool Screen::fullScreen() { return Display::window().fullScreen(); }
void Screen::SetFullScreen(bool on) { Display::window().SetFullScreen(on); }

Resolution Screen::currentResolution() {
    Window& w = Display::window();
    return Resolution{w.width(), w.height(), w.refreshRate()};
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    Window& w = Display::window();
    if (width > 0 && height > 0) w.SetSize(width, height);
    w.SetFullScreen(fullScreen);
}

int Screen::sleepTimeout() { return S().sleepTimeout; }

void Screen::SetSleepTimeout(int value) {
    S().sleepTimeout = value;
    Display::window().SetScreenSaverEnabled(value != SleepTimeout::NeverSleep);
}

ScreenOrientation Screen::orientation() { return S().orientation; }

void Screen::SetOrientation(ScreenOrientation value) {
    S().orientation = value;
    ApplyOrientation();
}

Rect Screen::safeArea() {
    const float w = static_cast<float>(width()), h = static_cast<float>(height());
    if (!S().safeArea) return Rect(0, 0, w, h);
    const ScreenInsets in = S().safeArea(width(), height());
    // Insets larger than the screen leave an empty area at the clamped edge, never a negative one.
    const float left = std::clamp(in.left, 0.0f, w), bottom = std::clamp(in.bottom, 0.0f, h);
    const float right = std::clamp(w - in.right, left, w), top = std::clamp(h - in.top, bottom, h);
    return Rect::MinMaxRect(left, bottom, right, top);
}

void Screen::SetSafeAreaProvider(std::function<ScreenInsets(int, int)> provider) { S().safeArea = std::move(provider); }

}  // namespace engine
