/*
 * Runs the JSON text through nlohmann's event parser, so no document tree is built. Parse checks
 * the size first and then hands the text to a Reader, which tracks nesting in depth_ and points
 * target_ at the field waiting for a value. A handler that returns false stops the parser, and
 * Parse then gives none.
 */
#include "game/network/ErrorMessageEntity.h"

#include <nlohmann/json.hpp>

namespace Modules::Network {

namespace {

using json = nlohmann::json;

// Picks the two top-level members out of the event stream; stops at the depth limit.
class Reader {
public:
    ErrorMessageEntity entity;
    bool sawObject = false;

    // A null leaves the field empty, as an absent member does.
    bool null() { return Value({}); }
    bool boolean(bool value) { return Value(value ? "true" : "false"); }
    bool number_integer(json::number_integer_t value) { return Value(std::to_string(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return Value(std::to_string(value)); }
    bool number_float(json::number_float_t value, const json::string_t&) { return Value(json(value).dump()); }
    bool string(json::string_t& value) { return Value(std::move(value)); }
    bool binary(json::binary_t&) { return Value({}); }
    bool start_object(std::size_t) { return Open(true); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_array() { return Close(); }
    bool key(json::string_t& name) {
        // Names below the top level are ignored. Any other top-level name clears target_, so its
        // value is skipped.
        if (depth_ == 1) target_ = name == "code" ? &entity.code : name == "message" ? &entity.message : nullptr;
        return true;
    }
    // Returning false makes sax_parse report failure instead of throwing.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    bool Value(std::string text) {
        if (depth_ == 0) return false;  // a bare value, not an object
        if (depth_ == 1 && target_) {
            *target_ = std::move(text);
            target_ = nullptr;
        }
        return true;
    }
    bool Open(bool object) {
        if (depth_ == 0) {
            if (!object) return false;
            sawObject = true;
        }
        if (depth_ == 1 && target_) {
            target_->clear();  // an object or list member carries no text
            target_ = nullptr;
        }
        // The opening bracket of level 33 returns false and ends the parse.
        return ++depth_ <= ErrorMessageEntity::MAX_DEPTH;
    }
    bool Close() {
        --depth_;
        return true;
    }

    std::size_t depth_ = 0;
    std::string* target_ = nullptr;
};

}  // namespace

std::optional<ErrorMessageEntity> ErrorMessageEntity::Parse(std::string_view body) {
    if (body.size() > MAX_BODY_BYTES) return std::nullopt;
    Reader reader;
    if (!json::sax_parse(body.begin(), body.end(), &reader) || !reader.sawObject) return std::nullopt;
    return reader.entity;
}

}  // namespace Modules::Network
