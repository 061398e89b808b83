#pragma once
// 128-bit integer helpers for the inline form of BigDecimal: powers of ten and five, orders of
// magnitude, checked products, trailing-zero trims and digit writing. Everything here is inline
// and allocation-free; the big-number kernels run on these before they fall back to GMP.
// Sections, in order:
//   powers      the value without an inline magnitude, powers of ten and five, words
//   magnitudes  bit lengths, orders of magnitude, checked products
//   words       kernels on word pairs: signs, scaling, sums, products
//   bounds      bit lengths of powers of ten, the normal mantissa range, scaling
//   divisions   trailing-zero trims, digit counts, divisions by powers of ten, gcd
//   text        writing digits
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace Modules::Patterns::Int128 {

__extension__ typedef __int128 i128;
__extension__ typedef unsigned __int128 u128;

// ---- powers -------------------------------------------------------------------------------------

// The one value whose magnitude does not fit: -2^127 is held in the GMP form.
inline constexpr i128 kMin = static_cast<i128>(static_cast<u128>(1) << 127);
inline constexpr u128 kMaxMagnitude = (static_cast<u128>(1) << 127) - 1;

namespace detail {
template <std::size_t N>
constexpr std::array<u128, N> Powers(unsigned base) {
    std::array<u128, N> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < N; ++i) p[i] = p[i - 1] * base;
    return p;
}
}  // namespace detail

// 10^0 .. 10^38 (10^38 < 2^127 < 10^39) and 5^0 .. 5^54 (5^54 < 2^127).
inline constexpr std::array<u128, 39> kPow10 = detail::Powers<39>(10);
inline constexpr std::array<u128, 55> kPow5 = detail::Powers<55>(5);

constexpr uint64_t Low(u128 u) { return static_cast<uint64_t>(u); }
constexpr uint64_t High(u128 u) { return static_cast<uint64_t>(u >> 64); }
constexpr u128 Join(uint64_t low, uint64_t high) { return (static_cast<u128>(high) << 64) | low; }

constexpr u128 Magnitude(i128 v) { return v < 0 ? static_cast<u128>(0) - static_cast<u128>(v) : static_cast<u128>(v); }
constexpr i128 WithSign(u128 m, bool negative) { return negative ? -static_cast<i128>(m) : static_cast<i128>(m); }

// ---- magnitudes ---------------------------------------------------------------------------------

constexpr int BitLength(u128 u) {
    const uint64_t hi = High(u);
    if (hi != 0) return 128 - std::countl_zero(hi);
    return 64 - std::countl_zero(Low(u));
}

// floor(log10(u)) for u > 0: the bit length guesses it, one comparison settles it.
constexpr int FloorLog10(u128 u) {
    const int t = (BitLength(u) * 1233) >> 12;
    return (t < 39 && u >= kPow10[static_cast<std::size_t>(t)]) ? t : t - 1;
}

constexpr int CountTrailingZeroBits(u128 u) {
    const uint64_t lo = Low(u);
    if (lo != 0) return std::countr_zero(lo);
    return 64 + std::countr_zero(High(u));
}

// a * b when the product stays below 2^127 (a magnitude the inline form can hold).
inline bool MulU127(u128 a, u128 b, u128& out) {
    const uint64_t ah = High(a), bh = High(b);
    if (ah == 0 && bh == 0) {
        const u128 r = static_cast<u128>(Low(a)) * Low(b);
        if ((r >> 127) != 0) return false;
        out = r;
        return true;
    }
    if (ah != 0 && bh != 0) return false;  // both at least 2^64
    const u128 big = ah != 0 ? a : b;
    const uint64_t small = ah != 0 ? Low(b) : Low(a);
    const u128 lo = static_cast<u128>(Low(big)) * small;
    const u128 hi = static_cast<u128>(High(big)) * small + High(lo);
    if ((hi >> 63) != 0) return false;
    out = Join(Low(lo), Low(hi));
    return true;
}

