#pragma once
// An exact decimal of unbounded size: an arbitrary-precision integer and a count of decimal
// digits, the value being integer / 10^count. The representation is not canonical (1.5 may be
// (15, 1) or (150, 2)); only division and remainder trim. Values are immutable.
//
// Integers that fit in 128 bits are held inline so that everyday money sums never allocate;
// larger ones live in a GMP integer. The two forms never overlap: an integer that fits inline is
// always held inline, so equality and hashing can look at the form first.
//
// Sections, in order:
//   construction        from integers, mpz and floating point, Parse, the serialization record
//   queries             sign, whole part, decimal count and digits, the unscaled integer
//   arithmetic          sums, products, quotients, remainders, powers
//   comparison          ordering and equality
//   conversions out     to integers, floating point, Decimal and text
//   helpers             the helpers the algorithms are written in
//   the representation  the inline and GMP forms and the kernels over them
#include <any>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include <gmpxx.h>
#include <nlohmann/json_fwd.hpp>

#include "game/numbers/Decimal.h"
#include "game/numbers/Int128.h"
#include "game/numbers/IntegerPool.h"

namespace Modules::Patterns {

class BigNumber;

class BigDecimal {
public:
    static const BigDecimal Zero;
    static const BigDecimal One;
    static const BigDecimal MinusOne;

    static constexpr int32_t DoubleMaxScale = 308;
    static constexpr int32_t DecimalMaxScale = 28;
    static constexpr int32_t DecimalScaleMask = 16711680;
    static constexpr int32_t DecimalSignMask = static_cast<int32_t>(0x80000000u);
    // Size cap: an operation whose integer would need more bits than this (about five million
    // digits) is refused with an overflow error, estimated before anything is computed.
    static constexpr int64_t MaxIntegerBits = int64_t{1} << 24;

    // The current locale's number decimal separator; written by ToString, read by Parse
    // (Parse also accepts "." and "," so text saved under another locale still reads).
    static std::string DecimalSeparator();
    // The same as a C string owned by the locale (valid until the locale changes).
    static const char* DecimalSeparatorChars() noexcept;

    // --- construction -------------------------------------------------------------------
    constexpr BigDecimal() noexcept : rep_(), count_(0), big_(false) {}
    BigDecimal(const mpz_class& value);                        // NOLINT: implicit by design
    BigDecimal(const mpz_class& value, int32_t decimalCount);  // decimalCount >= 0
    BigDecimal(int64_t value, int32_t decimalCount);

    template <std::integral T>
    requires(!std::same_as<T, bool>) constexpr BigDecimal(T value) noexcept  // NOLINT: implicit by design
        : rep_(), count_(0), big_(false) {
        if constexpr (std::is_signed_v<T>) {
            const auto v = static_cast<int64_t>(value);
            rep_.w[0] = static_cast<uint64_t>(v);
            rep_.w[1] = v < 0 ? ~uint64_t{0} : 0;
        } else {
            rep_.w[0] = static_cast<uint64_t>(value);
            rep_.w[1] = 0;
        }
    }

    // Exact binary value of the double; cut after 100 decimals for very small magnitudes.
    // NaN and infinities are argument errors.
    BigDecimal(double value);                                            // NOLINT: implicit by design
    BigDecimal(float value) : BigDecimal(static_cast<double>(value)) {}  // NOLINT
    BigDecimal(const Decimal& value);                                    // NOLINT: implicit by design

    // Copies and moves of the inline form are a few word moves; only the GMP form calls out.
    BigDecimal(const BigDecimal& other) : rep_(), count_(other.count_), big_(false) {
        if (other.big_) {
            CopyBigFrom(other);
        } else {
            SetWords(other.rep_.w[0], other.rep_.w[1]);
        }
    }
    // Word by word, or field by field for the GMP header: a single wider copy would wait for
    // the narrower stores that usually just wrote the value.
    BigDecimal(BigDecimal&& other) noexcept : rep_(), count_(other.count_), big_(other.big_) {
        TakeRep(other);
        other.ResetToZero();
    }
    BigDecimal& operator=(const BigDecimal& other) {
        if (!other.big_ && !big_) {
            SetWords(other.rep_.w[0], other.rep_.w[1]);
            count_ = other.count_;
            return *this;
        }
        return AssignBig(other);
    }
    BigDecimal& operator=(BigDecimal&& other) noexcept {
        if (this == &other) return *this;
        if (big_) Release();
        big_ = other.big_;
        TakeRep(other);
        count_ = other.count_;
        other.ResetToZero();
        return *this;
    }
    constexpr ~BigDecimal() {
        if (big_) Release();
    }

