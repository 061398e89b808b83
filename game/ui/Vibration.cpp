/*
 * Sends each vibration request down one of two routes: the haptics device when one is available,
 * else the Android bridge, else nowhere. No state is kept here, so stopping has to address both
 * routes.
 */
#include "game/ui/Vibration.h"

#include <algorithm>
#include <limits>

#include "engine/input/Haptics.h"
#include "engine/platform/AndroidBridge.h"

namespace Runtime {

namespace {
// Clamps before narrowing, since a bare cast would wrap: -5 gives 0, and 4294967296 gives
// 4294967295 instead of 0.
std::uint32_t Millis(std::int64_t ms) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(ms, 0, std::numeric_limits<std::uint32_t>::max()));
}
}  // namespace

void Vibration::Vibrate() {
    if (engine::Haptics::available())
        engine::Haptics::Rumble(Millis(MEDIUM));
    else if (auto* bridge = engine::AndroidBridge::Current())
        bridge->VibrateDefault();
}

void Vibration::Vibrate(std::int64_t milliseconds) {
    // Zero and negative durations end here, so neither route receives them.
    if (milliseconds <= 0) return;
    if (engine::Haptics::available())
        engine::Haptics::Rumble(Millis(milliseconds));
    else if (auto* bridge = engine::AndroidBridge::Current())
        bridge->Vibrate(milliseconds);
}

void Vibration::Vibrate(const std::vector<std::int64_t>& pattern, int repeat) {
    if (pattern.empty()) return;
    if (engine::Haptics::available())
        engine::Haptics::Play(pattern, repeat);
    else if (auto* bridge = engine::AndroidBridge::Current())
        bridge->VibratePattern(pattern, repeat);
}

bool Vibration::HasVibrator() { return engine::Haptics::available() || engine::AndroidBridge::Current() != nullptr; }

void Vibration::Cancel() {
    // Both routes are stopped, not just the preferred one, because availability may have changed
    // since the vibration began.
    engine::Haptics::Stop();
    if (auto* bridge = engine::AndroidBridge::Current()) bridge->CancelVibration();
}

bool Vibration::IsAndroid() { return engine::AndroidBridge::Current() != nullptr; }

bool Vibration::IsIOS() { return false; }

}  // namespace Runtime
