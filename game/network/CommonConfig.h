#pragma once
// Service account identifiers per platform, Config/CommonConfig.
#include <string>

namespace Modules::Config {

struct CommonConfig {
    std::string StatsAndroidId;
    std::string StatsIosId;
    std::string AdsAndroidId;
    std::string AdsIosId;
    std::string AdsAndroidKey;
    std::string AdsIosKey;

    static CommonConfig FromJson(const std::string& text, const std::string& recordName);
};

}  // namespace Modules::Config