inline bool MulI127(i128 a, i128 b, i128& out) {
    u128 m;
    if (!MulU127(Magnitude(a), Magnitude(b), m)) return false;
    out = WithSign(m, (a < 0) != (b < 0));
    return true;
}

// Bit lengths of 10^0 .. 10^38.
inline constexpr std::array<uint8_t, 39> kPow10Bits = [] {
    std::array<uint8_t, 39> b{};
    for (std::size_t k = 0; k < b.size(); ++k) b[k] = static_cast<uint8_t>(BitLength(kPow10[k]));
    return b;
}();

// ---- words --------------------------------------------------------------------------------------

// The magnitude of a two's complement integer given as words, in place; true when it was
// negative. GCC keeps word pairs in registers where it spills __int128 temporaries.
__attribute__((always_inline)) inline bool TakeMagnitude(uint64_t& lo, uint64_t& hi) {
    if (static_cast<int64_t>(hi) >= 0) return false;
    hi = 0 - hi - (lo != 0);
    lo = 0 - lo;
    return true;
}

__attribute__((always_inline)) inline void ApplySign(uint64_t& lo, uint64_t& hi, bool negative) {
    if (!negative) return;
    hi = 0 - hi - (lo != 0);
    lo = 0 - lo;
}

// (lo, hi) * 10^k in place for a two's complement value of magnitude below 2^127 and k >= 1;
// false when the product's magnitude would reach 2^127.
__attribute__((always_inline)) inline bool ScaleWordsPow10(uint64_t& lo, uint64_t& hi, uint64_t k) {
    if (k > 38) return (lo | hi) == 0;
    uint64_t ml = lo, mh = hi;
    const bool negative = TakeMagnitude(ml, mh);
    const uint64_t pl = Low(kPow10[k]), ph = High(kPow10[k]);
    if (mh != 0 && ph != 0) return false;  // both at least 2^64
    // One factor has a single word: small * (bigLo, bigHi).
    const uint64_t small = mh == 0 ? ml : pl;
    const uint64_t bigLo = mh == 0 ? pl : ml, bigHi = mh == 0 ? ph : mh;
    const u128 p0 = static_cast<u128>(small) * bigLo;
    const u128 p1 = static_cast<u128>(small) * bigHi + High(p0);
    if ((p1 >> 63) != 0) return false;
    lo = Low(p0);
    hi = Low(p1);
    ApplySign(lo, hi, negative);
    return true;
}

// (xl, xh) +/- (yl, yh) as two's complement 128-bit integers into (lo, hi); false on overflow.
// On words, since GCC takes a 128-bit overflow check through the stack.
__attribute__((always_inline)) inline bool AddWords(uint64_t xl, uint64_t xh, uint64_t yl, uint64_t yh, bool subtract,
                                                    uint64_t& lo, uint64_t& hi) {
    // The high words overflow either in their own sum or when the carry goes in, not both.
    int64_t h1, h2;
    bool o1, o2;
    if (subtract) {
        const bool borrow = __builtin_sub_overflow(xl, yl, &lo);
        o1 = __builtin_sub_overflow(static_cast<int64_t>(xh), static_cast<int64_t>(yh), &h1);
        o2 = __builtin_sub_overflow(h1, static_cast<int64_t>(borrow), &h2);
    } else {
        const bool carry = __builtin_add_overflow(xl, yl, &lo);
        o1 = __builtin_add_overflow(static_cast<int64_t>(xh), static_cast<int64_t>(yh), &h1);
        o2 = __builtin_add_overflow(h1, static_cast<int64_t>(carry), &h2);
    }
    hi = static_cast<uint64_t>(h2);
    return o1 == o2;
}

// (lo, hi) = a * b + (cl, ch) modulo 2^128. GCC takes the 128-bit product and sum through the
// stack; on x86-64 the three instructions are written out.
__attribute__((always_inline)) inline void MultiplyAdd(uint64_t a, uint64_t b, uint64_t cl, uint64_t ch, uint64_t& lo,
                                                       uint64_t& hi) {
#if defined(__x86_64__)
    // rax and rdx are written before cl and ch are read: no input may share them.
    asm("mulq %[b]\n\taddq %[cl], %%rax\n\tadcq %[ch], %%rdx"
        : "+&a"(a), "=&d"(hi)
        : [b] "rm"(b), [cl] "rm"(cl), [ch] "rm"(ch)
        : "cc");
    lo = a;
#else
    const u128 r = static_cast<u128>(a) * b + Join(cl, ch);
    lo = Low(r);
    hi = High(r);
#endif
}

