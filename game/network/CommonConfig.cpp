/*
 * Turns the text of one configuration record into a filled struct, parsing first and then copying
 * the members by name.
 */
#include "game/network/CommonConfig.h"

#include "game/network/ConfigJson.h"

namespace Modules::Config {

CommonConfig CommonConfig::FromJson(const std::string& text, const std::string& recordName) {
    const auto json = ConfigJson::ParseObject(text, recordName);
    CommonConfig config;
    // A missing or null member leaves its field empty, while one of another type throws with the
    // record's name.
    ConfigJson::ReadText(json, "StatsAndroidId", config.StatsAndroidId, recordName);
    ConfigJson::ReadText(json, "StatsIosId", config.StatsIosId, recordName);
    ConfigJson::ReadText(json, "AdsAndroidId", config.AdsAndroidId, recordName);
    ConfigJson::ReadText(json, "AdsIosId", config.AdsIosId, recordName);
    ConfigJson::ReadText(json, "AdsAndroidKey", config.AdsAndroidKey, recordName);
    ConfigJson::ReadText(json, "AdsIosKey", config.AdsIosKey, recordName);
    return config;
}

}  // namespace Modules::Config
