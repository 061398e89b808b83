/*
 * Holds the installed bridge in process-lifetime context state. Install takes ownership and
 * destroys the bridge it replaces, so a pointer obtained earlier from Current() must not be kept
 * across it.
 */
#include "engine/platform/AndroidBridge.h"

#include "engine/core/EngineContext.h"

namespace engine {

namespace {
// The device's: outlives Reset.
struct Bridge {
    static constexpr Lifetime lifetime = Lifetime::Process;
    std::unique_ptr<AndroidBridge> bridge;
};
std::unique_ptr<AndroidBridge>& Installed() { return Context().Get<Bridge>().bridge; }
}  // namespace

AndroidBridge* AndroidBridge::Current() { return Installed().get(); }
void AndroidBridge::Install(std::unique_ptr<AndroidBridge> bridge) { Installed() = std::move(bridge); }

}  // namespace engine
