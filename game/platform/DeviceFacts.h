#pragma once
// The device and app facts that CommonDataCollection offers, computed on every read.
#include <cstdint>
#include <string>

namespace Modules::Utilities {

class DeviceFacts {
public:
    static std::string AppPkg();
    static std::string AppId();  // the backend application id of Config/NetworkConfig
    static std::string AppVersion();
    static std::string IDFA();
    static std::string IDFV();
    static std::string AndroidID();
    static std::string Country();
    static std::string Platform();  // always "Android", as the backend expects
    static std::string Language();
    // The standard (not daylight) offset from UTC in whole hours, truncated toward zero.
    static std::int32_t TimeZone();
    static std::string MCCMNC() { return {}; }
    static std::string Carrier() { return {}; }
    static std::string OsVersion();
    static std::string DeviceModel();
    // Makes the desktop answer as the given device would (to try a phone's screen, such as a
    // notched one); empty: the machine's own model again.
    static void SetDeviceModel(const std::string& model);
    static std::string DeviceName();
};

}  // namespace Modules::Utilities
