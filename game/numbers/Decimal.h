#pragma once
// The 128-bit business decimal: a 96-bit unsigned magnitude in three words, a scale of 0 to 28
// in bits 16-23 of the flags word and the sign in bit 31. It only carries values in and out of
// BigDecimal; it does no arithmetic of its own.
#include <compare>
#include <cstdint>
#include <string>

namespace Modules::Patterns {

struct Decimal {
    uint32_t low = 0;
    uint32_t middle = 0;
    uint32_t high = 0;
    uint32_t flags = 0;

    static constexpr uint32_t ScaleMask = 0x00FF0000u;
    static constexpr uint32_t SignMask = 0x80000000u;
    static constexpr int MaxScale = 28;

    constexpr Decimal() = default;

    // A valid decimal from its magnitude words, sign and scale (0-28; larger scales are clamped
    // by the caller, this type does not check them).
    constexpr Decimal(uint32_t lowWord, uint32_t middleWord, uint32_t highWord, bool negative, uint8_t scale)
        : low(lowWord),
          middle(middleWord),
          high(highWord),
          flags((negative ? SignMask : 0u) | (static_cast<uint32_t>(scale) << 16)) {}

    // Raw words, as read from storage; the flags word may be invalid.
    static constexpr Decimal FromBits(uint32_t lowWord, uint32_t middleWord, uint32_t highWord, uint32_t flagsWord) {
        Decimal d;
        d.low = lowWord;
        d.middle = middleWord;
        d.high = highWord;
        d.flags = flagsWord;
        return d;
    }

    // A whole number, scale 0.
    static constexpr Decimal FromInt64(int64_t value) {
        const uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        return Decimal(static_cast<uint32_t>(mag), static_cast<uint32_t>(mag >> 32), 0, value < 0, 0);
    }

    constexpr int Scale() const { return static_cast<int>((flags & ScaleMask) >> 16); }
    constexpr bool IsNegative() const { return (flags & SignMask) != 0; }
    constexpr bool IsZero() const { return low == 0 && middle == 0 && high == 0; }

    // Plain text with "." as separator and trailing zeros as held (1.50 stays 1.50).
    std::string ToString() const;

    // Representation equality: 1.5 and 1.50 differ.
    friend constexpr bool operator==(const Decimal&, const Decimal&) = default;
};

}  // namespace Modules::Patterns
