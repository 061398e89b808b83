/*
 * Forwards each question to the native bridge when there is one and otherwise returns a fixed
 * answer, does nothing or, for Share, uses the clipboard. The bridge is looked up on every call
 * and not kept, so the answer follows whatever is current at that moment.
 */
#include "game/platform/AndroidToolHelper.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Clipboard.h"

namespace Modules::Utilities {

namespace {

std::string Upper(std::string text) {
    // The character goes through unsigned char because std::toupper is undefined for negative
    // values, which bytes above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string Country(const char* method) {
    auto* bridge = engine::AndroidBridge::Current();
    // The fallback passes through Upper as well, so "cn" is returned as "CN".
    return Upper(bridge ? bridge->CallString(method, true) : "cn");
}

}  // namespace

std::string AndroidToolHelper::GetCountry() { return Country("getLocaleCountry"); }
std::string AndroidToolHelper::GetNetworkCountry() { return Country("getNetworkCountry"); }
std::string AndroidToolHelper::GetSimCountry() { return Country("getSimCountry"); }

std::int32_t AndroidToolHelper::GetTimezone() {
    auto* bridge = engine::AndroidBridge::Current();
    return bridge ? bridge->CallInt("getTimezone") : 0;
}

bool AndroidToolHelper::IsEmulator() {
    auto* bridge = engine::AndroidBridge::Current();
    return bridge ? bridge->CallBool("isEmulator") : false;
}

void AndroidToolHelper::OpenShake(int time) {
    if (auto* bridge = engine::AndroidBridge::Current()) bridge->CallVoid("openShake", &time, true);
}

void AndroidToolHelper::CloseShake() {
    if (auto* bridge = engine::AndroidBridge::Current()) bridge->CallVoid("closeShake", nullptr, true);
}

void AndroidToolHelper::Share(const std::string& shareText, const std::string& subject) {
    if (auto* bridge = engine::AndroidBridge::Current()) {
        bridge->Share(shareText, subject);
        return;
    }
    // The result merely chooses the wording of the log line; the caller is not told which
    // clipboard was used.
    const bool system = engine::Clipboard::SetText(shareText);
    engine::Log::Info(std::string("Share \"") + subject + "\": the text is on the " +
                      (system ? "clipboard" : "in-memory clipboard (no window)"));
}

}  // namespace Modules::Utilities