// floor(log10(|v|)) of a non-zero two's complement value given as words.
__attribute__((always_inline)) inline int FloorLog10Words(uint64_t lo, uint64_t hi) {
    TakeMagnitude(lo, hi);
    const int bits = hi != 0 ? 128 - std::countl_zero(hi) : 64 - std::countl_zero(lo);
    const int t = (bits * 1233) >> 12;
    return (t < 39 && Join(lo, hi) >= kPow10[static_cast<std::size_t>(t)]) ? t : t - 1;
}

// ---- bounds -------------------------------------------------------------------------------------

// Bit length of 10^k: floor(k * log2(10)) + 1, with log2(10) in 64.64 fixed point. Exact for
// k < kPow10BitsExactBelow (checked against the integers themselves by the unit tests).
inline constexpr uint64_t kPow10BitsExactBelow = 5000;
constexpr int64_t Pow10BitLength(uint64_t k) {
    constexpr u128 kLog2Of10 = Join(0x5269E12F346E2BF9ull, 3);
    return static_cast<int64_t>((static_cast<u128>(k) * kLog2Of10) >> 64) + 1;
}
static_assert(Pow10BitLength(0) == 1 && Pow10BitLength(1) == 4 && Pow10BitLength(38) == 127 &&
              Pow10BitLength(100) == 333);

// Pow10BitLength(k) for k < kPow10BitTable, looked up.
inline constexpr std::size_t kPow10BitTable = 1200;
inline constexpr std::array<uint16_t, kPow10BitTable> kPow10BitLengths = [] {
    std::array<uint16_t, kPow10BitTable> t{};
    for (std::size_t k = 0; k < t.size(); ++k) t[k] = static_cast<uint16_t>(Pow10BitLength(k));
    return t;
}();

// Bounds of the normal mantissa range for a decimal count c <= 38: the integer's magnitude lies
// in [10^c, 10^(c+3)), and from 10^(c+1) and 10^(c+2) on the mantissa has two and three whole
// digits; a bound is 2^127 where the power of ten would not fit.
struct NormalBounds {
    u128 low, tens, hundreds, high;
};
inline constexpr std::array<NormalBounds, 39> kNormalBounds = [] {
    std::array<NormalBounds, 39> b{};
    auto at = [](std::size_t k) { return k < kPow10.size() ? kPow10[k] : kMaxMagnitude + 1; };
    for (std::size_t c = 0; c < b.size(); ++c) b[c] = {at(c), at(c + 1), at(c + 2), at(c + 3)};
    return b;
}();

// x * 10^k in place; false when the product leaves the inline range.
inline bool ScalePow10(i128& x, uint64_t k) {
    if (k == 0 || x == 0) return true;
    if (k > 38) return false;
    return MulI127(x, static_cast<i128>(kPow10[k]), x);
}
inline bool ScalePow10(u128& x, uint64_t k) {
    if (k == 0 || x == 0) return true;
    if (k > 38) return false;
    return MulU127(x, kPow10[k], x);
}

// ---- divisions ----------------------------------------------------------------------------------

