#pragma once
// Screen facts and settings of the current display (the window, or the null window of a
// headless run, 540 x 960 by default).
namespace engine {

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
};

}  // namespace engine
