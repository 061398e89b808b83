#pragma once
// The game's money: a BigDecimal mantissa times 1000^digits, kept normalised so that the
// mantissa of a non-zero value lies in [1, 1000) (or (0, 1000) when digits is 0), and shown with a
// letter suffix ("K", "M", "B", "T", "a".."z", "aa".."zz"). Its text form is also the storage
// form of the coin total.
#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "game/numbers/BigDecimal.h"

namespace Modules::Patterns {

class BigNumber {
public:
    static const BigNumber Zero;
    static const BigNumber One;
    static const BigNumber MinusOne;

    // Suffix by group count, 0 to 56. Counts beyond 56 are written as three or more repeats of
    // one lower-case letter ("aaa" = 57, "zzz" = 82, "aaaa" = 83, ...), which Parse reads back.
    static constexpr std::array<std::string_view, 57> NOTATIONS{
        "",   "K",  "M",  "B",  "T",  "a",  "b",  "c",  "d",  "e",  "f",  "g",  "h",  "i",  "j",
        "k",  "l",  "m",  "n",  "o",  "p",  "q",  "r",  "s",  "t",  "u",  "v",  "w",  "x",  "y",
        "z",  "aa", "bb", "cc", "dd", "ee", "ff", "gg", "hh", "ii", "jj", "kk", "ll", "mm", "nn",
        "oo", "pp", "qq", "rr", "ss", "tt", "uu", "vv", "ww", "xx", "yy", "zz"};

    // --- construction -------------------------------------------------------------------
    constexpr BigNumber() noexcept = default;
    // Exact value of the double times 1000^d, normalised: (1500, 0) holds 1.5 with digits 1.
    explicit BigNumber(double n, int32_t d = 0);
    // Mantissa times 1000^d, normalised.
    BigNumber(const BigDecimal& n, int32_t d);
    BigNumber(BigDecimal&& n, int32_t d);
    // Text with an optional suffix, as Parse.
    explicit BigNumber(std::string_view raw);

    // "1.5K" -> 1.5 with digits 1; "1k" is 1000^15 (suffixes are case-sensitive). Accepts the
    // locale's separator, "." and ",". An unknown suffix or a malformed number is a format error;
    // a repeated-letter suffix for more groups than 32 bits hold is an overflow error.
    static BigNumber Parse(std::string_view raw);

    void SetDigits(int32_t d);
    void SetNumber(double n);
    BigNumber Clone() const { return *this; }
    static bool IsBigNumber(const std::any& obj) noexcept;

    // Mantissa and thousands groups; the value is number * 1000^digits.
    const BigDecimal& number() const noexcept { return number_; }
    int32_t digits() const noexcept { return digits_; }
    const BigDecimal& Number() const noexcept { return number_; }
    int32_t Digits() const noexcept { return digits_; }
    // Plain writes of either part, without normalising (SetNumber and SetDigits normalise).
    void number(BigDecimal n) noexcept { number_ = std::move(n); }
    void digits(int32_t d) noexcept { digits_ = d; }

    // --- arithmetic (each returns a new normalised value) -------------------------------
    BigNumber Plus(const BigNumber& other) const { return AddOrSubtract(*this, other, false); }
    BigNumber Plus(const BigNumber* other) const;  // absent: an unchanged copy
    BigNumber Minus(const BigNumber& other) const { return AddOrSubtract(*this, other, true); }
    BigNumber Minus(const BigNumber* other) const;
    BigNumber Multiply(const BigNumber& other) const;
    BigNumber Multiply(const BigNumber* other) const;
    BigNumber Multiply(double other) const;
    BigNumber Divide(const BigNumber& other) const;
    BigNumber Divide(const BigNumber* other) const;  // absent: division-by-zero error
    BigNumber Divide(double other) const;
    BigNumber Modulo(const BigNumber& other) const;
    BigNumber Modulo(const BigNumber* other) const;

