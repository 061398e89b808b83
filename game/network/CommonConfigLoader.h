#pragma once
// Loads Config/CommonConfig once and gives the service ids of the platform the game runs on.
#include <string>

#include "game/core/Singleton.h"
#include "game/network/CommonConfig.h"

namespace Modules::Config {

class CommonConfigLoader : public Modules::Patterns::Singleton<CommonConfigLoader> {
public:
    static constexpr const char* CONFIG_DIRECTORY = "Config";

    // Fails with a missing-object error when the record does not exist.
    CommonConfigLoader();

    CommonConfig configModel;

    // The Android field on Android, the iOS field on iOS, the empty text elsewhere.
    std::string StatsId() const;
    std::string AdsId() const;
    std::string AdsKey() const;
};

}  // namespace Modules::Config
