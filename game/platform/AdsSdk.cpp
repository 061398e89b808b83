/*
 * Keeps the service in one owned slot that is filled on first use; after Install, references
 * obtained earlier from Instance must not be used.
 */
#include "game/platform/AdsSdk.h"

#include "game/platform/LocalAdsSdk.h"

namespace Modules::Utilities {

namespace {
std::unique_ptr<AdsSdk>& Slot() {
    static std::unique_ptr<AdsSdk> sdk;
    return sdk;
}
}  // namespace

AdsSdk& AdsSdk::Instance() {
    if (!Slot()) Slot() = std::make_unique<LocalAdsSdk>();
    return *Slot();
}

void AdsSdk::Install(std::unique_ptr<AdsSdk> sdk) { Slot() = std::move(sdk); }

}  // namespace Modules::Utilities
