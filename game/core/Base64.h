#pragma once
// Standard Base64 (the "+/" alphabet, with padding), shared by the save files and the payload
// cipher. Decoding is strict: white space is skipped, anything else that is not Base64 fails.
#include <optional>
#include <string>
#include <string_view>

namespace Modules::Utilities {

class Base64 {
public:
    static std::string Encode(const unsigned char* data, std::size_t size);
    static std::string Encode(std::string_view bytes) {
        return Encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }
    // The bytes, or none when the text is not valid Base64.
    static std::optional<std::string> Decode(std::string_view text);
    // The message callers raise for text that is not Base64.
    static constexpr const char* kInvalidText =
        "The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding "
        "characters, or an illegal character among the padding characters.";
};

}  // namespace Modules::Utilities
