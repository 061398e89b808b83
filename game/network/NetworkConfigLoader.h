#pragma once
// Loads Config/NetworkConfig once and answers which backend servers to use.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/Singleton.h"
#include "game/network/NetworkConfig.h"

namespace Modules::Config {

class NetworkConfigLoader : public Modules::Patterns::Singleton<NetworkConfigLoader> {
public:
    static constexpr const char* CONFIG_DIRECTORY = "Config";
    // Where the secret shared with the backend is set; the record ships without one.
    static constexpr const char* SECRET_KEY_ENV = "STREETCREW_SECRET_KEY";
    static constexpr const char* SECRET_KEY_FILE = "secret_key";

    // Fails with a missing-object error, after logging, when the record does not exist.
    NetworkConfigLoader();

    NetworkConfig configModel;

    bool IsProductServer() const { return isProductServer; }
    void SetIsProductServer(bool value) { isProductServer = value; }

    std::string GetServerDomain() const;
    std::vector<std::string> GetBackUpServerDomain() const;

    const std::string& DevSerDomain() const { return configModel.DevServerDomain; }
    const std::string& ProServerDomain() const { return configModel.ProServerDomain; }
    const std::vector<std::string>& BackUpServerDomain() const { return configModel.ProServerDomainBackUp; }
    std::uint8_t MaxConnectionPerServer() const { return configModel.MaxConnectionPerServer; }
    std::int32_t RequestTimeout() const { return configModel.RequestTimeout; }
    std::int32_t ConnectionTimeout() const { return configModel.ConnectionTimeout; }
    const std::string& ApplicationId() const { return configModel.ApplicationId; }
    // The environment variable SECRET_KEY_ENV, else the first line of SECRET_KEY_FILE in the
    // data folder, else the record's value. Never logged.
    std::string SecretKey() const;

private:
    bool isProductServer = true;
};

}  // namespace Modules::Config
