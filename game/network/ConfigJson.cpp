#include "game/network/ConfigJson.h"

#include <algorithm>

#include "engine/core/Exceptions.h"

namespace Modules::Config {

namespace {

// Where in the text a byte lies, counted from 1.
struct Position {
    std::size_t line = 1, column = 1;
};

Position PositionOf(const std::string& text, std::size_t byte) {
    Position at;
    for (std::size_t i = 0; i < std::min(byte, text.size()); ++i) {
        if (text[i] == '\n') {
            ++at.line;
            at.column = 1;
        } else {
            ++at.column;
        }
    }
    return at;
}

}  // namespace

nlohmann::json ConfigJson::ParseObject(const std::string& text, const std::string& recordName) {
    // The parser's own message quotes what it read last, and any text of the record (a member's
    // name included: a stray string reads as one) may be a secret: the message gives positions
    // only, the line and column and the count of members read.
    std::size_t members = 0;
    const nlohmann::json::parser_callback_t track = [&members](int depth, nlohmann::json::parse_event_t event,
                                                               nlohmann::json&) {
        if (event == nlohmann::json::parse_event_t::key && depth == 1) ++members;
        return true;
    };
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text, track);
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte is one past the byte the parser stopped at.
        const Position at = PositionOf(text, e.byte > 0 ? e.byte - 1 : 0);
        std::string message = recordName + ": malformed JSON at line " + std::to_string(at.line) + ", column " +
                              std::to_string(at.column);
        message += members == 0 ? " (before the first member)" : " (in or after member " + std::to_string(members) + ")";
        throw engine::FormatException(message);
    }
    if (!json.is_object()) throw engine::FormatException(recordName + ": the record is not a JSON object");
    return json;
}

void ConfigJson::ReadText(const nlohmann::json& object, const char* member, std::string& out,
                          const std::string& recordName) {
    const auto it = object.find(member);
    // Returning before any write is what preserves the caller's default.
    if (it == object.end() || it->is_null()) return;
    if (!it->is_string()) throw engine::FormatException(recordName + ": \"" + member + "\" must be a text");
    out = it->get<std::string>();
}

void ConfigJson::ReadInt(const nlohmann::json& object, const char* member, long long min, long long max, long long& out,
                         const std::string& recordName) {
    const auto it = object.find(member);
    if (it == object.end() || it->is_null()) return;
    if (!it->is_number_integer()) {
        throw engine::FormatException(recordName + ": \"" + member + "\" must be a whole number");
    }
    // An unsigned value above max is replaced by max + 1 before conversion, since it could wrap.
    // With max 100, 18446744073709551615 would turn into -1; instead it becomes 101 and fails the
    // range check below.
    const long long value =
        it->is_number_unsigned() && it->get<unsigned long long>() > static_cast<unsigned long long>(max)
            ? max + 1
            : it->get<long long>();
    if (value < min || value > max) {
        throw engine::FormatException(recordName + ": \"" + member + "\" must lie between " + std::to_string(min) +
                                      " and " + std::to_string(max));
    }
    out = value;
}

}  // namespace Modules::Config
