#pragma once
// The backend's error body: {"code": ..., "message": ...}.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Modules::Network {

struct ErrorMessageEntity {
    std::string code;
    std::string message;

    // Error bodies longer than this are not read: a real one is a few hundred bytes.
    static constexpr std::size_t MAX_BODY_BYTES = 64 * 1024;
    // Nesting deeper than this is not read either.
    static constexpr std::size_t MAX_DEPTH = 32;

    // Reads an error body in one pass without building a document. Members may be absent; a
    // number or boolean code is taken as its text. Gives none when the text is not a JSON
    // object, is longer than MAX_BODY_BYTES or nests deeper than MAX_DEPTH.
    static std::optional<ErrorMessageEntity> Parse(std::string_view body);
};

}  // namespace Modules::Network