    // Static forms; an absent first operand counts as 0.
    static BigNumber Sum(const BigNumber& a, const BigNumber& b);
    static BigNumber Sum(const BigNumber* a, const BigNumber& b);
    static BigNumber Difference(const BigNumber& a, const BigNumber& b);
    static BigNumber Difference(const BigNumber* a, const BigNumber& b);
    static BigNumber Product(const BigNumber& a, const BigNumber& b);
    static BigNumber Product(const BigNumber* a, const BigNumber& b);
    static BigNumber Quotient(const BigNumber& a, const BigNumber& b);
    static BigNumber Quotient(const BigNumber* a, const BigNumber& b);
    static BigNumber Pow(const BigNumber& value, int32_t e);

    friend BigNumber operator+(const BigNumber& a, const BigNumber& b) { return a.Plus(b); }
    friend BigNumber operator+(const BigNumber& a, double b) { return a.Plus(BigNumber(b, 0)); }
    friend BigNumber operator+(double a, const BigNumber& b) { return BigNumber(a, 0).Plus(b); }
    friend BigNumber operator-(const BigNumber& a, const BigNumber& b) { return a.Minus(b); }
    friend BigNumber operator-(const BigNumber& a, double b) { return a.Minus(BigNumber(b, 0)); }
    friend BigNumber operator-(double a, const BigNumber& b) { return BigNumber(a, 0).Minus(b); }
    friend BigNumber operator*(const BigNumber& a, const BigNumber& b) { return a.Multiply(b); }
    friend BigNumber operator*(BigNumber&& a, const BigNumber& b) { return MultiplyReusing(std::move(a), b); }
    friend BigNumber operator*(const BigNumber& a, double b) { return a.Multiply(b); }
    friend BigNumber operator*(double a, const BigNumber& b) { return b.Multiply(a); }
    friend BigNumber operator/(const BigNumber& a, const BigNumber& b) { return a.Divide(b); }
    friend BigNumber operator/(BigNumber&& a, const BigNumber& b) { return DivideReusing(std::move(a), b); }
    friend BigNumber operator/(const BigNumber& a, double b) { return a.Divide(b); }
    friend BigNumber operator%(const BigNumber& a, const BigNumber& b) { return a.Modulo(b); }
    friend BigNumber operator^(const BigNumber& a, int32_t e) { return Pow(a, e); }
    BigNumber& operator++() { return *this = Plus(One); }
    BigNumber operator++(int) {
        BigNumber old = *this;
        *this = Plus(One);
        return old;
    }
    BigNumber& operator--() { return *this = Minus(One); }
    BigNumber operator--(int) {
        BigNumber old = *this;
        *this = Minus(One);
        return old;
    }

    // --- comparison ---------------------------------------------------------------------
    // Value order of normalised values; zeros of any group count are equal. Signs and group
    // counts decide inline; only equal group counts compare mantissas.
    int CompareTo(const BigNumber& other) const {
        const int64_t k = OrderKey(), o = other.OrderKey();
        if (k == o) [[unlikely]] {
            if (k == 0) return 0;  // both zero
            // Same sign and group count: the mantissas decide; the same decimal count compares
            // integers.
            if (number_.IsInline() && other.number_.IsInline() && number_.count_ == other.number_.count_) {
                const Int128::i128 x = number_.InlineValue(), y = other.number_.InlineValue();
                return x < y ? -1 : (x > y ? 1 : 0);
            }
            return BigDecimal::Compare(number_, other.number_);
        }
        return k < o ? -1 : 1;
    }
    // Same digits and representation-equal mantissas (1.5 and 1.50 differ).
    bool Equals(const BigNumber& other) const noexcept;
    bool Equals(const BigNumber* other) const noexcept { return other != nullptr && Equals(*other); }
    bool Equals(const std::any& obj) const;
    std::size_t GetHashCode() const noexcept;

    bool IsPositive() const noexcept { return number_.Sign() > 0; }
    bool IsNegative() const noexcept { return number_.Sign() < 0; }
    bool IsZero() const noexcept { return number_.Sign() == 0; }

