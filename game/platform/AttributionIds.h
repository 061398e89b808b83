#pragma once
// The identifiers the attribution service reports. On this platform they are generated once,
// kept in the data folder and read back on every later run.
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

    // Reads the kept identifiers from a folder, creating and keeping them when absent or broken.
    static std::pair<std::string, std::string> LoadOrCreate(const std::filesystem::path& folder);
};

}  // namespace Modules::Utilities
