#pragma once
// Device questions answered by the app's native helper on Android; elsewhere each answers
// its fallback at once.
#include <cstdint>
#include <string>

namespace Modules::Utilities {

class AndroidToolHelper {
public:
    static std::string GetCountry();         // fallback "CN"
    static std::string GetNetworkCountry();  // fallback "CN"
    static std::string GetSimCountry();      // fallback "CN"
    static std::int32_t GetTimezone();       // fallback 0
    static bool IsEmulator();                // fallback false
    static void OpenShake(int time);
    static void CloseShake();
    // The Android share sheet; on the desktop the text goes to the clipboard.
    static void Share(const std::string& shareText, const std::string& subject);
};

}  // namespace Modules::Utilities
