/*
 * Owns the analytics service in a single slot, which Instance fills on demand; Install destroys
 * the previous service, so references to it end there.
 */
#include "game/platform/AnalyticsSdk.h"

#include "game/platform/LocalAnalyticsSdk.h"

namespace Modules::Utilities {

namespace {
std::unique_ptr<AnalyticsSdk>& Slot() {
    static std::unique_ptr<AnalyticsSdk> sdk;
    return sdk;
}
}  // namespace

AnalyticsSdk& AnalyticsSdk::Instance() {
    if (!Slot()) Slot() = std::make_unique<LocalAnalyticsSdk>();
    return *Slot();
}

void AnalyticsSdk::Install(std::unique_ptr<AnalyticsSdk> sdk) { Slot() = std::move(sdk); }

const char* AnalyticsSdk::StatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    // Reached for a number cast to the enum that matches no enumerator, such as 0.
    return "unknown";
}

}  // namespace Modules::Utilities
