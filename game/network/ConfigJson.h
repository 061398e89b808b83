#pragma once
// Shared reading of configuration records: parse errors name the record and positions only (line,
// column, count of members), never a value or a name the record holds; member type errors name
// the record and the member the code asked for.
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
