/*
 * Turns the JSON text of the backend record into a NetworkConfig. The text is parsed into one
 * object first, then each member is read over the default already in the struct, and errors carry
 * recordName. A failure throws, so a caller gets a full record or none.
 */
#include "game/network/NetworkConfig.h"

#include <cstdint>
#include <limits>

#include "engine/core/Exceptions.h"
#include "game/network/ConfigJson.h"

namespace Modules::Config {

NetworkConfig NetworkConfig::FromJson(const std::string& text, const std::string& recordName) {
    const auto json = ConfigJson::ParseObject(text, recordName);
    NetworkConfig config;
    ConfigJson::ReadText(json, "DevServerDomain", config.DevServerDomain, recordName);
    ConfigJson::ReadText(json, "ProServerDomain", config.ProServerDomain, recordName);
    // An absent or null list leaves the vector empty; one entry that is not text rejects the whole
    // record.
    if (const auto it = json.find("ProServerDomainBackUp"); it != json.end() && !it->is_null()) {
        if (!it->is_array())
            throw engine::FormatException(recordName + ": \"ProServerDomainBackUp\" must be a list of texts");
        for (const auto& entry : *it) {
            if (!entry.is_string()) {
                throw engine::FormatException(recordName + ": \"ProServerDomainBackUp\" must be a list of texts");
            }
            config.ProServerDomainBackUp.push_back(entry.get<std::string>());
        }
    }
    // One wide variable serves the three numbers. It starts from the current default, and the
    // range given to ReadInt, 0 to 255 here, lets the narrowing cast keep the value.
    long long value = config.MaxConnectionPerServer;
    ConfigJson::ReadInt(json, "MaxConnectionPerServer", 0, std::numeric_limits<std::uint8_t>::max(), value, recordName);
    config.MaxConnectionPerServer = static_cast<std::uint8_t>(value);
    value = config.RequestTimeout;
    ConfigJson::ReadInt(json, "RequestTimeout", 0, std::numeric_limits<std::int32_t>::max(), value, recordName);
    config.RequestTimeout = static_cast<std::int32_t>(value);
    value = config.ConnectionTimeout;
    ConfigJson::ReadInt(json, "ConnectionTimeout", 0, std::numeric_limits<std::int32_t>::max(), value, recordName);
    config.ConnectionTimeout = static_cast<std::int32_t>(value);
    ConfigJson::ReadText(json, "ApplicationId", config.ApplicationId, recordName);
    ConfigJson::ReadText(json, "SecretKey", config.SecretKey, recordName);
    return config;
}

}  // namespace Modules::Config
