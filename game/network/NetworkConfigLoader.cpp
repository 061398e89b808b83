/*
 * Reads the configuration record when the loader is built and answers from that copy afterwards.
 * The production flag picks between the live and the development domains, while the secret is
 * looked up anew on each call.
 */
#include "game/network/NetworkConfigLoader.h"

#include <cstdlib>
#include <fstream>

#include <filesystem>
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "game/network/ConfigResource.h"
#include "game/network/DebugExt.h"

#include "engine/platform/Application.h"

namespace Modules::Config {

NetworkConfigLoader::NetworkConfigLoader() {
    isProductServer = true;
    const std::string path = std::string(CONFIG_DIRECTORY) + "/NetworkConfig";
    const auto text = ConfigResource::LoadText(path);
    if (!text) {
        engine::Log::Error("请创建相关的配置信息");
        throw engine::MissingObjectException("The configuration record " + path + " does not exist");
    }
    configModel = NetworkConfig::FromJson(*text, path);
    // Runs after configModel is filled, because SecretKey falls back to the record's value.
    Modules::Utilities::DebugExt::SetSecret("SecretKey", SecretKey());
}

std::string NetworkConfigLoader::GetServerDomain() const {
    return isProductServer ? configModel.ProServerDomain : configModel.DevServerDomain;
}

std::vector<std::string> NetworkConfigLoader::GetBackUpServerDomain() const {
    if (isProductServer) return configModel.ProServerDomainBackUp;
    // The development server has no backups, so its own domain is the single entry.
    return {configModel.DevServerDomain};
}

std::string NetworkConfigLoader::SecretKey() const {
    // A variable that is set but empty counts as unset, and the search goes on to the file.
    if (const char* value = std::getenv(SECRET_KEY_ENV); value && *value) return value;
    const auto folder = std::filesystem::path(engine::Application::persistentDataPath());
    if (!folder.empty()) {
        std::ifstream file(folder / SECRET_KEY_FILE);
        std::string line;
        if (file && std::getline(file, line)) {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
            if (!line.empty()) return line;
        }
    }
    return configModel.SecretKey;
}

}  // namespace Modules::Config
