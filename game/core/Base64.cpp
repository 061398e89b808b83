/*
 * Base64 in both directions: encoding is handed to the engine, while decoding is done here, four
 * characters to three bytes, and gives nullopt for malformed text rather than the bytes decoded so
 * far.
 */
#include "game/core/Base64.h"

#include "engine/platform/Crypto.h"

namespace Modules::Utilities {
namespace {
// The -1 also covers '=', which Decode handles before it calls this.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::string Base64::Encode(const unsigned char* data, std::size_t size) {
    return engine::crypto::Base64Encode(data, size);
}

std::optional<std::string> Base64::Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean += c;
    // Tested after whitespace is dropped, so wrapped text passes, and it keeps the reads of four
    // below in bounds. Empty text decodes to an empty string, not nullopt.
    if (clean.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(clean.size() / 4 * 3);
    for (std::size_t i = 0; i < clean.size(); i += 4) {
        const bool lastQuad = i + 4 == clean.size();
        int padding = 0;
        int v[4];
        for (int j = 0; j < 4; ++j) {
            const char c = clean[i + static_cast<std::size_t>(j)];
            if (c == '=') {
                // Padding only at the end of the last quad, at most two.
                if (!lastQuad || j < 2) return std::nullopt;
                ++padding;
                v[j] = 0;
            } else {
                if (padding > 0) return std::nullopt;
                v[j] = Sextet(c);
                if (v[j] < 0) return std::nullopt;
            }
        }
        // "TWE=" gives 19, 22, 4 and a padded 0, packed as 0x4D6100; with one padding character
        // only the upper two bytes are written, "Ma".
        const unsigned triple = (static_cast<unsigned>(v[0]) << 18) | (static_cast<unsigned>(v[1]) << 12) |
                                (static_cast<unsigned>(v[2]) << 6) | static_cast<unsigned>(v[3]);
        out += static_cast<char>((triple >> 16) & 0xff);
        if (padding < 2) out += static_cast<char>((triple >> 8) & 0xff);
        if (padding < 1) out += static_cast<char>(triple & 0xff);
    }
    return out;
}

}  // namespace Modules::Utilities
