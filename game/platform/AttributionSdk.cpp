/*
 * Keeps one process-wide service, created by the first Instance call that finds none installed;
 * Install destroys the previous one, so a reference from Instance must not be held across it.
 */
#include "game/platform/AttributionSdk.h"

#include "game/platform/LocalAttributionSdk.h"

namespace Modules::Utilities {

namespace {
std::unique_ptr<AttributionSdk>& Slot() {
    static std::unique_ptr<AttributionSdk> sdk;
    return sdk;
}
}  // namespace

AttributionSdk& AttributionSdk::Instance() {
    if (!Slot()) Slot() = std::make_unique<LocalAttributionSdk>();
    return *Slot();
}

void AttributionSdk::Install(std::unique_ptr<AttributionSdk> sdk) { Slot() = std::move(sdk); }

}  // namespace Modules::Utilities