    static BigDecimal Parse(std::string_view s);

    // Serialization record: entries "BigIntValue" (decimal digits as text) and "DecimalCount".
    static BigDecimal FromSerializationInfo(const nlohmann::json* info);
    void GetObjectData(nlohmann::json* info) const;

    // --- queries ------------------------------------------------------------------------
    int Sign() const noexcept {
        if (big_) return rep_.z._mp_size < 0 ? -1 : 1;  // the big form is never zero
        if (static_cast<int64_t>(rep_.w[1]) < 0) return -1;
        return (rep_.w[0] | rep_.w[1]) != 0 ? 1 : 0;
    }
    mpz_class GetWholePart() const;
    int32_t GetDecimalCount() const noexcept { return count_; }
    BigDecimal GetDecimals() const;
    BigDecimal Clone() const { return *this; }
    // The unscaled integer.
    mpz_class GetBigIntValue() const;

    // --- arithmetic ---------------------------------------------------------------------
    static BigDecimal Add(const BigDecimal& a, const BigDecimal& b);
    static BigDecimal Subtract(const BigDecimal& a, const BigDecimal& b);
    static BigDecimal Multiply(const BigDecimal& a, const BigDecimal& b);
    // Exact when the quotient has at most 100 decimals, else cut (not rounded) after 100.
    static BigDecimal Divide(const BigDecimal& a, const BigDecimal& b);
    // Sign of the dividend: 7 % 3 = 1, -7 % 3 = -1, 2.25 % 0.5 = 0.25.
    static BigDecimal Remainder(const BigDecimal& a, const BigDecimal& b);
    static BigDecimal Negate(const BigDecimal& value);
    static BigDecimal Abs(const BigDecimal& value);
    // A result estimated to need more than MaxIntegerBits, or a decimal count beyond 32 bits, is
    // an overflow error raised before anything is computed.
    static BigDecimal Pow(const BigDecimal& baseValue, const mpz_class& exponent);
    static BigDecimal Pow(const BigDecimal& baseValue, int64_t exponent);

    friend BigDecimal operator+(const BigDecimal& a, const BigDecimal& b) { return Add(a, b); }
    friend BigDecimal operator-(const BigDecimal& a, const BigDecimal& b) { return Subtract(a, b); }
    friend BigDecimal operator*(const BigDecimal& a, const BigDecimal& b) { return Multiply(a, b); }
    friend BigDecimal operator/(const BigDecimal& a, const BigDecimal& b) { return Divide(a, b); }
    friend BigDecimal operator%(const BigDecimal& a, const BigDecimal& b) { return Remainder(a, b); }
    friend BigDecimal operator-(const BigDecimal& a) { return Negate(a); }
    friend BigDecimal operator+(const BigDecimal& a) { return a; }
    BigDecimal& operator++() { return *this = Add(*this, One); }
    BigDecimal operator++(int) {
        BigDecimal old = *this;
        *this = Add(*this, One);
        return old;
    }
    BigDecimal& operator--() { return *this = Subtract(*this, One); }
    BigDecimal operator--(int) {
        BigDecimal old = *this;
        *this = Subtract(*this, One);
        return old;
    }

    // --- comparison ---------------------------------------------------------------------
    // Value order: (15, 1) and (150, 2) compare as 0.
    static int Compare(const BigDecimal& r1, const BigDecimal& r2);
    int CompareTo(const BigDecimal& other) const { return Compare(*this, other); }
    // Untyped forms take a pointer so that CompareTo(5) means the number 5. A missing or empty
    // object compares below this value; any other type than BigDecimal is an argument error
    // "Argument must be of type BigDecimal".
    int CompareTo(const std::any* obj) const;
    // Representation equality: both the integers and the decimal counts are equal.
    bool Equals(const BigDecimal& other) const noexcept;
    bool Equals(const std::any* obj) const;
    std::size_t GetHashCode() const noexcept;

