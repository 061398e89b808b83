#pragma once
// Screen facts and settings of the current display (the window, or the null window of a
// headless run, 540 x 960 by default).
#include <functional>

#include "engine/math/Rect.h"

namespace engine {

// Pixels of each screen edge taken by a notch, rounded corners or a system bar.
struct ScreenInsets {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

enum class ScreenOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 60;
};

// Values of Screen::sleepTimeout.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static bool fullScreen();
    static void SetFullScreen(bool on);
    static Resolution currentResolution();
    static void SetResolution(int width, int height, bool fullScreen);

    // NeverSleep keeps the display on; SystemSetting (or seconds) leaves it to the system.
    static int sleepTimeout();
    static void SetSleepTimeout(int value);

    // On the desktop a portrait setting keeps the window taller than wide, a landscape one
    // wider than tall.
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation value);

    // The part of the screen clear of notches and rounded corners, in pixels with the origin at
    // the bottom left (as UI and pointer positions are). The whole screen unless a provider
    // says otherwise.
    static Rect safeArea();
    // The desktop reports no safe area, so the game tells it what the device has, for a screen
    // of the given size (it changes with the orientation). None: no insets.
    static void SetSafeAreaProvider(std::function<ScreenInsets(int width, int height)> provider);
};

}  // namespace engine
