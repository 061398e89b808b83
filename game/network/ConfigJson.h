#pragma once
// Shared reading of configuration records: parse errors and member type errors name the
// record, the member and (for parse errors) the line and column, never a value the record holds.
#include <nlohmann/json.hpp>

#include <string>

namespace Modules::Config {

class ConfigJson {
public:
    static nlohmann::json ParseObject(const std::string& text, const std::string& recordName);
    static void ReadText(const nlohmann::json& object, const char* member, std::string& out,
                         const std::string& recordName);
    static void ReadInt(const nlohmann::json& object, const char* member, long long min, long long max, long long& out,
                        const std::string& recordName);
};

}  // namespace Modules::Config
