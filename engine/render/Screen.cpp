/*
 * Answers screen questions by asking the window that Display holds, so sizes, dpi and the full
 * screen state are read live and not stored here. The sleep timeout and the orientation are the
 * two values kept, in a State fetched from the engine context on each access. Their setters store
 * the value first and then act on the window, an order ApplyOrientation needs because it reads the
 * stored orientation back.
 */
#include "engine/render/Screen.h"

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
};
State& S() { return Context().Get<State>(); }

void ApplyOrientation() {
    Window& w = Display::window();
    if (w.fullScreen()) return;
    const ScreenOrientation o = S().orientation;
    const bool portrait = o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
    const bool landscape = o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
    // A 960 x 540 window set to Portrait becomes 540 x 960, and a second call finds nothing to
    // swap. Square windows and AutoRotation change nothing.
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
    // A zero or negative side skips the resize, but the full screen flag is still applied.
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

}  // namespace engine
