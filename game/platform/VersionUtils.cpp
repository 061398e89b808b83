/*
 * Splits both versions at the dots into 32-bit numbers and lets the first differing pair decide,
 * so 1.10 is above 1.9. Both texts are parsed completely first, so a malformed part throws even
 * when an earlier part would have settled the order.
 */
#include "game/platform/VersionUtils.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "engine/core/Exceptions.h"

namespace Modules::Utilities {

namespace {

std::vector<std::int32_t> Parts(const std::string& version) {
    std::vector<std::int32_t> parts;
    std::size_t start = 0;
    while (true) {
        const auto dot = version.find('.', start);
        const std::string part = version.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        std::int32_t value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Tested before the format check, so a number that is too large is reported as an overflow
        // even if other characters follow it.
        if (error == std::errc::result_out_of_range) {
            throw engine::OverflowException("Value was either too large or too small for an Int32.");
        }
        // Rejects empty parts, as in 1..2 or a trailing dot, and leftovers such as the b in 2b.
        if (part.empty() || error != std::errc() || end != part.data() + part.size()) {
            throw engine::FormatException("The version \"" + version + "\" has a part that is not a number: \"" + part +
                                          "\"");
        }
        parts.push_back(value);
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

int Sign(long long v) { return (v > 0) - (v < 0); }

}  // namespace

int VersionUtils::CompareVersions(const std::string& v1, const std::string& v2) {
    const auto a = Parts(v1);
    const auto b = Parts(v2);
    // Used only when all shared parts are equal: 1.2.0 then ranks above 1.2.
    const int byCount = Sign(static_cast<long long>(a.size()) - static_cast<long long>(b.size()));
    const std::size_t shared = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < shared; ++i) {
        if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    }
    return byCount;
}

}  // namespace Modules::Utilities
