#pragma once
// The backend configuration record, Config/NetworkConfig.
#include <cstdint>
#include <string>
#include <vector>

namespace Modules::Config {

struct NetworkConfig {
    std::string DevServerDomain;
    std::string ProServerDomain;
    std::vector<std::string> ProServerDomainBackUp;
    std::uint8_t MaxConnectionPerServer = 0;
    std::int32_t RequestTimeout = 0;     // seconds
    std::int32_t ConnectionTimeout = 0;  // seconds
    std::string ApplicationId;
    // Ships empty; the value in use comes from a setting (see NetworkConfigLoader::SecretKey).
    std::string SecretKey;

    // Reads the record's JSON. Absent members keep their defaults; malformed text or a member
    // of the wrong type or range fails with a format error naming the record and the member.
    static NetworkConfig FromJson(const std::string& text, const std::string& recordName);
};

}  // namespace Modules::Config
