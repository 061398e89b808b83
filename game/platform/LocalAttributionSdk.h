#pragma once
// Identifiers on this platform: generated on first use and kept in the preferences store, so
// every later run (and every reader) sees the same ones. Ids an earlier version kept in
// attribution_ids.json of the data folder are taken over instead of made anew.
#include <string>

#include "game/platform/AttributionSdk.h"

namespace Modules::Utilities {

class LocalAttributionSdk : public AttributionSdk {
public:
    static constexpr const char* KEY_DEVICE_ID = "Attribution_DeviceId";
    static constexpr const char* KEY_ADVERTISING_ID = "Attribution_AdvertisingId";

    std::string DeviceId() override { return Kept(KEY_DEVICE_ID); }
    std::string AdvertisingId() override { return Kept(KEY_ADVERTISING_ID); }

private:
    static std::string Kept(const char* key);
};

}  // namespace Modules::Utilities