    friend bool operator==(const BigDecimal& a, const BigDecimal& b) noexcept { return a.Equals(b); }
    friend bool operator<(const BigDecimal& a, const BigDecimal& b) { return Compare(a, b) < 0; }
    friend bool operator<=(const BigDecimal& a, const BigDecimal& b) { return Compare(a, b) <= 0; }
    friend bool operator>(const BigDecimal& a, const BigDecimal& b) { return Compare(a, b) > 0; }
    friend bool operator>=(const BigDecimal& a, const BigDecimal& b) { return Compare(a, b) >= 0; }

    // --- conversions out ----------------------------------------------------------------
    // Whole part, truncated toward zero; out of the type's range is an overflow error.
    explicit operator int8_t() const;
    explicit operator uint8_t() const;
    explicit operator int16_t() const;
    explicit operator uint16_t() const;
    explicit operator int32_t() const;
    explicit operator uint32_t() const;
    explicit operator int64_t() const;
    explicit operator uint64_t() const;
    explicit operator mpz_class() const { return GetWholePart(); }
    explicit operator double() const;
    explicit operator float() const { return static_cast<float>(static_cast<double>(*this)); }
    // Overflow error "Value was either too large or too small for a Decimal." when no scale fits.
    explicit operator Decimal() const;

    // Plain digits, the locale separator before the last count digits, leading "-" when negative.
    std::string ToString() const;
    // The first 32 characters of ToString parsed as a float (the whole part is always kept).
    float ToFloat() const;

    // --- helpers the algorithms are written in ------------------------------------------
    BigDecimal IncreaseDecimals(int32_t decimalCount) const;
    BigDecimal MultiplyByTen() const;
    BigDecimal TrimDecimals() const;
    static bool SafeCastToDouble(const mpz_class& value);
    static bool SafeCastToDecimal(const mpz_class& value);
    struct DoubleParts {
        int sign = 0;      // -1, 0 or 1
        int exponent = 0;  // value = sign * mantissa * 2^exponent
        uint64_t mantissa = 0;
        bool finite = true;
    };
    static DoubleParts SplitDoubleIntoParts(double value);

    // --- the representation ---------------------------------------------------------

private:
    friend class BigNumber;
    struct Impl;  // arithmetic kernels, in the source file

    union Rep {
        uint64_t w[2];   // small form: two's complement 128-bit integer, low word first
        __mpz_struct z;  // big form
        constexpr Rep() : w{0, 0} {}
    };

    constexpr BigDecimal(uint64_t lowWord, uint64_t highWord, int32_t decimalCount) noexcept
        : rep_(), count_(decimalCount), big_(false) {
        rep_.w[0] = lowWord;
        rep_.w[1] = highWord;
    }

    // Sign() without branches on the inline value, for comparisons in tight loops.
    int64_t SignBranchless() const noexcept {
        if (big_) return rep_.z._mp_size < 0 ? -1 : 1;
        const auto hi = static_cast<int64_t>(rep_.w[1]);
        return (hi >> 63) | static_cast<int64_t>((rep_.w[0] | rep_.w[1]) != 0);
    }

    // The inline form: an integer whose magnitude is below 2^127, held as two words.
    bool IsInline() const noexcept { return !big_; }
    Int128::i128 InlineValue() const noexcept { return static_cast<Int128::i128>(Int128::Join(rep_.w[0], rep_.w[1])); }
    // v must not be -2^127 (Int128::kMin), the one value without an inline magnitude.
    static BigDecimal FromInline(Int128::i128 v, int32_t decimalCount) noexcept {
        const auto u = static_cast<Int128::u128>(v);
        return BigDecimal(Int128::Low(u), Int128::High(u), decimalCount);
    }

