#pragma once
// The identifiers the attribution service reports (AttributionSdk), and the file in which
// earlier versions kept them in the data folder; the local service takes those over.
#include <filesystem>
#include <string>

namespace Modules::Utilities {

class AttributionIds {
public:
    static constexpr const char* FILE_NAME = "attribution_ids.json";

    // The device identifier (IDFV, and AndroidID on Android).
    static std::string DeviceId();
    // The advertising identifier (IDFA).
    static std::string AdvertisingId();

    // A new random identifier (RFC 4122 version 4, 36 characters).
    static std::string NewId();

    // Reads the kept identifiers from a folder, creating and keeping them when absent or broken.
    static std::pair<std::string, std::string> LoadOrCreate(const std::filesystem::path& folder);
};

}  // namespace Modules::Utilities
