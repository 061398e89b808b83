/*
 * Creates a pair of random ids once and keeps them as JSON in a given folder, so later calls with
 * that folder return the same pair. The two plain getters do not read the file themselves but ask
 * the installed AttributionSdk.
 */
#include "game/platform/AttributionIds.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/Log.h"
#include "game/platform/AttributionSdk.h"

namespace Modules::Utilities {

namespace {

// Yields 32 hex digits and 4 hyphens, the 36 characters LooksLikeId checks for.
std::string NewUuid() {
    std::random_device device;
    std::uniform_int_distribution<int> nibble(0, 15);
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) {
        int value = nibble(device);
        if (i == 12) value = 4;                // version 4
        // Keeps the low two bits and sets the top one: 13 becomes 8 | 1 = 9, so this digit is 8,
        // 9, a or b.
        if (i == 16) value = 8 | (value & 3);  // RFC 4122 variant
        if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
        id += hex[value];
    }
    return id;
}

bool LooksLikeId(const nlohmann::json& value) { return value.is_string() && value.get<std::string>().size() == 36; }

}  // namespace

std::pair<std::string, std::string> AttributionIds::LoadOrCreate(const std::filesystem::path& folder) {
    const auto path = folder / FILE_NAME;
    if (std::ifstream in{path}) {
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions off, broken text gives a discarded value, which fails is_object. That
        // test must come first, as value() throws on anything but an object.
        const auto json = nlohmann::json::parse(text.str(), nullptr, false);
        if (json.is_object() && LooksLikeId(json.value("device_id", nlohmann::json())) &&
            LooksLikeId(json.value("advertising_id", nlohmann::json()))) {
            return {json["device_id"].get<std::string>(), json["advertising_id"].get<std::string>()};
        }
        engine::Log::Warning("The kept attribution ids in " + path.string() + " are unreadable; new ones are made");
    }
    // Both ids are replaced together, even if one of the kept ones was readable.
    std::pair<std::string, std::string> ids{NewUuid(), NewUuid()};
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Written beside and renamed into place, so a killed process never leaves half a file.
    const auto temp = folder / (std::string(FILE_NAME) + ".tmp");
    {
        // The inner scope closes the file, and so flushes it, before the rename.
        std::ofstream out(temp, std::ios::trunc);
        out << nlohmann::json{{"device_id", ids.first}, {"advertising_id", ids.second}}.dump();
    }
    std::filesystem::rename(temp, path, ec);
    // The ids are still returned when they could not be kept.
    if (ec) engine::Log::Error("Cannot keep the attribution ids in " + path.string() + ": " + ec.message());
    return ids;
}

std::string AttributionIds::NewId() { return NewUuid(); }

std::string AttributionIds::DeviceId() { return AttributionSdk::Instance().DeviceId(); }
std::string AttributionIds::AdvertisingId() { return AttributionSdk::Instance().AdvertisingId(); }

}  // namespace Modules::Utilities
