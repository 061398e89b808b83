/*
 * Holds the single installed bridge in a function-local static; installing another destroys the
 * previous one, so pointers obtained earlier from Current go stale.
 */
#include "engine/platform/AndroidBridge.h"

namespace engine {

namespace {
std::unique_ptr<AndroidBridge>& Installed() {
    static std::unique_ptr<AndroidBridge> bridge;
    return bridge;
}
}  // namespace

AndroidBridge* AndroidBridge::Current() { return Installed().get(); }
void AndroidBridge::Install(std::unique_ptr<AndroidBridge> bridge) { Installed() = std::move(bridge); }

}  // namespace engine
