/*
 * Holds key texts as compile-time constants in a struct without state, so that code refers to a
 * constant and a misspelled reference fails to compile.
 */
#pragma once
// Member names of the remote configuration document.

namespace Modules::Config {

struct GameConfigConst {
    static constexpr const char* USER = "user";
    static constexpr const char* USER_DATA = "user_data";
    static constexpr const char* CONFIG = "config";
    static constexpr const char* BANNER_CONFIG = "banner_config";
    static constexpr const char* SWITCH_CONFIG = "switch_config";
    static constexpr const char* VIDEO_CONFIG = "video_config";
    static constexpr const char* IAP_CONFIG = "iap_config";
    // The constant's name lacks a letter that its value has; the value is the text to match
    // against a document.
    static constexpr const char* INTERSTITAL_CONFIG = "interstitial_config";
    static constexpr const char* CUSTOM_CONFIG = "custom_config";
    static constexpr const char* Num_Of_Day = "num_of_day";
    static constexpr const char* Interstitial_Switch = "interstitial_switch";
    static constexpr const char* TIMESTAMP_MILLI = "timestamp_milli";
};

}  // namespace Modules::Config