    // floor(log10(|value|)), that is 3 * digits + floor(log10(|mantissa|)); 0 for a zero, which
    // has no order of magnitude.
    int64_t Exponent10() const {
        if (number_.length_ != BigDecimal::kUnknownLength)
            return 3 * static_cast<int64_t>(digits_) + number_.length_ - 1 - number_.count_;
        if (number_.IsInline()) {
            uint64_t lo = number_.rep_.w[0], hi = number_.rep_.w[1];
            if ((lo | hi) == 0) return 0;
            const auto c = static_cast<std::size_t>(number_.count_);
            if (c + 3 < Int128::kPow10.size()) {
                // A normalised mantissa lies in [10^c, 10^(c+3)): three comparisons that do not
                // wait on each other, where a bit scan, a product and a lookup would.
                uint64_t ml = lo, mh = hi;
                Int128::TakeMagnitude(ml, mh);
                const Int128::u128 m = Int128::Join(ml, mh);
                if (m >= Int128::kPow10[c] && m < Int128::kPow10[c + 3])
                    return 3 * static_cast<int64_t>(digits_) + (m >= Int128::kPow10[c + 1] ? 1 : 0) +
                           (m >= Int128::kPow10[c + 2] ? 1 : 0);
            }
            return 3 * static_cast<int64_t>(digits_) + Int128::FloorLog10Words(lo, hi) - number_.count_;
        }
        return 3 * static_cast<int64_t>(digits_) + number_.Exponent10();
    }

    friend bool operator==(const BigNumber& a, const BigNumber& b) noexcept { return a.Equals(b); }
    friend bool operator<(const BigNumber& a, const BigNumber& b) { return a.CompareTo(b) < 0; }
    friend bool operator<=(const BigNumber& a, const BigNumber& b) { return a.CompareTo(b) <= 0; }
    friend bool operator>(const BigNumber& a, const BigNumber& b) { return a.CompareTo(b) > 0; }
    friend bool operator>=(const BigNumber& a, const BigNumber& b) { return a.CompareTo(b) >= 0; }

    // --- conversion and text ------------------------------------------------------------
    // number * 1000^digits as one exact decimal.
    BigDecimal ToDecimal() const;
    // The mantissa's text cut (never rounded) to 5 characters, then the suffix: 123.4K.
    std::string ToString() const { return ToString(5); }
    std::string ToString(int n) const;

    // The suffix for a group count (the table, or the repeated-letter form beyond it); empty
    // for negative counts.
    static std::string Notation(int32_t d);

private:
    BigDecimal number_;
    int32_t digits_ = 0;

    // The mantissa straight from an operation's result (no move of it) and the group count, not
    // yet normalised. The tag keeps it out of the overloads for (mantissa, group count).
    struct FromResult {};
    template <typename MakeMantissa>
    BigNumber(FromResult, MakeMantissa&& make, int32_t d) : number_(make()), digits_(d) {}

    constexpr BigNumber(uint64_t low, uint64_t high, int32_t d) noexcept : number_(low, high, 0), digits_(d) {}
    void Normalise();
    void NormaliseSlow();

    // Sign times (digits + 2^32): orders values by sign, then by group count (ascending when
    // positive, descending when negative); zeros give 0 whatever their group count.
    int64_t OrderKey() const noexcept {
        return number_.SignBranchless() * (static_cast<int64_t>(digits_) + (int64_t{1} << 32));
    }

