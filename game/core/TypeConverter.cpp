/*
 * Turns cell text into numbers, booleans, strings, BigNumbers and lists of them, without depending
 * on the process locale. Absent text gives zero, false or an empty result, while malformed numbers
 * and booleans throw a FormatException and integers or floats out of range an OverflowException.
 * The scalar converters trim and check the text themselves before computing a value. The list
 * converters split at '#' and, except for strings, pass each piece to the matching scalar
 * converter, so one bad piece fails the whole list.
 */
#include "game/core/TypeConverter.h"

#include <locale.h>

#include <strings.h>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace Modules::Converters {
namespace {

constexpr const char* kFormatMessage = "Input string was not in a correct format.";

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    return text;
}

// Keeps empty pieces: "a##b" gives "a", "" and "b", and a trailing '#' adds an empty last piece.
// Empty text gives one empty piece rather than none, which is why the list callers test for it
// first.
std::vector<std::string> SplitHash(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t hash = text.find('#', start);
        if (hash == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, hash - start));
        start = hash + 1;
    }
}

// Reads an optional sign and decimal digits, with white space allowed only around the whole.
// Absent text is 0, but blank text or a lone sign is a format error.
template <class Int>
Int ParseInteger(const std::optional<std::string>& text, const char* typeName) {
    if (!text) return 0;
    std::string_view body = Trim(*text);
    bool negative = false;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body.empty()) throw engine::FormatException(kFormatMessage);
    // All characters are checked before any arithmetic, so a long number with a stray letter is
    // reported as badly formed, not as too large.
    for (char c : body) {
        if (c < '0' || c > '9') throw engine::FormatException(kFormatMessage);
    }
    // Accumulate the magnitude unsigned so that the most negative value fits.
    using Wide = unsigned long long;
    // The negative side reaches one further: for int32_t the limit is 2147483648 with a minus sign
    // and 2147483647 without.
    const Wide limit = negative ? static_cast<Wide>(std::numeric_limits<Int>::max()) + 1
                                : static_cast<Wide>(std::numeric_limits<Int>::max());
    Wide magnitude = 0;
    for (char c : body) {
        Wide digit = static_cast<Wide>(c - '0');
        // Tested before multiplying, so magnitude never passes the limit. With limit 2147483647
        // and magnitude 214748364, digit 7 gives a bound of 214748364 and passes; digit 8 gives
        // 214748363 and throws.
        if (magnitude > (limit - digit) / 10) {
            throw engine::OverflowException(std::string("Value was either too large or too small for an ") + typeName +
                                            ".");
        }
        magnitude = magnitude * 10 + digit;
    }
    // Negates magnitude - 1 and then subtracts 1, because the full magnitude may not fit in Int:
    // 2147483648 becomes 2147483647, then -2147483647, then -2147483648. Zero is handled apart
    // since magnitude - 1 would wrap.
    if (negative) return magnitude == 0 ? 0 : static_cast<Int>(-static_cast<Int>(magnitude - 1) - 1);
    return static_cast<Int>(magnitude);
}

// Created on first use and kept for the life of the process, so that parsing a number does not
// allocate a locale each time.
locale_t InvariantLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

// Invariant floating-point text: white space, sign, digits with "," group separators, "."
// decimals, exponent; or the symbols Infinity, -Infinity, NaN.
double ParseDouble(const std::optional<std::string>& text) {
    if (!text) return 0.0;
    std::string_view body = Trim(*text);
    if (body.empty()) throw engine::FormatException(kFormatMessage);
    // The view is not null-terminated, so the lengths must match before the bounded,
    // case-insensitive comparison.
    auto symbol = [&](const char* name) {
        return body.size() == std::strlen(name) && strncasecmp(body.data(), name, body.size()) == 0;
    };
    if (symbol("Infinity") || symbol("+Infinity")) return std::numeric_limits<double>::infinity();
    if (symbol("-Infinity")) return -std::numeric_limits<double>::infinity();
    if (symbol("NaN")) return std::numeric_limits<double>::quiet_NaN();

    // The checked text is rebuilt without group separators. strtod alone would stop at a comma and
    // would also accept forms such as hexadecimal; since only plain decimal syntax gets through
    // here, end needs no check afterwards.
    std::string clean;
    clean.reserve(body.size());
    size_t i = 0;
    if (body[i] == '+' || body[i] == '-') clean += body[i++];
    bool digits = false;
    // Separators may stand anywhere after the first digit, whatever the group size: "1,2,34" reads
    // as 1234, while ",5" is refused.
    for (; i < body.size() && ((body[i] >= '0' && body[i] <= '9') || body[i] == ','); ++i) {
        if (body[i] != ',') {
            clean += body[i];
            digits = true;
        } else if (!digits) {
            throw engine::FormatException(kFormatMessage);
        }
    }
    if (i < body.size() && body[i] == '.') {
        clean += body[i++];
        for (; i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i) {
            clean += body[i];
            digits = true;
        }
    }
    // One digit on either side of the point is enough, so "5." and ".5" pass, but "." or a lone
    // sign does not.
    if (!digits) throw engine::FormatException(kFormatMessage);
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        clean += body[i++];
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) clean += body[i++];
        bool exponentDigits = false;
        for (; i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i) {
            clean += body[i];
            exponentDigits = true;
        }
        if (!exponentDigits) throw engine::FormatException(kFormatMessage);
    }
    // Catches whatever the grammar did not consume, such as the "x" of "1.5x" or a comma after the
    // decimal point.
    if (i != body.size()) throw engine::FormatException(kFormatMessage);

    // strtod_l sets errno only on failure, so an old ERANGE must be cleared first.
    errno = 0;
    char* end = nullptr;
    double value = strtod_l(clean.c_str(), &end, InvariantLocale());
    // ERANGE can also report underflow; only an infinite result is an error, and a tiny value is
    // returned as it came.
    if (errno == ERANGE && std::isinf(value)) {
        throw engine::OverflowException("Value was either too large or too small for a Double.");
    }
    return value;
}

