#pragma once
// The backend's error body: {"code": ..., "message": ...}.
#include <optional>
#include <string>
#include <string_view>

namespace Modules::Network {

struct ErrorMessageEntity {
    std::string code;
    std::string message;

    // Reads an error body. Members may be absent; a number or boolean code is taken as its
    // text. Gives none when the text is not a JSON object.
    static std::optional<ErrorMessageEntity> Parse(std::string_view body);
};

}  // namespace Modules::Network