    // A number far smaller than the other one adds to it by one product (SumToLarger); any
    // other sum aligns the two.
    static BigNumber AddOrSubtract(const BigNumber& a, const BigNumber& b, bool subtract) {
        Words s;
        if (a.digits_ > b.digits_) [[likely]] {
            if (SumToLarger(a, b, false, subtract, s)) return BigNumber(s);
        } else if (a.digits_ < b.digits_) {
            if (SumToLarger(b, a, subtract, false, s)) return BigNumber(s);
        }
        return AddOrSubtractAligned(a, b, subtract);
    }
    // The smaller group count aligns to the larger: its mantissa gains 3 decimals a group. Two
    // inline mantissas whose aligned sum stays inline and in range never leave this function.
    static BigNumber AddOrSubtractAligned(const BigNumber& a, const BigNumber& b, bool subtract) {
        const int64_t shift = 3 * (static_cast<int64_t>(a.digits_) - b.digits_);
        const int64_t extraA = shift < 0 ? -shift : 0, extraB = shift > 0 ? shift : 0;
        BigNumber r;  // the one object returned, so that it is built in the caller's place
        r.digits_ = shift >= 0 ? a.digits_ : b.digits_;
        if (!BigDecimal::AddScaledInline(a.number_, extraA, b.number_, extraB, subtract, r.number_))
            r.number_ = BigDecimal::AddShifted(a.number_, extraA, b.number_, extraB, subtract);
        else if (r.digits_ >= 0 && (r.number_.Sign() == 0 || r.number_.InlineInNormalRange()))
            return r;
        r.NormaliseSlow();
        return r;
    }
    // An inline result by its parts.
    struct Words {
        uint64_t low, high;
        int32_t count;
        uint8_t length;
        int32_t digits;
    };
    explicit BigNumber(const Words& s) noexcept : number_(s.low, s.high, s.count), digits_(s.digits) {
        number_.length_ = s.length;
    }
    // h (+/-) l for inline values whose digit counts are known, h of more groups than l, when l
    // lies below one unit of h's last digit once aligned and the two have the same sign (after
    // the negations): h's integer times 10^k plus l's, with no carry into a new digit, so the
    // digit count is h's plus k, and the result is normalised when h is. False for any other
    // shape, which the aligned sum then takes.
    static bool SumToLarger(const BigNumber& h, const BigNumber& l, bool negateH, bool negateL, Words& out) noexcept {
        const int lh = h.number_.length_, ll = l.number_.length_;
        const int32_t ch = h.number_.count_;
        // h's integer is scaled by 10^k to l's decimals.
        const int64_t k = 3 * (static_cast<int64_t>(h.digits_) - l.digits_) + l.number_.count_ - ch;
        // |l| < 10^ll <= 10^k, and the sum stays below 10^(lh + k) <= 10^38 (inline). An unknown
        // length is beyond 38 and fails here.
        if (k < ll || k + lh > 38) return false;
        // h normalised: 1 <= mantissa < 1000 and a group count of at least 0.
        if (static_cast<uint32_t>(lh - 1 - ch) >= 3 || h.digits_ < 0) return false;
        uint64_t xl = h.number_.rep_.w[0], xh = h.number_.rep_.w[1], yl = l.number_.rep_.w[0], yh = l.number_.rep_.w[1];
        Int128::ApplySign(xl, xh, negateH);
        Int128::ApplySign(yl, yh, negateL);
        if (static_cast<int64_t>(xh ^ yh) < 0) return false;
        // x * 10^k + y on words: the product and the sum fit, so the low 128 bits are the result.
        const Int128::u128 p = Int128::kPow10[static_cast<std::size_t>(k)];
        uint64_t rl, rh;
        Int128::MultiplyAdd(xl, Int128::Low(p), yl, yh, rl, rh);
        rh += xl * Int128::High(p) + xh * Int128::Low(p);
        out = Words{rl, rh, ch + static_cast<int32_t>(k), static_cast<uint8_t>(lh + k), h.digits_};
        return true;
    }
    // Same results as Multiply and Divide; a temporary left operand lends its storage.
    static BigNumber MultiplyReusing(BigNumber&& a, const BigNumber& b);
    static BigNumber DivideReusing(BigNumber&& a, const BigNumber& b);
};

inline constexpr BigNumber BigNumber::Zero{0, 0, 0};
inline constexpr BigNumber BigNumber::One{1, 0, 0};
inline constexpr BigNumber BigNumber::MinusOne{~uint64_t{0}, ~uint64_t{0}, 0};

}  // namespace Modules::Patterns

template <>
struct std::hash<Modules::Patterns::BigNumber> {
    std::size_t operator()(const Modules::Patterns::BigNumber& v) const noexcept { return v.GetHashCode(); }
};
