/*
 * Finds one device that can rumble and plays vibration on it. Queries and rumble requests both go
 * through Attach, which keeps the device it already holds or scans for one, so callers need no
 * setup step. At most one of the two handles is set, and a controller is preferred over a plain
 * haptic device.
 */
#include "engine/input/sdl/SdlHaptics.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Looking for a newly attached device costs a device scan: at most once a second.
constexpr std::uint32_t kRescanMs = 1000;
}  // namespace

// The device handle is closed before its subsystem shuts down, and the subsystems are quit only if
// this object started them.
SdlHapticsDevice::~SdlHapticsDevice() {
    Close();
    if (ownsSubsystems_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
}

void SdlHapticsDevice::Close() {
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    if (haptic_) SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
    controller_ = nullptr;
    haptic_ = nullptr;
}

// A controller that was unplugged is closed first, so the same call can go on to look for a
// replacement.
bool SdlHapticsDevice::Attach() {
    if (controller_ && !SDL_GameControllerGetAttached(static_cast<SDL_GameController*>(controller_))) Close();
    if (controller_ || haptic_) return true;
    // Only where SDL runs the window: a headless run must not touch devices.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    if (!initialised_) {
        // Set before the attempt, so a failed start is tried and logged once, not on every rumble.
        initialised_ = true;
        const Uint32 wanted = SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC;
        if (SDL_WasInit(wanted) != wanted) {
            if (SDL_InitSubSystem(wanted) != 0) {
                Log::Warning(std::string("Haptics: no rumble support (") + SDL_GetError() + ")");
                return false;
            }
            ownsSubsystems_ = true;
        }
    }
    if (SDL_WasInit(SDL_INIT_HAPTIC) == 0) return false;
    const std::uint32_t now = SDL_GetTicks();
    // With a last scan at 5000 ms, a call at 5400 gives up and one at 6000 scans. The unsigned
    // difference stays right when the tick counter wraps, and scanned_ lets the first scan through
    // at any tick.
    if (scanned_ && now - lastScan_ < kRescanMs) return false;
    scanned_ = true;
    lastScan_ = now;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        if (SDL_GameControllerHasRumble(c)) {
            controller_ = c;
            return true;
        }
        SDL_GameControllerClose(c);
    }
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        // SDL needs the rumble effect initialised before SDL_HapticRumblePlay, so a device that
        // fails this is closed and passed over.
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            haptic_ = h;
            return true;
        }
        SDL_HapticClose(h);
    }
    return false;
}

bool SdlHapticsDevice::available() { return Attach(); }

bool SdlHapticsDevice::Rumble(float strength, std::uint32_t milliseconds) {
    if (!Attach()) return false;
    strength = std::clamp(strength, 0.0f, 1.0f);
    if (controller_) {
        // Strength maps to SDL's 16-bit motor range: 0.5 gives 32767, 1 gives 65535. Both motors
        // get the same level.
        const auto level = static_cast<Uint16>(strength * 0xFFFF);
        return SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_), level, level, milliseconds) == 0;
    }
    return SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), strength, milliseconds) == 0;
}

// Works on the handles already held and does not call Attach, so stopping never opens a device.
void SdlHapticsDevice::Stop() {
    if (controller_) SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_), 0, 0, 0);
    if (haptic_) SDL_HapticRumbleStop(static_cast<SDL_Haptic*>(haptic_));
}

}  // namespace engine
