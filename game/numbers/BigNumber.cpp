// BigNumber: a decimal mantissa and a count of three-digit groups, kept normalised. Sections, in order:
//   helpers      checked digit counts, suffixes, cutting text
//   normal form  construction, Normalise, Refresh, the slow comparisons
//   arithmetic   Parse, setters, products, quotients, remainders, powers
//   identity     equality, hashing, the decimal form, notation
//   text         digit pairs and suffixes, ShortString, ToString
#include "game/numbers/BigNumber.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <typeinfo>

#include "engine/core/Exceptions.h"

namespace Modules::Patterns {

// ---- helpers ------------------------------------------------------------------------------------

namespace {

// Kept out of line so that the inlined range check costs its callers only the comparisons and a
// call.
[[noreturn]] __attribute__((noinline, cold)) void ThrowTooManyGroups() {
    throw engine::OverflowException("Value was either too large or too small for a BigNumber.");
}

// Callers combine group counts in 64 bits, where two 32-bit operands cannot overflow; narrowing
// here throws instead of wrapping to a count of the wrong sign.
inline int32_t CheckedDigits(int64_t d) {
    if (d > std::numeric_limits<int32_t>::max() || d < std::numeric_limits<int32_t>::min()) [[unlikely]]
        ThrowTooManyGroups();
    return static_cast<int32_t>(d);
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Group count of a suffix: the table, or three or more repeats of one lower-case letter.
int32_t SuffixDigits(std::string_view suffix, std::string_view raw) {
    // Needs a non-empty suffix; Parse calls this only after finding at least one trailing letter.
    const char c = suffix[0];
    // An upper-case first letter makes this false at once, so "KK" ends in the format error.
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
                // "a" gives 5 and "z" gives 30, so "k" is 15 while "K" is 1.
                if (uniform) return 5 + (c - 'a');
        }
    } else if (uniform) {
        // "aa" gives 31 and "zz" gives 56, the last entry of NOTATIONS.
        if (suffix.size() == 2) return 31 + (c - 'a');
        // Each further letter adds a full alphabet of 26: "bbbb" is 57 + 26 * 1 + 1 = 84. The sum
        // is 64-bit because the length comes from the input.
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
        // UTF-8 continuation bytes have the form 10xxxxxx. Only other bytes start a character, so
        // the cut falls just before character n + 1 and keeps the last character whole.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == static_cast<std::size_t>(n)) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

}  // namespace

// ---- normal form --------------------------------------------------------------------------------

BigNumber::BigNumber(double n, int32_t d) : number_(n), digits_(d) { Normalise(); }

BigNumber::BigNumber(const BigDecimal& n, int32_t d) : number_(n), digits_(d) { Normalise(); }

BigNumber::BigNumber(BigDecimal&& n, int32_t d) : number_(std::move(n)), digits_(d) { Normalise(); }

BigNumber::BigNumber(std::string_view raw) : BigNumber(Parse(raw)) {}

void BigNumber::Normalise() {
    if (number_.Sign() == 0) {
        room_ = 0;
        last_ = 0;
        order_ = 0;
        return;
    }
    const int e = digits_ < 0 ? -1 : number_.NormalExponent();
    if (e < 0) [[unlikely]] {
        NormaliseSlow();
        Refresh();
        return;
    }
    KeepNormal(e);
}

void BigNumber::Refresh() {
    const int sign = number_.Sign();
    if (sign == 0) {
        room_ = 0;
        last_ = 0;
        order_ = 0;
        return;
    }
    const int64_t e = number_.Exponent10();
    const int64_t x = 3 * static_cast<int64_t>(digits_) + e + kOrderBias;
    order_ = sign < 0 ? ~x : x;
    if (number_.IsInline() && digits_ >= 0 && e >= 0 && e < 3) {
        KeepRoom(static_cast<int>(e));
    } else {
        room_ = 0;
        last_ = 0;
    }
}

int BigNumber::CompareSameOrderSlow(const BigNumber& other) const {
    if (digits_ == other.digits_) return BigDecimal::Compare(number_, other.number_);
    // Group counts apart (parts written plainly): the mantissa of more groups times
    // 10^(3 * difference), which the equal orders of magnitude keep no longer than the other.
    const bool more = digits_ > other.digits_;
    const BigNumber& high = more ? *this : other;
    const BigNumber& low = more ? other : *this;
    const int64_t t = 3 * (static_cast<int64_t>(high.digits_) - low.digits_);
    const BigDecimal& m = high.number_;
    const BigDecimal scaled = t <= m.count_
                                  ? m.ShiftDecimals(-t)
                                  : m.ShiftDecimals(-static_cast<int64_t>(m.count_)).ScaleInteger(t - m.count_);
    const int c = BigDecimal::Compare(scaled, low.number_);
    return more ? c : -c;
}

void BigNumber::NormaliseSlow() {
    if (number_.Sign() == 0) return;
    int64_t d = digits_;
    int64_t up = 0, divisions = 0;  // multiplications by 1000, then divisions by 1000
    const int64_t e = number_.Exponent10();
    if (e >= 3) {
        divisions = e / 3;
        d += divisions;
    } else if (e < 0) {
        up = (-e + 2) / 3;
        d -= up;
    }
    if (d < 0) {
        divisions += -d;
        d = 0;
    }
    if (divisions == 0) {
        if (up > 0) number_ = number_.ScaleInteger(3 * up);
    } else {
        // Each division by 1000 cuts after 100 decimals; a chain of them cuts the same digits
        // as one division, but only the last one decides whether trailing zeros are trimmed.
        // Multiplications before them only move the decimal point, so they go into the same
        // change of decimal count: a tiny value is never built large only to be cut.
        const int64_t net = up - divisions;
        if (divisions > 1) number_.DivideByPow10(-3 * (net + 1));
        number_.DivideByPow10(divisions > 1 ? 3 : -3 * net);
    }
    digits_ = CheckedDigits(d);
}

// ---- arithmetic ---------------------------------------------------------------------------------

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

// An absent factor acts as 1 here, whereas an absent first operand of Product acts as 0.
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

// ---- identity -----------------------------------------------------------------------------------

bool BigNumber::Equals(const BigNumber& other) const noexcept {
    return digits_ == other.digits_ && number_.Equals(other.number_);
}

bool BigNumber::Equals(const std::any& obj) const {
    // The pointer form of any_cast yields null for an empty or differently typed object instead of
    // throwing.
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
    // Inverse of the long form in SuffixDigits: 84 is 27 beyond the table, so 3 + 1 letters of 'a'
    // + 1, "bbbb".
    return std::string(static_cast<std::size_t>(3 + beyond / 26), static_cast<char>('a' + beyond % 26));
}

// ---- text ---------------------------------------------------------------------------------------

namespace {

// Two-digit groups "00" to "99".
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        t[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

// The suffixes padded to two characters, so that one fixed-size copy writes any of them.
struct PaddedSuffixes {
    std::array<std::array<char, 2>, 57> text{};
    std::array<uint8_t, 57> size{};
};
constexpr PaddedSuffixes kPaddedSuffixes = [] {
    PaddedSuffixes t{};
    for (std::size_t d = 0; d < t.size.size(); ++d) {
        const std::string_view s = BigNumber::NOTATIONS[d];
        for (std::size_t i = 0; i < s.size(); ++i) t.text[d][i] = s[i];
        t.size[d] = static_cast<uint8_t>(s.size());
    }
    return t;
}();

// The decimal digits of q (exactly count of them, q < 10^count) ending at end.
inline void WriteDigitsOf(uint64_t q, char* end, int count) {
    while (count >= 2) {
        end -= 2;
        std::memcpy(end, &kDigitPairs[static_cast<std::size_t>(2 * (q % 100))], 2);
        q /= 100;
        count -= 2;
    }
    if (count == 1) *--end = static_cast<char>('0' + q);
}

}  // namespace

std::string BigNumber::ShortString(int n, char separator) const {
    const auto v = static_cast<int64_t>(number_.rep_.w[0]);
    const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    const int c = number_.count_;
    const int length = Int128::DigitCount(magnitude);
    // The plain text is [-] whole [separator decimals], the digits left-padded with zeros to at
    // least c + 1; of it the first n characters are kept.
    const int pad = length > c ? 0 : c + 1 - length;
    const int whole = length + pad - c;
    // Every copy below has a fixed size (the buffers have room), so none is a call; a character
    // written past the kept ones is overwritten or cut.
    char text[32];
    char* p = text;
    *p = '-';
    const int sign = v < 0 && n > 0 ? 1 : 0;
    p += sign;
    int budget = n - sign;
    const int takeWhole = whole < budget ? whole : budget;
    budget -= takeWhole;
    const bool separated = c > 0 && budget > 0;
    const int takeDecimals = separated ? (c < budget - 1 ? c : budget - 1) : 0;
    // The first keep characters of the padded digits: zeros, then the top digits of the integer.
    const int keep = takeWhole + takeDecimals;
    const int zeros = keep < pad ? keep : pad;
    const int top = keep - zeros;
    // digits starts 4 bytes into the buffer, so that up to four digits are written as two pairs
    // ending at keep even when fewer are kept: the ones before are zeros, as the padding.
    char buffer[36];
    std::memset(buffer, '0', sizeof(buffer));
    char* const digits = buffer + 4;
    if (top > 0) {
        const uint64_t q = Int128::DivideWordByPow10(magnitude, length - top);
        if (top <= 4) {
            const auto high = static_cast<std::size_t>((q * 5243) >> 19);  // q / 100 for q < 10^4
            const auto low = static_cast<std::size_t>(q - 100 * high);
            std::memcpy(digits + keep - 4, &kDigitPairs[2 * high], 2);
            std::memcpy(digits + keep - 2, &kDigitPairs[2 * low], 2);
        } else {
            WriteDigitsOf(q, digits + keep, top);
        }
    }
    std::memcpy(p, digits, 16);
    p += takeWhole;
    *p = separator;
    p += separated ? 1 : 0;
    std::memcpy(p, digits + takeWhole, 16);
    p += takeDecimals;
    const auto d = static_cast<std::size_t>(digits_);
    std::memcpy(p, kPaddedSuffixes.text[d].data(), 2);
    p += kPaddedSuffixes.size[d];
    // Built in the caller's place: a fixed-size construction, then the length cut.
    std::string out(text, text + kShortTextBuffer);
    out.erase(static_cast<std::size_t>(p - text));
    return out;
}

std::string BigNumber::LongString(int n) const {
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
