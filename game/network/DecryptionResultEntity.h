#pragma once
// A decrypted text in two forms.
#include <cstdint>
#include <string>
#include <vector>

namespace Modules::Utilities {

struct DecryptionResultEntity {
    explicit DecryptionResultEntity(const std::string& text)
        : ResultOfString(WithoutTrailingNuls(text)), ResultOfByteArray(text.begin(), text.end()) {}

    std::string ResultOfString;                   // without trailing NUL characters
    std::vector<std::uint8_t> ResultOfByteArray;  // UTF-8 of the text, NULs included

private:
    static std::string WithoutTrailingNuls(const std::string& text) {
        const auto last = text.find_last_not_of('\0');
        return last == std::string::npos ? std::string() : text.substr(0, last + 1);
    }
};

}  // namespace Modules::Utilities
