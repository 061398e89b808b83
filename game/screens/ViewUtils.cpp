/*
 * Text and number helpers for the screens, free of any state.
 */
#include "game/screens/ViewUtils.h"

#include <cstdio>

#include "game/economy/CashItemReceiver.h"

namespace Runtime {

std::string ViewUtils::FormatFloat(float value) {
    char buffer[64];
    // Seven significant digits: 12.50 gives "12.5", while 12345678 switches to "1.234568e+07".
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

std::string ViewUtils::Notation(const Modules::Patterns::BigNumber& value) {
    return CashItemReceiver::ShownText(value);
}

float ViewUtils::ToFloat(const Modules::Patterns::BigNumber& value) { return value.ToDecimal().ToFloat(); }

std::string ViewUtils::Format(const std::string& pattern, const std::string& arg0, const std::string& arg1) {
    std::string out;
    out.reserve(pattern.size() + arg0.size() + arg1.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        // One pass over the pattern, so "{0}/{1}" with 3 and 5 gives "3/5", and placeholders
        // inside an argument are not expanded. Other braces, such as "{2}", are copied as they
        // stand.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            (pattern[i + 1] == '0' || pattern[i + 1] == '1')) {
            out += pattern[i + 1] == '0' ? arg0 : arg1;
            i += 2;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace Runtime
