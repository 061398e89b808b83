/*
 * Reads the record when the loader is constructed and then answers each query from the stored
 * fields, choosing by the platform the code is built for.
 */
#include "game/network/CommonConfigLoader.h"

#include "engine/core/Exceptions.h"
#include "game/network/ConfigResource.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace Modules::Config {

namespace {

const std::string& ForPlatform([[maybe_unused]] const std::string& android, [[maybe_unused]] const std::string& ios) {
    // Static because a reference to it is returned; a plain local would be destroyed before the
    // caller could copy it.
    static const std::string none;
#if defined(__ANDROID__)
    return android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    return ios;
#else
    return none;
#endif
}

}  // namespace

CommonConfigLoader::CommonConfigLoader() {
    const std::string path = std::string(CONFIG_DIRECTORY) + "/CommonConfig";
    const auto text = ConfigResource::LoadText(path);
    // Only an absent record ends here; one that exists but is empty goes on to the parser, which
    // rejects it.
    if (!text) throw engine::MissingObjectException("The configuration record " + path + " does not exist");
    configModel = CommonConfig::FromJson(*text, path);
}

std::string CommonConfigLoader::StatsId() const {
    return ForPlatform(configModel.StatsAndroidId, configModel.StatsIosId);
}
std::string CommonConfigLoader::AdsId() const { return ForPlatform(configModel.AdsAndroidId, configModel.AdsIosId); }
std::string CommonConfigLoader::AdsKey() const { return ForPlatform(configModel.AdsAndroidKey, configModel.AdsIosKey); }

}  // namespace Modules::Config
