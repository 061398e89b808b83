#include "game/network/ConfigJson.h"

#include "engine/core/Exceptions.h"

namespace Modules::Config {

nlohmann::json ConfigJson::ParseObject(const std::string& text, const std::string& recordName) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw engine::FormatException(recordName + ": " + e.what());
    }
    if (!json.is_object()) throw engine::FormatException(recordName + ": the record is not a JSON object");
    return json;
}

void ConfigJson::ReadText(const nlohmann::json& object, const char* member, std::string& out,
                          const std::string& recordName) {
    const auto it = object.find(member);
    if (it == object.end() || it->is_null()) return;
    if (!it->is_string()) throw engine::FormatException(recordName + ": \"" + member + "\" must be a text");
    out = it->get<std::string>();
}

void ConfigJson::ReadInt(const nlohmann::json& object, const char* member, long long min, long long max,
                         long long& out, const std::string& recordName) {
    const auto it = object.find(member);
    if (it == object.end() || it->is_null()) return;
    if (!it->is_number_integer()) {
        throw engine::FormatException(recordName + ": \"" + member + "\" must be a whole number");
    }
    const long long value = it->is_number_unsigned() && it->get<unsigned long long>() > static_cast<unsigned long long>(max)
                                ? max + 1
                                : it->get<long long>();
    if (value < min || value > max) {
        throw engine::FormatException(recordName + ": \"" + member + "\" must lie between " + std::to_string(min) +
                                      " and " + std::to_string(max));
    }
    out = value;
}

}  // namespace Modules::Config
