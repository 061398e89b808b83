/*
 * Answers questions about the app, the device and its locale, partly through the engine and the
 * platform helpers and partly by reading the Linux system directly. A system lookup that fails
 * gives a fallback such as "Unknown" or "PC" instead of an error. The one value kept here is the
 * model override, which SetDeviceModel writes and DeviceModel checks first.
 */
#include "game/platform/DeviceFacts.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <ctime>
#include <fstream>

#include "engine/platform/Application.h"
#include "game/network/NetworkConfigLoader.h"
#include "game/platform/AndroidToolHelper.h"
#include "game/platform/AttributionIds.h"
#include "game/platform/LanguageUtils.h"

namespace Modules::Utilities {

namespace {

std::string FirstLine(const char* path) {
    // A file that cannot be opened leaves the line empty, which DeviceModel takes as no answer.
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

std::string OsReleaseName() {
    std::ifstream file("/etc/os-release");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string value = line.substr(12);
        // The size check matters for a value that is a single quote mark: it is both front and
        // back, and size() - 2 would wrap around.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

}  // namespace

std::string DeviceFacts::AppPkg() { return engine::Application::identifier(); }
std::string DeviceFacts::AppId() { return Modules::Config::NetworkConfigLoader::Instance().ApplicationId(); }
std::string DeviceFacts::AppVersion() { return engine::Application::version(); }
std::string DeviceFacts::IDFA() { return AttributionIds::AdvertisingId(); }
std::string DeviceFacts::IDFV() { return AttributionIds::DeviceId(); }
std::string DeviceFacts::AndroidID() { return AttributionIds::DeviceId(); }
std::string DeviceFacts::Country() { return AndroidToolHelper::GetCountry(); }
std::string DeviceFacts::Platform() { return "Android"; }
std::string DeviceFacts::Language() { return LanguageUtils::Get2LetterISOCodeFromSystemLanguage(); }

std::int32_t DeviceFacts::TimeZone() {
    tzset();
    // `timezone` is seconds west of UTC for standard time.
    const long eastSeconds = -::timezone;
    // Integer division drops the half hours: UTC+5:30 is 19800 / 3600 = 5, and UTC-3:30 is -12600
    // / 3600 = -3.
    return static_cast<std::int32_t>(eastSeconds / 3600);
}

std::string DeviceFacts::OsVersion() {
    utsname names{};
    std::string text;
    if (uname(&names) == 0) text = std::string(names.sysname) + " " + names.release;
    const std::string distribution = OsReleaseName();
    // The separator appears only when uname gave a text; otherwise the distribution name stands
    // alone.
    if (!distribution.empty()) text += (text.empty() ? "" : " / ") + distribution;
    return text.empty() ? "Unknown" : text;
}

namespace {
std::string& DeviceModelOverride() {
    static std::string model;
    return model;
}
}  // namespace

void DeviceFacts::SetDeviceModel(const std::string& model) { DeviceModelOverride() = model; }

std::string DeviceFacts::DeviceModel() {
    if (!DeviceModelOverride().empty()) return DeviceModelOverride();
    const std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    return product.empty() ? "PC" : product;
}

std::string DeviceFacts::DeviceName() {
    // Zero-filled with the last byte held back from gethostname, so a name cut to fit still ends
    // in a null.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) return host;
    return "Unknown";
}

}  // namespace Modules::Utilities
