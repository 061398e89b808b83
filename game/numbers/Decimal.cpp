/*
 * Renders the 96-bit magnitude as text by peeling off digits from the right, then places the point
 * and the sign.
 */
#include "game/numbers/Decimal.h"

namespace Modules::Patterns {

std::string Decimal::ToString() const {
    __extension__ typedef unsigned __int128 u128;
    u128 m = (static_cast<u128>(high) << 64) | (static_cast<u128>(middle) << 32) | low;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    const auto scale = static_cast<std::size_t>(Scale());
    if (scale > 0) {
        // Keeps one digit before the point: magnitude 5 at scale 3 becomes 0005, then 0.005.
        if (digits.size() <= scale) digits.insert(0, scale + 1 - digits.size(), '0');
        digits.insert(digits.size() - scale, ".");
    }
    if (IsNegative() && !IsZero()) digits.insert(digits.begin(), '-');
    return digits;
}

}  // namespace Modules::Patterns