    // Copies other's storage into this one (whose own storage is already released); big_ must
    // already be other's.
    void TakeRep(const BigDecimal& other) noexcept {
        if (big_)
            IntegerPool::MoveHeader(&rep_.z, &other.rep_.z);
        else
            SetWords(other.rep_.w[0], other.rep_.w[1]);
    }
    // A new inline integer.
    void SetWords(uint64_t lowWord, uint64_t highWord) noexcept {
        rep_.w[0] = lowWord;
        rep_.w[1] = highWord;
    }
    // Switches to the GMP form.
    void MarkBig() noexcept { big_ = true; }
    // After a move out of the GMP form: a plain zero that owns nothing.
    void ResetToZero() noexcept {
        if (big_) {
            big_ = false;
            SetWords(0, 0);
            count_ = 0;
        }
    }
    // The kernel of every sum: (a times 10^-extraA) +/- (b times 10^-extraB) into out when both
    // integers are inline and the aligned sum stays inline; false otherwise, and the caller
    // takes the general path. out must be inline (a fresh value). Inline so that a sum in a
    // loop runs in registers.
    static bool AddScaledInline(const BigDecimal& a, int64_t extraA, const BigDecimal& b, int64_t extraB, bool subtract,
                                BigDecimal& out) noexcept {
        if (a.big_ | b.big_) return false;
        const int64_t ca = a.count_ + extraA, cb = b.count_ + extraB;
        if ((static_cast<int>(a.FitsOneWord()) & static_cast<int>(b.FitsOneWord())) &&
            AddScaledWords(a, ca, b, cb, subtract, out))
            return true;
        uint64_t xl = a.rep_.w[0], xh = a.rep_.w[1], yl = b.rep_.w[0], yh = b.rep_.w[1];
        int64_t c = ca;
        // Only the operand with fewer decimals is scaled.
        if (ca > cb) {
            if (!Int128::ScaleWordsPow10(yl, yh, static_cast<uint64_t>(ca - cb))) return false;
        } else if (ca < cb) {
            if (!Int128::ScaleWordsPow10(xl, xh, static_cast<uint64_t>(cb - ca))) return false;
            c = cb;
        }
        if (c > std::numeric_limits<int32_t>::max()) return false;
        uint64_t rl, rh;
        if (!Int128::AddWords(xl, xh, yl, yh, subtract, rl, rh)) return false;
        if (((rh ^ (uint64_t{1} << 63)) | rl) == 0) return false;  // -2^127 has no inline magnitude
        out.SetWords(rl, rh);
        out.count_ = static_cast<int32_t>(c);
        return true;
    }
    // An inline integer within int64's range: its high word only repeats the sign.
    bool FitsOneWord() const noexcept {
        return rep_.w[1] == static_cast<uint64_t>(static_cast<int64_t>(rep_.w[0]) >> 63);
    }
    // AddScaledInline for two integers that fit in one word each, the everyday shape: the one
    // with fewer decimals (count ca or cb) is one word times a power of ten of at most two, and
    // a bound on bit lengths rules out overflow before anything is multiplied, so the product,
    // the sign and the sum take a handful of word operations with no check after them. False
    // (out untouched) when the bound does not hold; the 128-bit path then decides.
    static bool AddScaledWords(const BigDecimal& a, int64_t ca, const BigDecimal& b, int64_t cb, bool subtract,
                               BigDecimal& out) noexcept {
        const bool scaleA = ca < cb;
        const uint64_t k = static_cast<uint64_t>(scaleA ? cb - ca : ca - cb);
        const int64_t c = scaleA ? cb : ca;
        if (k >= Int128::kPow10.size() || c > std::numeric_limits<int32_t>::max()) return false;
        const auto sv = static_cast<int64_t>((scaleA ? a : b).rep_.w[0]);
        const uint64_t m = sv < 0 ? 0 - static_cast<uint64_t>(sv) : static_cast<uint64_t>(sv);
        // |product| < 2^126 and |other| <= 2^63: the sum's magnitude stays below 2^127.
        if ((64 - std::countl_zero(m)) + Int128::kPow10Bits[k] > 126) return false;
        const Int128::u128 p10 = Int128::kPow10[k];
        const Int128::u128 p0 = static_cast<Int128::u128>(m) * Int128::Low(p10);
        uint64_t lo = Int128::Low(p0), hi = Int128::High(p0) + m * Int128::High(p10);
        // The scaled operand's sign, flipped when it is the one subtracted.
        Int128::ApplySign(lo, hi, (sv < 0) != (subtract && !scaleA));
        uint64_t ol = (scaleA ? b : a).rep_.w[0];
        uint64_t oh = static_cast<uint64_t>(static_cast<int64_t>(ol) >> 63);
        Int128::ApplySign(ol, oh, subtract && scaleA);
        const uint64_t rl = lo + ol;
        out.SetWords(rl, hi + oh + (rl < lo ? 1 : 0));
        out.count_ = static_cast<int32_t>(c);
        return true;
    }
    // floor(log10(|value|)) when 1 <= |value| < 1000 (10^count <= |integer| < 10^(count + 3)),
    // else -1, for an inline value: comparisons that do not wait on each other.
    int InlineNormalExponent() const noexcept {
        const auto c = static_cast<std::size_t>(count_);
        if (c >= Int128::kNormalBounds.size()) return -1;  // |integer| < 2^127 < 10^39 <= 10^count
        uint64_t lo = rep_.w[0], hi = rep_.w[1];
        Int128::TakeMagnitude(lo, hi);
        const Int128::u128 m = Int128::Join(lo, hi);
        const Int128::NormalBounds& bounds = Int128::kNormalBounds[c];
        if (m < bounds.low || m >= bounds.high) return -1;
        return (m >= bounds.tens ? 1 : 0) + (m >= bounds.hundreds ? 1 : 0);
    }

