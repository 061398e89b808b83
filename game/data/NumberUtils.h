#pragma once
// Integer helpers shared by the data managers: results outside the 32-bit range saturate
// instead of overflowing, and a float becomes an integer by truncation toward zero.
#include <cmath>
#include <cstdint>
#include <limits>

namespace Data::Manager {

inline int32_t SaturateInt32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Truncation toward zero; NaN gives 0 and values beyond the range saturate.
inline int32_t TruncateToInt32(float value) {
    if (std::isnan(value)) return 0;
    const double t = std::trunc(static_cast<double>(value));
    if (t >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (t <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

}  // namespace Data::Manager
