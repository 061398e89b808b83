/*
 * Parses colour text and rotates points about a pivot. A colour is brought to eight hex digits
 * when it has six, read as one 32-bit number and split into four bytes, red highest, each scaled
 * to 0..1.
 */
#include "game/core/Extensions.h"

#include <cstdint>

#include "engine/core/Exceptions.h"
#include "engine/math/Quaternion.h"

namespace Modules::Patterns {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hexadecimal unsigned 32-bit text; surrounding white space is allowed.
uint32_t ParseHex32(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    if (begin == end) throw engine::FormatException("Input string was not in a correct format.");
    uint64_t value = 0;
    bool overflow = false;
    for (size_t i = begin; i < end; ++i) {
        int d = HexDigit(text[i]);
        if (d < 0) throw engine::FormatException("Input string was not in a correct format.");
        value = (value << 4) | static_cast<uint64_t>(d);
        // Overflow is only noted here, so a bad character further on still raises FormatException
        // instead. Cutting back to 32 bits keeps the next shift within 64.
        if (value > 0xFFFFFFFFull) {
            overflow = true;
            value &= 0xFFFFFFFFull;
        }
    }
    if (overflow) throw engine::OverflowException("Value was either too large or too small for a UInt32.");
    return static_cast<uint32_t>(value);
}

}  // namespace

engine::Color Extensions::ToColor(const std::string& text) {
    std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    // The missing alpha becomes opaque: "#FF8000" turns into FF8000FF, giving red 1, green
    // 128/255, blue 0 and alpha 1.
    if (hex.size() == 6) hex += "FF";
    const uint32_t v = ParseHex32(hex);
    return engine::Color(static_cast<float>((v >> 24) & 0xFF) / 255.0f, static_cast<float>((v >> 16) & 0xFF) / 255.0f,
                         static_cast<float>((v >> 8) & 0xFF) / 255.0f, static_cast<float>(v & 0xFF) / 255.0f);
}

engine::Vector3 Extensions::RotateAroundPivot(const engine::Vector3& point, const engine::Vector3& pivot,
                                              const engine::Vector3& angles) {
    // Euler rotation turns about the origin, so the point is taken relative to the pivot first and
    // moved back afterwards.
    return pivot + engine::Quaternion::Euler(angles.x, angles.y, angles.z) * (point - pivot);
}

}  // namespace Modules::Patterns