    void CopyBigFrom(const BigDecimal& other);
    BigDecimal& AssignBig(const BigDecimal& other);
    void Release() noexcept;

    // Fast helpers for BigNumber's normalisation and alignment; defined with the arithmetic.
    // floor(log10(|value|)) of a non-zero value.
    int64_t Exponent10() const;
    // floor(log10(|value|)) when it is 0, 1 or 2 (the normalised mantissa range [1, 1000)),
    // else -1; the value is not zero.
    int NormalExponent() const {
        if (!big_) return InlineNormalExponent();
        // Bit lengths settle it but at the length of 10^count .. 10^(count+3) themselves.
        const auto c = static_cast<uint64_t>(count_);
        if (c + 3 < Int128::kPow10BitTable) {
            const int n = rep_.z._mp_size < 0 ? -rep_.z._mp_size : rep_.z._mp_size;
            const int64_t bits = int64_t{64} * n - std::countl_zero(static_cast<uint64_t>(rep_.z._mp_d[n - 1]));
            const uint16_t* b = &Int128::kPow10BitLengths[c];
            const int64_t b0 = b[0], b1 = b[1], b2 = b[2], b3 = b[3];
            if (bits < b0 || bits > b3) return -1;
            if (bits != b0 && bits != b1 && bits != b2 && bits != b3) return (bits > b1 ? 1 : 0) + (bits > b2 ? 1 : 0);
            // At the length of the bound 10^(count + j) (two bounds never share one): the limbs
            // tell on which side of it the integer lies.
            const int j = bits == b0 ? 0 : (bits == b1 ? 1 : (bits == b2 ? 2 : 3));
            if (AtLeastPow10(c + static_cast<uint64_t>(j))) return j == 3 ? -1 : j;
            return j - 1;
        }
        return BigNormalExponent();
    }
    int BigNormalExponent() const;
    // |integer| >= 10^k for the GMP form at the bit length of 10^k, k < kPow10BitTable.
    bool AtLeastPow10(uint64_t k) const;
    // The first maxChars characters of ToString() into out, for an inline value whose locale
    // separator is one character: what BigNumber shows, without building the whole text. out
    // holds at least maxChars + 8 bytes. Returns the bytes written, or SIZE_MAX when the
    // general path must do it.
    std::size_t WriteTextPrefix(char* out, std::size_t maxChars) const;
    // The same integer with the decimal count raised by k: the value times 10^-k, exactly.
    BigDecimal ShiftDecimals(int64_t k) const;
    // The integer times 10^k, count kept: the value times 10^k, exactly.
    BigDecimal ScaleInteger(int64_t k) const;
    // This value divided by 10^k with the division's rules (minimal decimals, cut after 100),
    // in place: a change of decimal count and a trim of trailing zeros.
    void DivideByPow10(int64_t k);
    // Multiply and Divide that may reuse the storage of a temporary first operand.
    static BigDecimal MultiplyReusing(BigDecimal&& a, const BigDecimal& b);
    static BigDecimal DivideReusing(BigDecimal&& a, const BigDecimal& b);
    // (a times 10^-extraA) +/- (b times 10^-extraB), the alignment of BigNumber's sums.
    static BigDecimal AddShifted(const BigDecimal& a, int64_t extraA, const BigDecimal& b, int64_t extraB,
                                 bool subtract);

    Rep rep_;
    int32_t count_;
    bool big_;
};

inline constexpr BigDecimal BigDecimal::Zero{0, 0, 0};
inline constexpr BigDecimal BigDecimal::One{1, 0, 0};
inline constexpr BigDecimal BigDecimal::MinusOne{~uint64_t{0}, ~uint64_t{0}, 0};

}  // namespace Modules::Patterns

template <>
struct std::hash<Modules::Patterns::BigDecimal> {
    std::size_t operator()(const Modules::Patterns::BigDecimal& v) const noexcept { return v.GetHashCode(); }
};