// Absent or empty text is an empty list. Otherwise there is one element per piece, so "1#2#3"
// gives three, and "1#" throws for numbers because its last piece is empty.
template <class E, class Convert>
std::vector<E> ParseList(const std::optional<std::string>& text, Convert convert) {
    std::vector<E> result;
    if (!text || text->empty()) return result;
    for (const std::string& piece : SplitHash(*text)) result.push_back(convert(std::optional<std::string>(piece)));
    return result;
}

}  // namespace

void TypeConverter::ThrowOverflow(const char* typeName) {
    std::string article = typeName[0] == 'I' ? "an " : "a ";
    throw engine::OverflowException("Value was either too large or too small for " + article + typeName + ".");
}

std::string TypeConverter::JsonScalarText(const nlohmann::json& value) {
    // Integers print exactly; floats in their shortest round-trip form.
    return value.dump();
}

int32_t TypeConverter::GetIntNum(const Text& text) { return ParseInteger<int32_t>(text, "Int32"); }

int64_t TypeConverter::GetLongNum(const Text& text) { return ParseInteger<int64_t>(text, "Int64"); }

// Only the words true and false are accepted, in any case and with white space around them; "1"
// and "0" throw.
bool TypeConverter::GetBoolValue(const Text& text) {
    if (!text) return false;
    std::string_view body = Trim(*text);
    if (body.size() == 4 && strncasecmp(body.data(), "true", 4) == 0) return true;
    if (body.size() == 5 && strncasecmp(body.data(), "false", 5) == 0) return false;
    throw engine::FormatException("String '" + *text + "' was not recognized as a valid Boolean.");
}

double TypeConverter::GetDoubleNum(const Text& text) { return ParseDouble(text); }

float TypeConverter::GetFloatNum(const Text& text) {
    double value = ParseDouble(text);
    // Checked before narrowing, because converting an out-of-range double to float is undefined.
    // Infinity and NaN have float equivalents and pass through.
    if (std::isfinite(value) && std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        ThrowOverflow("Single");
    }
    return static_cast<float>(value);
}

TypeConverter::BigNumber TypeConverter::GetBigNumber(const Text& text) {
    if (!text || text->empty()) return BigNumber::Zero;
    std::vector<std::string> pieces = SplitHash(*text);
    if (pieces.size() == 1) return BigNumber::Parse(pieces[0]);
    // Mantissa and group count: 2.5#3 is 2.5 x 1000^3; further pieces are ignored.
    const int32_t groups = GetIntNum(pieces[1]);
    // A count this far out is a typo or damage; taken at its word, its suffix alone would be
    // millions of letters long in every text the number is written to.
    if (groups > MAX_CELL_GROUPS || groups < -MAX_CELL_GROUPS) {
        throw engine::OverflowException("The group count " + std::to_string(groups) + " of \"" + *text +
                                        "\" is beyond " + std::to_string(MAX_CELL_GROUPS));
    }
    return BigNumber(GetDoubleNum(pieces[0]), groups);
}

std::vector<int32_t> TypeConverter::GetIntListNum(const Text& text) { return ParseList<int32_t>(text, GetIntNum); }
std::vector<float> TypeConverter::GetFloatListNum(const Text& text) { return ParseList<float>(text, GetFloatNum); }
std::vector<double> TypeConverter::GetDoubleListNum(const Text& text) { return ParseList<double>(text, GetDoubleNum); }
std::vector<bool> TypeConverter::GetBoolListNum(const Text& text) { return ParseList<bool>(text, GetBoolValue); }
std::vector<int64_t> TypeConverter::GetLongListNum(const Text& text) { return ParseList<int64_t>(text, GetLongNum); }

// Pieces are kept exactly as written: they are not trimmed, and "<comma>" is not replaced as it is
// in GetStringValue.
std::vector<std::string> TypeConverter::GetStringListNum(const Text& text) {
    std::vector<std::string> result;
    if (!text || text->empty()) return result;
    return SplitHash(*text);
}

std::vector<TypeConverter::BigNumber> TypeConverter::GetBigNumberListNum(const Text& text) {
    std::vector<BigNumber> result;
    if (!text || text->empty()) return result;
    for (const std::string& piece : SplitHash(*text)) result.push_back(GetBigNumber(piece));
    return result;
}

// Works in one pass from left to right, so "a<comma>b" becomes "a,b". The result is never longer
// than the source, which makes the reserved size sufficient.
std::string TypeConverter::GetStringValue(const Text& text) {
    if (!text) return std::string();
    std::string result;
    result.reserve(text->size());
    const std::string& source = *text;
    static constexpr std::string_view token = "<comma>";
    size_t start = 0;
    while (true) {
        size_t at = source.find(token, start);
        if (at == std::string::npos) {
            result.append(source, start, std::string::npos);
            return result;
        }
        result.append(source, start, at - start);
        result += ',';
        start = at + token.size();
    }
}

}  // namespace Modules::Converters
