#pragma once
// The attribution service's device identifiers. LocalAttributionSdk stands behind it here.
#include <memory>
#include <string>

namespace Modules::Utilities {

class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;
    // The device identifier (IDFV, and AndroidID on Android).
    virtual std::string DeviceId() = 0;
    // The advertising identifier (IDFA).
    virtual std::string AdvertisingId() = 0;

    static AttributionSdk& Instance();
    // Replaces the service (tests; a platform port); null puts the local one back.
    static void Install(std::unique_ptr<AttributionSdk> sdk);
};

}  // namespace Modules::Utilities
