/*
 * Keeps the amount behind a text label and rewrites the label when that amount changes. SetNumber
 * replaces the amount outright, while OnItemAdded moves it on by a fixed step per item; both
 * format it and end in Show. Big numbers and floats live in separate fields, and _CurrencyType
 * decides which one an arriving item advances.
 */
#include "game/economy/CashItemReceiver.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/numbers/BigDecimal.h"
#include "game/ui/Feedback.h"

ENGINE_REGISTER_COMPONENT(Runtime::CashItemReceiver)

namespace Runtime {

using Modules::Patterns::BigNumber;

void CashItemReceiver::SetNumber(const BigNumber& value) {
    number = value;
    Show(ShownText(number));
}

void CashItemReceiver::SetNumber(float value) {
    intNumber = value;
    Show(_CurrencyType == CashReceiverUnitType::Int ? FormatN0(intNumber) : FormatFloat(intNumber));
}

void CashItemReceiver::OnItemAdded(int quantity) {
    // Without a label the call ends before the amount moves, whereas SetNumber stores its value
    // either way.
    if (!_Text) return;
    if (quantity > 0) Feedback::Play(Effects::COIN);
    if (_CurrencyType == CashReceiverUnitType::BigNumber) {
        number = quantity == 1 ? number + delta : number + delta * BigNumber(static_cast<double>(quantity), 0);
        Show(ShownText(number));
    } else {
        intNumber = intNumber + intDelta * static_cast<float>(quantity);
        Show(FormatN0(intNumber));
    }
    engine::Tweens::DOScale(_Text->transform(), 1.1f, 0.1f)->SetTarget(_Text->gameObject());
}

void CashItemReceiver::Show(const std::string& text) {
    if (_Text) _Text->SetText(text);
}

// Rounds halves away from zero, then groups the digits from the right by the C locale's rules.
std::string CashItemReceiver::FormatN0(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-\u221E" : "\u221E";
    const double rounded = std::round(value);
    // Also catches negative zero: -0.4 rounds to -0, which equals 0 and so shows no sign.
    if (rounded == 0) return "0";
    // The largest finite double has 309 digits before the point, so the text fits.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(rounded));
    const std::string digits = buffer;

    const std::lconv* lc = std::localeconv();
    std::string sep = lc && lc->thousands_sep ? lc->thousands_sep : "";
    const char* grouping = lc && lc->grouping && *lc->grouping != '\0' ? lc->grouping : "\3";
    // The plain "C" locale has no separator; commas in threes stand in for it.
    if (sep.empty()) {
        sep = ",";
        grouping = "\3";
    }
    std::string out;
    std::size_t end = digits.size();
    while (end > 0) {
        const int size = static_cast<unsigned char>(*grouping);
        // CHAR_MAX ends the grouping, so the remaining digits go in as one piece.
        if (size <= 0 || size == CHAR_MAX) {
            out.insert(0, digits, 0, end);
            break;
        }
        const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(size), end);
        out.insert(0, digits, end - take, take);
        end -= take;
        if (end > 0) out.insert(0, sep);
        // The last size repeats. Sizes 3 then 2 with a comma turn 1234567 into 12,34,567.
        if (grouping[1] != '\0') ++grouping;
    }
    return rounded < 0 ? "-" + out : out;
}

// Drops trailing zeros of the fraction but keeps the letter suffix: "1.50K" becomes "1.5K" and
// "2.00K" becomes "2K".
std::string CashItemReceiver::ShownText(const BigNumber& value) {
    // Nothing reads "0", never "0K" or "0aa".
    if (value.IsZero()) return "0";
    std::string text = value.ToString();
    std::size_t suffix = text.size();
    while (suffix > 0 && std::isalpha(static_cast<unsigned char>(text[suffix - 1]))) --suffix;
    const std::string separator = Modules::Patterns::BigDecimal::DecimalSeparator();
    const std::size_t point = text.rfind(separator, suffix);
    // Without a fraction the zeros count, so "100K" stays whole.
    if (point == std::string::npos || point >= suffix) return text;
    std::size_t end = suffix;
    while (end > point + separator.size() && text[end - 1] == '0') --end;
    if (end == point + separator.size()) end = point;
    return text.substr(0, end) + text.substr(suffix);
}

std::string CashItemReceiver::FormatFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-\u221E" : "\u221E";
    char buffer[64];
    // Writes the shortest digits that read back as the same float, with a '.' in every locale,
    // hence the swap below.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    const std::string separator = Modules::Patterns::BigDecimal::DecimalSeparator();
    if (separator != ".") {
        if (auto dot = text.find('.'); dot != std::string::npos) text.replace(dot, 1, separator);
    }
    return text;
}

}  // namespace Runtime
