#pragma once
// Rumble of the device in the player's hands. A windowed run uses SDL: a game controller's
// rumble motors, else a haptic device, opened on first use and looked for again while none is
// attached. Headless runs have no device. Tests and ports install their own.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class HapticsDevice {
public:
    virtual ~HapticsDevice() = default;
    // Whether something attached can rumble now.
    virtual bool available() = 0;
    // Rumbles at the strength (0..1) for the duration; false when nothing could.
    virtual bool Rumble(float strength, std::uint32_t milliseconds) = 0;
    virtual void Stop() = 0;

    // The platform's rumble device; it finds what is attached on first use. The input
    // backend the platform builds defines it (input/sdl on the desktop).
    static std::unique_ptr<HapticsDevice> ForPlatform();
};

class Haptics {
public:
    static bool available();
    static bool Rumble(std::uint32_t milliseconds, float strength = 1);
    // A pattern of alternating pauses and rumbles in milliseconds, starting with a pause; with a
    // repeat index in range it loops from that entry until Stop, otherwise it plays once.
    static bool Play(const std::vector<std::int64_t>& pattern, int repeat);
    // Ends a rumble and a pattern at once.
    static void Stop();
    static bool patternPlaying();
    // Moves a pattern on by the frame's real time; the frame's input phase calls it.
    static void Update(float unscaledDeltaTime);

    // Replaces the device; null goes back to the platform's own.
    static void Install(std::unique_ptr<HapticsDevice> device);
    static HapticsDevice* device();
};

}  // namespace engine
