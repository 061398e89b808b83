#pragma once
// The game's money: a BigDecimal mantissa times 1000^digits, kept normalised so that the
// mantissa of a non-zero value lies in [1, 1000) (or (0, 1000) when digits is 0), and shown with a
// letter suffix ("K", "M", "B", "T", "a".."z", "aa".."zz"). Its text form is also the storage
// form of the coin total.
//
// Sections, in order:
//   construction         from numbers, decimals and text
//   arithmetic           each returns a new normalised value
//   comparison           ordering and equality
//   conversion and text  the decimal form, notation, ToString
//   the representation   mantissa, group count and the normalising steps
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
    void number(BigDecimal n) {
        number_ = std::move(n);
        Refresh();
    }
    void digits(int32_t d) {
        digits_ = d;
        Refresh();
    }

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
    // Value order; zeros of any group count are equal. The kept order of magnitude decides
    // unless both have the same sign and order of magnitude; then the mantissas do.
    int CompareTo(const BigNumber& other) const {
        if (order_ != other.order_) [[likely]]
            return order_ < other.order_ ? -1 : 1;
        return CompareSameOrder(other);
    }
    // Same digits and representation-equal mantissas (1.5 and 1.50 differ).
    bool Equals(const BigNumber& other) const noexcept;
    bool Equals(const BigNumber* other) const noexcept { return other != nullptr && Equals(*other); }
    bool Equals(const std::any& obj) const;
    std::size_t GetHashCode() const noexcept;

    bool IsPositive() const noexcept { return order_ > 0; }
    bool IsNegative() const noexcept { return order_ < 0; }
    bool IsZero() const noexcept { return order_ == 0; }

    // floor(log10(|value|)), that is 3 * digits + floor(log10(|mantissa|)); 0 for a zero, which
    // has no order of magnitude. Kept in the value.
    int64_t Exponent10() const noexcept {
        const int64_t biased = order_ ^ (order_ >> 63);
        return order_ == 0 ? 0 : biased - kOrderBias;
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
    std::string ToString(int n) const {
        if (n >= 0 && n <= kShortTextChars && HasShortText()) {
            const char* sep = BigDecimal::DecimalSeparatorChars();
            if (sep[1] == '\0') return ShortString(n, sep[0]);
        }
        return LongString(n);
    }

    // The suffix for a group count (the table, or the repeated-letter form beyond it); empty
    // for negative counts.
    static std::string Notation(int32_t d);

    // --- the representation ---------------------------------------------------------

private:
    BigDecimal number_;
    int32_t digits_ = 0;
    // Decimal digits the inline integer can still take on the left (38 less its length, so
    // 37 at most) when the value is normalised and its last digit's exponent fits last_, else 0:
    // what a sum of numbers far apart reads.
    uint8_t room_ = 0;
    // The exponent of the last digit's unit, 3 * digits - decimal count, when room_ is not 0
    // (a sum reads it only then).
    int16_t last_ = 0;
    // Exponent10() + kOrderBias, its complement (~) for a negative value, 0 for a zero: it
    // orders values of different sign or order of magnitude by itself. |Exponent10()| stays below 2^34: the group count
    // is 32 bits, a mantissa's decimal count 31 bits and its integer at most MaxIntegerBits.
    int64_t order_ = 0;
    static constexpr int64_t kOrderBias = int64_t{1} << 36;

    static constexpr uint8_t RoomOf(int32_t count, int e) noexcept {
        const int length = count + e + 1;
        return static_cast<uint8_t>(length < 38 ? 38 - length : 0);
    }
    // room_ and last_ of a normalised value with exponent e (of its mantissa).
    void KeepRoom(int e) noexcept {
        const int64_t last = 3 * static_cast<int64_t>(digits_) - number_.count_;
        const bool fits = last >= INT16_MIN && last <= INT16_MAX;
        room_ = number_.IsInline() && fits ? RoomOf(number_.count_, e) : 0;
        last_ = static_cast<int16_t>(fits ? last : 0);
    }
    // The mantissa straight from an operation's result (no move of it) and the group count, not
    // yet normalised. The tag keeps it out of the overloads for (mantissa, group count).
    struct FromResult {};
    template <typename MakeMantissa>
    BigNumber(FromResult, MakeMantissa&& make, int32_t d) : number_(make()), digits_(d) {}

    // A one-word integer mantissa below 1000 in magnitude, not zero: the shared constants.
    constexpr BigNumber(uint64_t low, uint64_t high, int e) noexcept
        : number_(low, high, 0),
          room_(RoomOf(0, e)),
          order_(static_cast<int64_t>(high) < 0 ? ~(kOrderBias + e) : kOrderBias + e) {}
    // Normalises, then keeps the order of magnitude and the room.
    void Normalise();
    void NormaliseSlow();
    // The kept parts of a value whose mantissa is already normalised, with e its exponent.
    void KeepNormal(int e) noexcept {
        const int64_t x = 3 * static_cast<int64_t>(digits_) + e + kOrderBias;
        order_ = number_.Sign() < 0 ? ~x : x;
        KeepRoom(e);
    }
    // The kept parts for any representation (also one written plainly).
    void Refresh();
    int CompareSameOrder(const BigNumber& other) const {
        if (order_ == 0) return 0;  // both zero
        // Same sign, order of magnitude and group count: the mantissas have the same order of
        // magnitude, so the integer with fewer decimals scaled to the other's has no more digits
        // than that one.
        if (digits_ == other.digits_ && number_.IsInline() && other.number_.IsInline()) {
            Int128::i128 x = number_.InlineValue(), y = other.number_.InlineValue();
            const int32_t cx = number_.count_, cy = other.number_.count_;
            const bool scaled = cx == cy || (cx < cy ? Int128::ScalePow10(x, static_cast<uint64_t>(cy - cx))
                                                     : Int128::ScalePow10(y, static_cast<uint64_t>(cx - cy)));
            if (scaled) return x < y ? -1 : (x > y ? 1 : 0);
        }
        return CompareSameOrderSlow(other);
    }
    int CompareSameOrderSlow(const BigNumber& other) const;

    // A number far smaller than the other one adds to it by one product (SumToLarger), inline
    // for a second operand far below the first; the other order and any other sum (aligned) are
    // out of line, so that a loop of sums keeps its own values in registers.
    static BigNumber AddOrSubtract(const BigNumber& a, const BigNumber& b, bool subtract) {
        Words s;
        if (SumToLarger(a, b, false, subtract, s)) [[likely]]
            return BigNumber(s);
        return AddOrSubtractOther(a, b, subtract);
    }
    __attribute__((noinline)) static BigNumber AddOrSubtractOther(const BigNumber& a, const BigNumber& b,
                                                                  bool subtract) {
        Words s;
        if (SumToLarger(b, a, subtract, false, s)) return BigNumber(s);
        return AddOrSubtractAligned(a, b, subtract);
    }
    // The smaller group count aligns to the larger: its mantissa gains 3 decimals a group. Two
    // inline mantissas whose aligned sum stays inline and in range never leave this function.
    __attribute__((always_inline)) static BigNumber AddOrSubtractAligned(const BigNumber& a, const BigNumber& b,
                                                                         bool subtract) {
        const int64_t shift = 3 * (static_cast<int64_t>(a.digits_) - b.digits_);
        const int64_t extraA = shift < 0 ? -shift : 0, extraB = shift > 0 ? shift : 0;
        BigNumber r;  // the one object returned, so that it is built in the caller's place
        r.digits_ = shift >= 0 ? a.digits_ : b.digits_;
        if (!BigDecimal::AddScaledInline(a.number_, extraA, b.number_, extraB, subtract, r.number_)) {
            r.number_ = BigDecimal::AddShifted(a.number_, extraA, b.number_, extraB, subtract);
        } else if (r.digits_ >= 0) {
            if (r.number_.Sign() == 0) return r;  // order and room 0
            if (const int e = r.number_.InlineNormalExponent(); e >= 0) {
                r.KeepNormal(e);
                return r;
            }
        }
        r.Normalise();
        return r;
    }
    // An inline result by its parts.
    struct Words {
        uint64_t low, high;
        int32_t count;
        uint8_t room;
        int16_t last;
        int32_t digits;
        int64_t order;
    };
    explicit BigNumber(const Words& s) noexcept
        : number_(s.low, s.high, s.count), digits_(s.digits), room_(s.room), last_(s.last), order_(s.order) {}
    // h (+/-) l for normalised inline values when l lies below one unit of h's last digit once
    // aligned (so l has no more groups than h) and the two have the same sign (after the
    // negations): h's integer times 10^k plus l's, with no carry into a new digit, so h's order
    // of magnitude stays and the result is normalised. The rooms decide it: 0 for any other
    // kind of value. False for any other shape, which the aligned sum then takes.
    static bool SumToLarger(const BigNumber& h, const BigNumber& l, bool negateH, bool negateL, Words& out) noexcept {
        // The last digit unit of h is 10^last_, that of l too; h's integer is scaled by 10^k.
        const int k = h.last_ - l.last_;
        // h's integer gains k digits and stays within 38; l's, of 38 - room digits, lies below
        // 10^k (so k >= 1). A room of 0 fails one of the two whatever k is.
        if (k > h.room_ || k + l.room_ < 38) return false;
        const int64_t oh = negateH ? ~h.order_ : h.order_, ol = negateL ? ~l.order_ : l.order_;
        if ((oh ^ ol) < 0) return false;
        uint64_t xl = h.number_.rep_.w[0], xh = h.number_.rep_.w[1], yl = l.number_.rep_.w[0], yh = l.number_.rep_.w[1];
        Int128::ApplySign(xl, xh, negateH);
        Int128::ApplySign(yl, yh, negateL);
        // x * 10^k + y on words: the product and the sum fit, so the low 128 bits are the result.
        const Int128::u128 p = Int128::kPow10[static_cast<std::size_t>(k)];
        uint64_t rl, rh;
        Int128::MultiplyAdd(xl, Int128::Low(p), yl, yh, rl, rh);
        rh += xl * Int128::High(p) + xh * Int128::Low(p);
        out = Words{rl, rh, h.number_.count_ + k, static_cast<uint8_t>(h.room_ - k), l.last_, h.digits_, oh};
        return true;
    }
    // ToString(n) for n up to kShortTextChars of a value with a short text: an inline one-word
    // mantissa of at most 19 decimals and a group count with a table suffix. The text, sign,
    // separator and two suffix letters included, fits a string's own buffer (kShortTextBuffer),
    // so the string is built in place by fixed-size copies.
    static constexpr int kShortTextChars = 11;
    static constexpr std::size_t kShortTextBuffer = 15;
    bool HasShortText() const noexcept {
        return number_.IsInline() && number_.FitsOneWord() && number_.count_ <= 19 && digits_ >= 0 &&
               digits_ < static_cast<int32_t>(NOTATIONS.size());
    }
    std::string ShortString(int n, char separator) const;
    // ToString(n) of every other value.
    std::string LongString(int n) const;
    // Same results as Multiply and Divide; a temporary left operand lends its storage.
    static BigNumber MultiplyReusing(BigNumber&& a, const BigNumber& b);
    static BigNumber DivideReusing(BigNumber&& a, const BigNumber& b);
};

inline constexpr BigNumber BigNumber::Zero{};
inline constexpr BigNumber BigNumber::One{1, 0, 0};
inline constexpr BigNumber BigNumber::MinusOne{~uint64_t{0}, ~uint64_t{0}, 0};

}  // namespace Modules::Patterns

template <>
struct std::hash<Modules::Patterns::BigNumber> {
    std::size_t operator()(const Modules::Patterns::BigNumber& v) const noexcept { return v.GetHashCode(); }
};
