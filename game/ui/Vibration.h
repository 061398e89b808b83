#pragma once
// Short vibrations of the device: the SDL rumble of a controller or haptic device where one is
// attached, the Android vibrator service through the bridge otherwise, and nothing where there
// is neither (a desktop without a controller). Whether the player wants vibration is the
// caller's check (UIManager reads the VibrationOn setting).
#include <cstdint>
#include <vector>

namespace Runtime {

class Vibration {
public:
    // Durations in milliseconds.
    static constexpr std::int64_t WEAK = 50;
    static constexpr std::int64_t MEDIUM = 200;
    static constexpr std::int64_t LONG = 500;
    static constexpr std::int64_t EXTRA = 1000;

    // The device's default buzz (MEDIUM where the device has no default of its own).
    static void Vibrate();
    static void Vibrate(std::int64_t milliseconds);
    // Alternating pauses and vibrations, starting with a pause; the repeat index loops from that
    // entry until Cancel, -1 plays once.
    static void Vibrate(const std::vector<std::int64_t>& pattern, int repeat);
    // Whether anything here can vibrate.
    static bool HasVibrator();
    static void Cancel();
    static bool IsAndroid();
    static bool IsIOS();
};

}  // namespace Runtime
