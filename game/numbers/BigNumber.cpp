#include "game/numbers/BigNumber.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <typeinfo>

#include "engine/core/Exceptions.h"

namespace Modules::Patterns {

namespace {

[[noreturn]] __attribute__((noinline, cold)) void ThrowTooManyGroups() {
    throw engine::OverflowException("Value was either too large or too small for a BigNumber.");
}

inline int32_t CheckedDigits(int64_t d) {
    if (d > std::numeric_limits<int32_t>::max() || d < std::numeric_limits<int32_t>::min()) [[unlikely]]
        ThrowTooManyGroups();
    return static_cast<int32_t>(d);
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Group count of a suffix: the table, or three or more repeats of one lower-case letter.
int32_t SuffixDigits(std::string_view suffix, std::string_view raw) {
    const char c = suffix[0];
    bool uniform = c >= 'a' && c <= 'z';
    for (const char x : suffix) uniform = uniform && x == c;
    if (suffix.size() == 1) {
        switch (c) {
            case 'K':
                return 1;
            case 'M':
                return 2;
            case 'B':
                return 3;
            case 'T':
                return 4;
            default:
                if (uniform) return 5 + (c - 'a');
        }
    } else if (uniform) {
        if (suffix.size() == 2) return 31 + (c - 'a');
        const int64_t d = 57 + 26 * (static_cast<int64_t>(suffix.size()) - 3) + (c - 'a');
        if (d <= std::numeric_limits<int32_t>::max()) return static_cast<int32_t>(d);
        // A well-formed suffix for more groups than the count can hold: the value is too
        // large, not malformed. Such a text runs to tens of millions of letters; the message
        // names its start and its length.
        std::string shown(raw.substr(0, 40));
        if (raw.size() > shown.size()) shown += "... (" + std::to_string(raw.size()) + " characters)";
        throw engine::OverflowException("Value was either too large or too small for a BigNumber: \"" + shown + "\"");
    }
    throw engine::FormatException("Unknown number suffix \"" + std::string(suffix) + "\" in \"" + std::string(raw) +
                                  "\"");
}

// The first n characters of text, counting a multi-byte character as one.
std::string_view Cut(std::string_view text, int n) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == static_cast<std::size_t>(n)) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

}  // namespace

BigNumber::BigNumber(double n, int32_t d) : number_(n), digits_(d) { Normalise(); }

BigNumber::BigNumber(const BigDecimal& n, int32_t d) : number_(n), digits_(d) { Normalise(); }

BigNumber::BigNumber(BigDecimal&& n, int32_t d) : number_(std::move(n)), digits_(d) { Normalise(); }

BigNumber::BigNumber(std::string_view raw) : BigNumber(Parse(raw)) {}

void BigNumber::Normalise() {
    if (number_.Sign() == 0) return;
    if (digits_ < 0 || !number_.InNormalRange()) NormaliseSlow();
    number_.NoteLength();
}

void BigNumber::NormaliseSlow() {
    if (number_.Sign() == 0) return;
    int64_t d = digits_;
    int64_t divisions = 0;  // pending divisions by 1000
    const int64_t e = number_.Exponent10();
    if (e >= 3) {
        divisions = e / 3;
        d += divisions;
    } else if (e < 0) {
        const int64_t j = (-e + 2) / 3;
        number_ = number_.ScaleInteger(3 * j);
        d -= j;
    }
    if (d < 0) {
        divisions += -d;
        d = 0;
    }
    if (divisions > 0) {
        // Each division by 1000 cuts after 100 decimals; a chain of them cuts the same digits
        // as one division, but only the last one decides whether trailing zeros are trimmed.
        if (divisions > 1) number_.DivideByPow10(3 * (divisions - 1));
        number_.DivideByPow10(3);
    }
    digits_ = CheckedDigits(d);
}

BigNumber BigNumber::Parse(std::string_view raw) {
    std::size_t begin = 0, end = raw.size();
    while (begin < end && IsSpace(raw[begin])) ++begin;
    while (end > begin && IsSpace(raw[end - 1])) --end;
    const std::string_view text = raw.substr(begin, end - begin);
    std::size_t letters = text.size();
    while (letters > 0 && IsAsciiLetter(text[letters - 1])) --letters;
    BigNumber r;
    r.digits_ = letters < text.size() ? SuffixDigits(text.substr(letters), raw) : 0;
    r.number_ = BigDecimal::Parse(text.substr(0, letters));
    r.Normalise();
    return r;
}

void BigNumber::SetDigits(int32_t d) {
    digits_ = d;
    Normalise();
}

void BigNumber::SetNumber(double n) {
    number_ = BigDecimal(n);
    Normalise();
}

bool BigNumber::IsBigNumber(const std::any& obj) noexcept { return obj.has_value() && obj.type() == typeid(BigNumber); }

BigNumber BigNumber::Plus(const BigNumber* other) const { return other == nullptr ? *this : Plus(*other); }
BigNumber BigNumber::Minus(const BigNumber* other) const { return other == nullptr ? *this : Minus(*other); }

BigNumber BigNumber::Multiply(const BigNumber& other) const {
    BigNumber r(
        FromResult{}, [&] { return BigDecimal::Multiply(number_, other.number_); }, 0);
    r.digits_ = CheckedDigits(static_cast<int64_t>(digits_) + other.digits_);
    r.Normalise();
    return r;
}

BigNumber BigNumber::Multiply(const BigNumber* other) const { return other == nullptr ? *this : Multiply(*other); }

BigNumber BigNumber::Multiply(double other) const {
    BigNumber r;
    r.number_ = BigDecimal::Multiply(number_, BigDecimal(other));
    r.digits_ = digits_;
    r.Normalise();
    return r;
}

BigNumber BigNumber::Divide(const BigNumber& other) const {
    BigNumber r(
        FromResult{}, [&] { return BigDecimal::Divide(number_, other.number_); }, 0);
    r.digits_ = CheckedDigits(static_cast<int64_t>(digits_) - other.digits_);
    r.Normalise();
    return r;
}

BigNumber BigNumber::MultiplyReusing(BigNumber&& a, const BigNumber& b) {
    if (&a == &b) return a.Multiply(b);
    BigNumber r(
        FromResult{}, [&] { return BigDecimal::MultiplyReusing(std::move(a.number_), b.number_); }, 0);
    r.digits_ = CheckedDigits(static_cast<int64_t>(a.digits_) + b.digits_);
    r.Normalise();
    return r;
}

BigNumber BigNumber::DivideReusing(BigNumber&& a, const BigNumber& b) {
    if (&a == &b) return a.Divide(b);
    BigNumber r(
        FromResult{}, [&] { return BigDecimal::DivideReusing(std::move(a.number_), b.number_); }, 0);
    r.digits_ = CheckedDigits(static_cast<int64_t>(a.digits_) - b.digits_);
    r.Normalise();
    return r;
}

BigNumber BigNumber::Divide(const BigNumber* other) const {
    if (other == nullptr) throw engine::DivideByZeroException("Attempted to divide by zero.");
    return Divide(*other);
}

BigNumber BigNumber::Divide(double other) const {
    BigNumber r;
    r.number_ = BigDecimal::Divide(number_, BigDecimal(other));
    r.digits_ = digits_;
    r.Normalise();
    return r;
}

BigNumber BigNumber::Modulo(const BigNumber& other) const {
    BigNumber r;
    r.number_ = BigDecimal::Remainder(ToDecimal(), other.ToDecimal());
    r.digits_ = 0;
    r.Normalise();
    return r;
}

BigNumber BigNumber::Modulo(const BigNumber* other) const {
    if (other == nullptr) throw engine::DivideByZeroException("Attempted to divide by zero.");
    return Modulo(*other);
}

BigNumber BigNumber::Sum(const BigNumber& a, const BigNumber& b) { return a.Plus(b); }
BigNumber BigNumber::Sum(const BigNumber* a, const BigNumber& b) { return (a == nullptr ? Zero : *a).Plus(b); }
BigNumber BigNumber::Difference(const BigNumber& a, const BigNumber& b) { return a.Minus(b); }
BigNumber BigNumber::Difference(const BigNumber* a, const BigNumber& b) { return (a == nullptr ? Zero : *a).Minus(b); }
BigNumber BigNumber::Product(const BigNumber& a, const BigNumber& b) { return a.Multiply(b); }
BigNumber BigNumber::Product(const BigNumber* a, const BigNumber& b) { return (a == nullptr ? Zero : *a).Multiply(b); }
BigNumber BigNumber::Quotient(const BigNumber& a, const BigNumber& b) { return a.Divide(b); }
BigNumber BigNumber::Quotient(const BigNumber* a, const BigNumber& b) { return (a == nullptr ? Zero : *a).Divide(b); }

BigNumber BigNumber::Pow(const BigNumber& value, int32_t e) {
    BigNumber r;
    r.number_ = BigDecimal::Pow(value.number_, static_cast<int64_t>(e));
    r.digits_ = e == 0 ? 0 : CheckedDigits(static_cast<int64_t>(value.digits_) * e);
    r.Normalise();
    return r;
}

bool BigNumber::Equals(const BigNumber& other) const noexcept {
    return digits_ == other.digits_ && number_.Equals(other.number_);
}

bool BigNumber::Equals(const std::any& obj) const {
    const auto* other = std::any_cast<BigNumber>(&obj);
    return other != nullptr && Equals(*other);
}

std::size_t BigNumber::GetHashCode() const noexcept {
    return number_.GetHashCode() ^ (static_cast<std::size_t>(static_cast<uint32_t>(digits_)) * 0x9E3779B97F4A7C15ull);
}

BigDecimal BigNumber::ToDecimal() const {
    if (digits_ >= 0) return number_.ScaleInteger(3 * static_cast<int64_t>(digits_));
    return number_.ShiftDecimals(-3 * static_cast<int64_t>(digits_));
}

std::string BigNumber::Notation(int32_t d) {
    if (d < 0) return {};
    if (d < static_cast<int32_t>(NOTATIONS.size())) return std::string(NOTATIONS[static_cast<std::size_t>(d)]);
    const int64_t beyond = static_cast<int64_t>(d) - static_cast<int64_t>(NOTATIONS.size());
    return std::string(static_cast<std::size_t>(3 + beyond / 26), static_cast<char>('a' + beyond % 26));
}

std::string BigNumber::ToString(int n) const {
    if (n < 0) throw engine::ArgumentOutOfRangeException("n");
    if (digits_ < 0 && !IsZero()) {
        // Only reachable by writing the fields directly; show the value it stands for.
        BigNumber normalised = *this;
        normalised.Normalise();
        return normalised.ToString(n);
    }
    if (n <= 48 && digits_ >= 0 && digits_ < static_cast<int32_t>(NOTATIONS.size())) {
        // The common shapes: only the characters kept are written, with the suffix, in one go.
        char buf[48 + 8 + 2];
        std::size_t len = number_.WriteTextPrefix(buf, static_cast<std::size_t>(n));
        if (len != SIZE_MAX) {
            const std::string_view suffix = NOTATIONS[static_cast<std::size_t>(digits_)];
            std::memcpy(buf + len, suffix.data(), suffix.size());
            return std::string(buf, len + suffix.size());
        }
    }
    const std::string mantissa = number_.ToString();
    std::string out(Cut(mantissa, n));
    if (digits_ > 0 && digits_ < static_cast<int32_t>(NOTATIONS.size()))
        out.append(NOTATIONS[static_cast<std::size_t>(digits_)]);
    else if (digits_ > 0)
        out.append(Notation(digits_));
    return out;
}

}  // namespace Modules::Patterns