// Removes up to maxStrip trailing decimal zeros from m; returns how many went (all of them for
// zero). A tenth is a shift and an exact division by 5, which is a product with the inverse of
// 5 modulo 2^64 or 2^128: no division instruction.
inline int64_t TrimTens(u128& m, int64_t maxStrip) {
    if (maxStrip <= 0) return 0;
    if (m == 0) return maxStrip;
    const int64_t limit = std::min<int64_t>(maxStrip, CountTrailingZeroBits(m));
    int64_t n = 0;
    if (High(m) == 0) {
        constexpr uint64_t kInv5 = 0xCCCCCCCCCCCCCCCDull;  // 5 * kInv5 = 1 mod 2^64
        constexpr uint64_t kFifth = ~uint64_t{0} / 5;      // largest multiple of 5, over 5
        uint64_t x = Low(m);
        while (n < limit) {
            const uint64_t q = (x >> 1) * kInv5;
            if (q > kFifth) break;
            x = q;
            ++n;
        }
        m = x;
        return n;
    }
    constexpr u128 kInv5 = Join(0xCCCCCCCCCCCCCCCDull, 0xCCCCCCCCCCCCCCCCull);
    constexpr u128 kFifth = ~static_cast<u128>(0) / 5;
    while (n < limit) {
        const u128 q = (m >> 1) * kInv5;
        if (q > kFifth) break;
        m = q;
        ++n;
    }
    return n;
}

// Decimal digits of a word, 1 for zero: the bit length guesses, one comparison settles it.
constexpr int DigitCount(uint64_t m) {
    const uint64_t x = m | 1;
    const int t = ((64 - std::countl_zero(x)) * 1233) >> 12;
    return t + (x >= Low(kPow10[static_cast<std::size_t>(t)]) ? 1 : 0);
}

// floor(2^128 / 10^k) + 1 for k = 1 .. 19 (index 0 unused): the high word of a word times it is
// the word divided by 10^k, exactly, since the error stays below 2^-64 < 10^-k.
inline constexpr std::array<u128, 20> kPow10Reciprocals = [] {
    std::array<u128, 20> r{};
    for (std::size_t k = 1; k < r.size(); ++k) r[k] = ~static_cast<u128>(0) / kPow10[k] + 1;
    return r;
}();

// m / 10^k truncated for k <= 19, by two products instead of a division instruction.
inline uint64_t DivideWordByPow10(uint64_t m, int k) {
    if (k == 0) return m;
    const u128 r = kPow10Reciprocals[static_cast<std::size_t>(k)];
    const u128 low = static_cast<u128>(m) * Low(r);
    const u128 high = static_cast<u128>(m) * High(r) + High(low);
    return High(high);
}

// m / 10^k, truncated, for k <= 38.
inline u128 DivPow10(u128 m, int64_t k) {
    if (k == 0) return m;
    if (High(m) == 0 && k <= 19) return Low(m) / Low(kPow10[static_cast<std::size_t>(k)]);
    return m / kPow10[static_cast<std::size_t>(k)];
}

inline u128 Gcd(u128 a, u128 b) {
    if (a == 0) return b;
    if (b == 0) return a;
    if (High(a) == 0 && High(b) == 0) {
        uint64_t x = Low(a), y = Low(b);
        const int shift = std::countr_zero(x | y);
        x >>= std::countr_zero(x);
        do {
            y >>= std::countr_zero(y);
            if (x > y) std::swap(x, y);
            y -= x;
        } while (y != 0);
        return static_cast<u128>(x << shift);
    }
    const int shift = CountTrailingZeroBits(a | b);
    a >>= CountTrailingZeroBits(a);
    do {
        b >>= CountTrailingZeroBits(b);
        if (a > b) std::swap(a, b);
        b -= a;
    } while (b != 0);
    return a << shift;
}

// ---- text ---------------------------------------------------------------------------------------

// The decimal digits of m written backwards from end; returns the first one.
inline char* WriteDigits(u128 m, char* end) {
    char* p = end;
    constexpr uint64_t kChunk = 10000000000000000000ull;  // 10^19
    while (High(m) != 0) {
        uint64_t chunk = static_cast<uint64_t>(m % kChunk);
        m /= kChunk;
        for (int i = 0; i < 19; ++i) {
            *--p = static_cast<char>('0' + chunk % 10);
            chunk /= 10;
        }
    }
    uint64_t x = Low(m);
    do {
        *--p = static_cast<char>('0' + x % 10);
        x /= 10;
    } while (x != 0);
    return p;
}

}  // namespace Modules::Patterns::Int128
