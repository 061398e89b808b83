// BigDecimal: the arithmetic, its text form and the helpers BigNumber normalises with.
//
// Sections, in file order:
//   1. Kernels   GMP support (powers of ten, views, the size cap, division by one limb) and
//                BigDecimal::Impl: sums, products, quotients and remainders on both forms
//   2. API       construction, copies, arithmetic, comparison, hashing, conversions out
//   3. Text      the locale separator, Parse, ToString, ToFloat, the serialization record
//   4. Helpers   the algorithm helpers (IncreaseDecimals, MultiplyByTen, TrimDecimals, ...)
//                and BigNumber's (Exponent10, ScaleInteger, DivideByPow10, ...)
//
// The 128-bit helpers live in Int128.h and the pool of integer buffers in IntegerPool.h. Every
// kernel tries the inline form first and falls back to GMP when a step would leave it, so
// there is one implementation of each rule; the differential test checks both against a
// literal model of the rules.
#include "game/numbers/BigDecimal.h"

#include <langinfo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"
#include "game/numbers/IntegerPool.h"

namespace Modules::Patterns {

using Int128::i128;
using Int128::u128;

// =============================================================================================
// ---- 1. Kernels ----------------------------------------------------------------------------
// =============================================================================================

namespace {

// The most decimals a quotient or a conversion from double may carry; digits past it are cut
// toward zero, not rounded.
constexpr int kDivisionDigits = 100;
constexpr double kLog2Of10 = 3.32192809488736234787;

[[noreturn]] __attribute__((noinline, cold)) void ThrowTooLarge() {
    throw engine::OverflowException("Value was either too large or too small for a BigDecimal.");
}

[[noreturn]] __attribute__((noinline, cold)) void ThrowDivideByZero() {
    throw engine::DivideByZeroException("Attempted to divide by zero.");
}

// Decimal counts are added and shifted as 64-bit values and narrowed here. A sum such as
// 2147483647 + 1 throws instead of wrapping, and so does a shift that takes a count below zero.
inline int32_t CheckedCount(int64_t count) {
    if (count > std::numeric_limits<int32_t>::max() || count < 0) [[unlikely]]
        ThrowTooLarge();
    return static_cast<int32_t>(count);
}

// The size cap: a result whose integer needs more than MaxIntegerBits bits is refused, any other
// is computed. Sizes are estimated before anything is built, to within a few bits; an estimate
// that close to the cap is settled by the exact length of the integer once built (CheckBuilt).
constexpr double kCapBand = 8;

// Refuses a result estimated beyond the cap; true when the built integer must be measured.
inline bool CheckBits(double estimatedBits) {
    constexpr auto kCap = static_cast<double>(BigDecimal::MaxIntegerBits);
    if (estimatedBits > kCap + kCapBand) [[unlikely]]
        ThrowTooLarge();
    return estimatedBits >= kCap - kCapBand;
}

// Bit length of |z|, from its top limb.
inline int64_t BitsOf(mpz_srcptr z) {
    const int n = std::abs(z->_mp_size);
    if (n == 0) return 0;
    // Each limb counts 64 bits, and the zeros above the top set bit come off: three limbs with a
    // top limb of 1 give 192 - 63 = 129.
    return int64_t{64} * n - std::countl_zero(static_cast<uint64_t>(z->_mp_d[n - 1]));
}

// Refuses a built integer over the cap (after CheckBits asked for it).
inline void CheckBuilt(mpz_srcptr z) {
    if (BitsOf(z) > BigDecimal::MaxIntegerBits) [[unlikely]]
        ThrowTooLarge();
}

// Compares the magnitudes of two limb vectors of the same length n, from the top limb down
// (which usually decides).
inline int CompareLimbs(const mp_limb_t* a, const mp_limb_t* b, int n) {
    for (int i = n - 1; i >= 0; --i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

// Powers of ten as GMP integers, cached for the exponents everyday values need.
class Pow10Cache {
public:
    // Exponents 0 to 1199 come from the table. Bits has no bounds check, so its callers must
    // compare with this limit first.
    static constexpr uint64_t kCached = 1200;
    static const Pow10Cache& Get() {
        // Built on first use, once even when several threads arrive together, and only read
        // afterwards, so sharing it needs no lock.
        static const Pow10Cache cache;
        return cache;
    }
    // 10^k; uses scratch when k is beyond the cache. Callers bound k (CheckBits or the size
    // of an operand that already exists).
    mpz_srcptr At(uint64_t k, mpz_class& scratch) const {
        // The pointer belongs to the cache or to scratch, so scratch must live as long as the
        // result is used.
        if (k < kCached) return values_[k].get_mpz_t();
        mpz_ui_pow_ui(scratch.get_mpz_t(), 10, k);
        return scratch.get_mpz_t();
    }

    // Bit length of 10^k for k below kCached.
    int64_t Bits(uint64_t k) const { return bits_[k]; }
    // 10^k for k below kCached.
    mpz_srcptr Cached(uint64_t k) const { return values_[k].get_mpz_t(); }

private:
    Pow10Cache() : values_(kCached), bits_(kCached) {
        values_[0] = 1;
        for (uint64_t i = 1; i < kCached; ++i) values_[i] = values_[i - 1] * 10;
        for (uint64_t i = 0; i < kCached; ++i)
            bits_[i] = static_cast<int64_t>(mpz_sizeinbase(values_[i].get_mpz_t(), 2));
    }
    std::vector<mpz_class> values_;
    std::vector<int64_t> bits_;
};

mpz_srcptr Pow10(uint64_t k, mpz_class& scratch) { return Pow10Cache::Get().At(k, scratch); }

// Limits for the checked casts.
struct Limits {
    mpz_class doublePrecision;  // 10^308
    mpz_class doubleMax;        // (2^53 - 1) * 2^971
    mpz_class doubleMin;
    mpz_class decimalPrecision;  // 10^28
    mpz_class decimalMax;        // 2^96 - 1
    mpz_class decimalMin;
    std::array<double, 309> pow10d{};  // correctly rounded 10^k

    static const Limits& Get() {
        static const Limits limits;
        return limits;
    }

private:
    Limits() {
        mpz_ui_pow_ui(doublePrecision.get_mpz_t(), 10, 308);
        doubleMax = (mpz_class(1) << 53) - 1;
        doubleMax <<= 971;
        doubleMin = -doubleMax;
        mpz_ui_pow_ui(decimalPrecision.get_mpz_t(), 10, 28);
        decimalMax = (mpz_class(1) << 96) - 1;
        decimalMin = -decimalMax;
        // Parsing "1e308" gives the double nearest to each power, where repeated multiplication
        // would gather rounding errors. The text has no separator, so the locale plays no part.
        for (int k = 0; k <= 308; ++k) {
            const std::string text = "1e" + std::to_string(k);
            pow10d[static_cast<std::size_t>(k)] = std::strtod(text.c_str(), nullptr);
        }
    }
};

// Read-only GMP view of an integer in either form, without allocating.
class MpzView {
public:
    explicit MpzView(i128 v) {
        const u128 m = Int128::Magnitude(v);
        limbs_[0] = static_cast<mp_limb_t>(m);
        limbs_[1] = static_cast<mp_limb_t>(m >> 64);
        // GMP wants a size without leading zero limbs, and the size also carries the sign: -5
        // becomes size -1 with limb 5, and zero has size 0.
        const int n = limbs_[1] != 0 ? 2 : (limbs_[0] != 0 ? 1 : 0);
        // What MPZ_ROINIT_N builds: a read-only integer over our limbs.
        tmp_._mp_alloc = 0;
        tmp_._mp_size = v < 0 ? -n : n;
        tmp_._mp_d = limbs_;
        ptr_ = &tmp_;
    }
    explicit MpzView(mpz_srcptr z) : ptr_(z) {}
    // A view of an inline value points into its own limbs_; a copy would go on pointing at the
    // limbs of its source.
    MpzView(const MpzView&) = delete;
    MpzView& operator=(const MpzView&) = delete;
    mpz_srcptr get() const { return ptr_; }

private:
    mp_limb_t limbs_[2]{};
    __mpz_struct tmp_{};
    mpz_srcptr ptr_;
};

// Accepts magnitudes below 2^127: one limb, or two with the top bit clear. -2^127 would fit the
// type but is refused, in line with MakeSmall.
bool FitsI128(mpz_srcptr z) {
    const int n = std::abs(z->_mp_size);
    return n <= 1 || (n == 2 && (z->_mp_d[1] >> 63) == 0);
}

// Expects a value that FitsI128 accepted; limbs beyond the second would be dropped unnoticed.
i128 ToI128(mpz_srcptr z) {
    const mp_size_t n = std::abs(z->_mp_size);
    u128 m = 0;
    if (n >= 1) m = z->_mp_d[0];
    if (n >= 2) m |= static_cast<u128>(z->_mp_d[1]) << 64;
    return z->_mp_size < 0 ? -static_cast<i128>(m) : static_cast<i128>(m);
}

// floor(log10(|z|)) of a non-zero GMP integer.
int64_t FloorLog10(mpz_srcptr z) {
    // |z| lies in [2^(bits-1), 2^bits), so its floor(log10) is t or t - 1.
    const int n = std::abs(z->_mp_size);
    const int64_t bits = static_cast<int64_t>(n) * 64 - std::countl_zero(static_cast<uint64_t>(z->_mp_d[n - 1]));
    constexpr double kLog2 = 0.30102999566398119521;
    // A 129-bit integer gives the range 128 * 0.30103 = 38.53 to 129 * 0.30103 = 38.83, so the
    // answer is 38 without a comparison.
    const double lo = static_cast<double>(bits - 1) * kLog2, hi = static_cast<double>(bits) * kLog2;
    // Usually both ends of the range share their integer part and no comparison is needed.
    const auto flo = static_cast<int64_t>(lo + 1e-7), fhi = static_cast<int64_t>(hi - 1e-7);
    // The margin of 1e-7 on both sides sends a range end next to a whole number to the exact
    // comparison, since rounding in the products could put it on the wrong side.
    if (flo == fhi && static_cast<int64_t>(lo - 1e-7) == flo && static_cast<int64_t>(hi + 1e-7) == fhi) return flo;
    // An estimate that the loops correct: down while 10^t exceeds |z|, up while 10^(t + 1) does
    // not. They end with 10^t <= |z| < 10^(t + 1).
    auto t = static_cast<int64_t>(hi);
    mpz_class scratch;
    while (mpz_cmpabs(z, Pow10(static_cast<uint64_t>(t), scratch)) < 0) --t;
    while (mpz_cmpabs(z, Pow10(static_cast<uint64_t>(t + 1), scratch)) >= 0) ++t;
    return t;
}

// q = z / 10^k truncated toward zero, without building 10^k when the quotient is plainly 0.
void DivideByPow10Truncating(mpz_ptr q, mpz_srcptr z, uint64_t k) {
    // Also works in place: DivideByPow10 passes one integer as both q and z.
    if (k == 0) {
        mpz_set(q, z);
    } else if (z->_mp_size == 0 || k >= mpz_sizeinbase(z, 10)) {
        mpz_set_ui(q, 0);  // |z| < 10^sizeinbase <= 10^k
    } else if (k <= 19) {
        // 10^19 is below 2^64, so up to this power the divisor fits in one limb.
        mpz_tdiv_q_ui(q, z, static_cast<unsigned long>(Int128::Low(Int128::kPow10[k])));
    } else {
        mpz_class scratch;
        mpz_tdiv_q(q, z, Pow10(k, scratch));
    }
}

// Correctly rounded conversion of an integer to double (ties to even).
double MpzToDouble(mpz_srcptr z) {
    const std::size_t bits = mpz_sizeinbase(z, 2);
    if (mpz_sgn(z) == 0) return 0.0;
    if (bits <= 64) {
        const double d = static_cast<double>(static_cast<uint64_t>(mpz_getlimbn(z, 0)));
        return mpz_sgn(z) < 0 ? -d : d;
    }
    // Keeps the top 64 bits, 11 more than a double holds, so that the rounding happens once, in
    // the cast below.
    const std::size_t shift = bits - 64;
    mpz_class top;
    mpz_tdiv_q_2exp(top.get_mpz_t(), z, shift);
    uint64_t t = static_cast<uint64_t>(mpz_getlimbn(top.get_mpz_t(), 0));
    // Sticky bit: anything below the kept 64 bits breaks a tie upwards.
    if (mpz_scan1(z, 0) < shift) t |= 1;
    const double d = std::ldexp(static_cast<double>(t), static_cast<int>(shift));
    return mpz_sgn(z) < 0 ? -d : d;
}

// Division of a limb vector by one limb with a precomputed inverse (Moller and Granlund's
// two-by-one step): a few multiplications per limb instead of a division instruction. The
// inverse of the last divisor is kept, since a chain of operations divides by the same rate.
struct LimbDivisor {
    // Zero marks an empty entry. Divisors must be above zero, so the first one differs and fills
    // it.
    uint64_t divisor = 0;
    uint64_t normalised = 0;  // divisor << shift, top bit set
    uint64_t inverse = 0;     // floor((2^128 - 1) / normalised) - 2^64
    int shift = 0;
};
// Each thread has its own entry, so no lock is needed. The next different divisor on the same
// thread overwrites what DivisorFor returned.
thread_local LimbDivisor t_lastDivisor;

const LimbDivisor& DivisorFor(uint64_t d) {
    LimbDivisor& c = t_lastDivisor;
    if (c.divisor != d) [[unlikely]] {
        // The division step needs a divisor with its top bit set: 10 has 60 leading zeros and
        // becomes 10 << 60.
        c.shift = std::countl_zero(d);
        c.normalised = d << c.shift;
        // With the top bit set, (2^128 - 1) / normalised lies between 2^64 and 2^65, so the
        // inverse fits in one word once 2^64 is taken off.
        c.inverse = static_cast<uint64_t>(Int128::Join(~uint64_t{0}, ~c.normalised) / c.normalised);
        c.divisor = d;
    }
    return c;
}

// (r, nl) / d for r < d: returns the quotient limb and leaves the remainder in r. Word by
// word, so that the compiler keeps the estimate in registers.
__attribute__((always_inline)) inline uint64_t DivideStep(uint64_t& r, uint64_t nl, uint64_t d, uint64_t inverse) {
    const u128 p = static_cast<u128>(inverse) * r;
    const uint64_t q0 = Int128::Low(p) + nl;
    // The quotient guess is the high half of inverse * r plus (r, nl), and one more. q0 < nl
    // detects the carry out of the low half.
    uint64_t q1 = Int128::High(p) + r + 1 + (q0 < nl ? 1 : 0);
    uint64_t rem = nl - q1 * d;
    // Taken about half the time at random: a mask, not a branch.
    const uint64_t over = 0 - static_cast<uint64_t>(rem > q0);
    // over is all ones or zero. All ones acts as -1 modulo 2^64, so the guess drops by one and d
    // returns to the remainder; zero changes nothing.
    q1 += over;
    rem += d & over;
    // The guess can also end one too small, which shows as a remainder of d or more.
    if (rem >= d) [[unlikely]] {
        ++q1;
        rem -= d;
    }
    r = rem;
    return q1;
}

// {qp, n} = {up, n} / d truncated, for n >= 1 and d > 0; returns the remainder. qp may be up.
// Not inlined: on its own the loop keeps every value in registers.
__attribute__((noinline)) uint64_t DivideLimbs(mp_limb_t* qp, const mp_limb_t* up, mp_size_t n, uint64_t d) {
    const LimbDivisor& v = DivisorFor(d);
    const int s = v.shift;
    uint64_t r = 0;
    // An unshifted divisor has its own loop because the general one would shift by 64 - 0 = 64
    // bits, which is undefined in C++.
    if (s == 0) {
        for (mp_size_t i = n - 1; i >= 0; --i) qp[i] = DivideStep(r, up[i], v.normalised, v.inverse);
        return r;
    }
    // The bits that the shift pushes out of the top limb start the remainder. There are at most 63
    // of them, so r is below the normalised divisor, as DivideStep requires.
    r = up[n - 1] >> (64 - s);
    for (mp_size_t i = n - 1; i > 0; --i) {
        const uint64_t nl = (up[i] << s) | (up[i - 1] >> (64 - s));
        qp[i] = DivideStep(r, nl, v.normalised, v.inverse);
    }
    qp[0] = DivideStep(r, up[0] << s, v.normalised, v.inverse);
    // Dividend and divisor were both scaled by 2^s. That leaves the quotient alone but scales the
    // remainder, so it is shifted back.
    return r >> s;
}

// q = num / d (one limb, signed by negativeDivisor) truncated toward zero; true when exact.
// q may be num.
bool DivideByLimb(mpz_ptr q, mpz_srcptr num, uint64_t d, bool negativeDivisor) {
    const mp_size_t n = std::abs(num->_mp_size);
    if (n == 0) {
        mpz_set_ui(q, 0);
        return true;
    }
    // The sign is worked out before q is written, since q may be num.
    const bool negative = (num->_mp_size < 0) != negativeDivisor;
    if (q != num && q->_mp_alloc < n) _mpz_realloc(q, n);
    const uint64_t rem = DivideLimbs(q->_mp_d, num->_mp_d, n, d);
    // A one-limb divisor shortens the quotient by at most one limb; 5 / 7 leaves size 0.
    const mp_size_t size = q->_mp_d[n - 1] == 0 ? n - 1 : n;
    q->_mp_size = static_cast<int>(negative ? -size : size);
    return rem == 0;
}

}  // namespace

// An integer that fits in 128 bits (magnitude below 2^127) is always held inline, so every
// kernel first tries the inline form and falls back to GMP when a step would leave it.
struct BigDecimal::Impl {
    // Valid for inline values only; callers test big_ first.
    static i128 Small(const BigDecimal& v) { return v.InlineValue(); }

    static inline __attribute__((always_inline)) BigDecimal MakeSmall(i128 v, int32_t count) {
        // The magnitude of -2^127 is not below 2^127, so this one value goes to GMP although the
        // type could hold it.
        if (v == Int128::kMin) [[unlikely]]
            return MinInt128(count);
        return FromInline(v, count);
    }

    static BigDecimal MinInt128(int32_t count) {
        mpz_t z;
        mpz_init_set_ui(z, 1);
        mpz_mul_2exp(z, z, 127);
        mpz_neg(z, z);
        return TakeMpz(z, count);
    }

    // CheckBuilt on an integer this kernel owns: released before the error.
    static void MeasureOrRelease(mpz_ptr z) {
        if (BitsOf(z) > MaxIntegerBits) {
            IntegerPool::Release(z);
            ThrowTooLarge();
        }
    }

    // Takes ownership of an initialised z.
    static BigDecimal TakeMpz(mpz_ptr z, int32_t count) {
        BigDecimal r;
        // The caller must not use z after this: its storage goes back to the pool or into the
        // result. A value that fits is made inline, which Equals relies on.
        if (FitsI128(z)) {
            const auto v = static_cast<u128>(ToI128(z));
            IntegerPool::Release(z);
            r.SetWords(Int128::Low(v), Int128::High(v));
        } else {
            IntegerPool::MoveHeader(&r.rep_.z, z);
            r.MarkBig();
        }
        r.count_ = count;
        return r;
    }

    // A result built in its GMP form in place: kernels write straight into its integer, and
    // Settle moves it to the inline form when it fits. Nothing is copied on the way out.
    static BigDecimal NewBig() {
        // A kernel must end with Settle: until then the decimals are not set and a small value may
        // still sit in the GMP form.
        BigDecimal r;
        IntegerPool::Acquire(&r.rep_.z);
        r.MarkBig();
        return r;
    }
    static void Settle(BigDecimal& r, int32_t count) {
        r.count_ = count;
        mpz_ptr z = &r.rep_.z;
        if (FitsI128(z)) {
            const auto v = static_cast<u128>(ToI128(z));
            IntegerPool::Release(z);
            r.big_ = false;
            r.SetWords(Int128::Low(v), Int128::High(v));
        }
    }

    // big * (+/-m) for one limb m > 0.
    static BigDecimal MultiplyBigByLimb(mpz_srcptr big, uint64_t m, bool negative, int32_t count) {
        BigDecimal r = NewBig();
        MultiplyByLimb(&r.rep_.z, big, m, negative);
        Settle(r, count);
        return r;
    }

    static BigDecimal CopyMpz(mpz_srcptr src, int32_t count) {
        mpz_t z;
        IntegerPool::Acquire(z);
        mpz_set(z, src);
        return TakeMpz(z, count);
    }

    static bool FitsInt64(const BigDecimal& v) {
        const i128 x = Small(v);
        return x >= std::numeric_limits<int64_t>::min() && x <= std::numeric_limits<int64_t>::max();
    }

    static MpzView View(const BigDecimal& v) {
        // A GMP value is viewed in place, so the view must not outlive v or see it change. Both
        // returns build the view directly in the caller's storage, as the deleted copy constructor
        // demands.
        if (v.big_) return MpzView(&v.rep_.z);
        return MpzView(Small(v));
    }

    // |v| and its sign when v is inline and its magnitude fits in one limb.
    static bool OneLimb(const BigDecimal& v, uint64_t& magnitude, bool& negative) {
        if (v.big_) return false;
        uint64_t lo = v.rep_.w[0], hi = v.rep_.w[1];
        // -7 yields magnitude 7 with negative set. Zero yields magnitude 0, which callers rule out
        // before they use MultiplyByLimb.
        negative = Int128::TakeMagnitude(lo, hi);
        magnitude = lo;
        return hi == 0;
    }

    // z = big * (+/-m) for a non-zero integer big and one limb m > 0; z may be big.
    static void MultiplyByLimb(mpz_ptr z, mpz_srcptr big, uint64_t m, bool negative) {
        const int n = std::abs(big->_mp_size);
        // Size and sign are read first, because writing z changes them when z is big.
        const bool negativeResult = (big->_mp_size < 0) != negative;
        if (z->_mp_alloc < n + 1) _mpz_realloc(z, n + 1);  // keeps the value when z is big
        // n limbs times one limb give n or n + 1 limbs; the extra one is the carry and counts only
        // when it is not zero.
        const mp_limb_t carry = mpn_mul_1(z->_mp_d, big->_mp_d, n, m);
        z->_mp_d[n] = carry;
        const int size = n + (carry != 0 ? 1 : 0);
        z->_mp_size = negativeResult ? -size : size;
    }

    static int64_t Bits(const BigDecimal& v) {
        if (!v.big_) return Int128::BitLength(Int128::Magnitude(Small(v)));
        return BitsOf(&v.rep_.z);
    }

    // Estimated bit length of v * 10^k (at most one over, never under).
    static double ScaledBits(const BigDecimal& v, uint64_t k) {
        return static_cast<double>(Bits(v)) + static_cast<double>(k) * kLog2Of10;
    }
    // Refuses v * 10^k when it would pass the size cap; callers check before they take buffers.
    // True when the built integer must be measured.
    static bool CheckScaled(const BigDecimal& v, uint64_t k) {
        return k != 0 && v.Sign() != 0 && CheckBits(ScaledBits(v, k));
    }

    // z = v * 10^k (checked with CheckScaled).
    static void SetScaled(mpz_ptr z, const BigDecimal& v, uint64_t k) {
        const MpzView view = View(v);
        // Zero returns before Pow10, so a large k that CheckScaled let through builds no power.
        if (k == 0 || view.get()->_mp_size == 0) {
            mpz_set(z, view.get());
            return;
        }
        mpz_class scratch;
        mpz_mul(z, view.get(), Pow10(k, scratch));
    }

    // (a with extraA more decimals) +/- (b with extraB more decimals).
    static BigDecimal AddScaled(const BigDecimal& a, int64_t extraA, const BigDecimal& b, int64_t extraB,
                                bool subtract) {
        const int64_t ca = a.count_ + extraA, cb = b.count_ + extraB;
        const int64_t c = std::max(ca, cb);
        const int32_t count = CheckedCount(c);
        const auto sa = static_cast<uint64_t>(c - ca), sb = static_cast<uint64_t>(c - cb);
        if (BigDecimal inlineSum; AddScaledInline(a, extraA, b, extraB, subtract, inlineSum)) return inlineSum;
        // The sum has at most one bit more than the longer aligned operand, and when that one is
        // beyond the cap, at most one less.
        const double bitsA = a.Sign() == 0 ? 0 : ScaledBits(a, sa), bitsB = b.Sign() == 0 ? 0 : ScaledBits(b, sb);
        const bool measure = CheckBits(std::max(bitsA, bitsB) + 1);
        mpz_t r;
        IntegerPool::Acquire(r);
        SetScaled(r, a, sa);
        const MpzView vb = View(b);
        if (sb == 0) {
            if (subtract)
                mpz_sub(r, r, vb.get());
            else
                mpz_add(r, r, vb.get());
        } else if (vb.get()->_mp_size != 0) {
            mpz_class scratch;
            mpz_srcptr p = Pow10(sb, scratch);
            if (subtract)
                mpz_submul(r, vb.get(), p);
            else
                mpz_addmul(r, vb.get(), p);
        }
        if (measure) MeasureOrRelease(r);
        return TakeMpz(r, count);
    }

    static int CompareMagnitudeScaled(const BigDecimal& a, const BigDecimal& b) {
        // Same sign, both non-zero: compare a and b as values.
        if (a.count_ == b.count_) {
            if (!a.big_ && !b.big_) {
                const i128 x = Small(a), y = Small(b);
                return x < y ? -1 : (x > y ? 1 : 0);
            }
            // mpz_cmp promises only the sign of its result, so it is folded to -1, 0 or 1.
            const int c = mpz_cmp(View(a).get(), View(b).get());
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        // The operand with fewer decimals is the one to scale. For 1.5 against 1.25 both orders
        // are 0, so 15 becomes 150 and beats 125.
        const bool aLess = a.count_ < b.count_;
        const auto shift = static_cast<uint64_t>(aLess ? static_cast<int64_t>(b.count_) - a.count_
                                                       : static_cast<int64_t>(a.count_) - b.count_);
        if (!a.big_ && !b.big_) {
            // Orders of magnitude first; when they agree the scaled integer has no more digits
            // than the other one, so it fits.
            u128 x = Int128::Magnitude(Small(a)), y = Int128::Magnitude(Small(b));
            const int64_t ea = Int128::FloorLog10(x) - static_cast<int64_t>(a.count_);
            const int64_t eb = Int128::FloorLog10(y) - static_cast<int64_t>(b.count_);
            // Magnitudes are compared here, so for two negative numbers the answer is turned
            // round: -2 has the larger magnitude but is less than -1.
            const int sign = Small(a) < 0 ? -1 : 1;
            if (ea != eb) return ea < eb ? -sign : sign;
            // If the scaled magnitude does not fit, the GMP path below starts again from a and b.
            if (Int128::ScalePow10(aLess ? x : y, shift)) return x < y ? -sign : (x > y ? sign : 0);
        }
        // Orders of magnitude usually settle it without building the scaled integer; when they
        // agree, the scaled integer is no longer than the other operand.
        const int64_t ea = a.Exponent10(), eb = b.Exponent10();
        if (ea != eb) {
            const int sign = a.Sign();
            return (ea < eb) ? -sign : sign;
        }
        mpz_class scaled, scratch;
        if (aLess) {
            mpz_mul(scaled.get_mpz_t(), View(a).get(), Pow10(shift, scratch));
            // The scaled integer kept its sign, so negative values order correctly without the
            // turn used above.
            const int c = mpz_cmp(scaled.get_mpz_t(), View(b).get());
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        mpz_mul(scaled.get_mpz_t(), View(b).get(), Pow10(shift, scratch));
        const int c = mpz_cmp(View(a).get(), scaled.get_mpz_t());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }

    // Removes up to maxStrip trailing decimal zeros from z; returns how many were removed.
    static int64_t StripZeros(mpz_ptr z, int64_t maxStrip) {
        if (maxStrip <= 0) return 0;
        if (mpz_sgn(z) == 0) return maxStrip;  // zero trims to no decimals at all
        if (!mpz_divisible_ui_p(z, 10)) return 0;
        // Usually a zero or two: dividing them off one at a time stays in place, where the
        // general removal builds powers of ten in fresh buffers. Many zeros take the latter.
        int64_t removed = 0;
        do {
            mpz_divexact_ui(z, z, 10);
            ++removed;
        } while (removed < 4 && mpz_divisible_ui_p(z, 10));
        if (removed == 4 && mpz_divisible_ui_p(z, 10)) {
            mpz_class ten(10);
            removed += static_cast<int64_t>(mpz_remove(z, z, ten.get_mpz_t()));
        }
        if (removed > maxStrip) {
            mpz_class scratch;
            mpz_mul(z, z, Pow10(static_cast<uint64_t>(removed - maxStrip), scratch));
            return maxStrip;
        }
        return removed;
    }

    // Inline quotient when it is exact with few enough decimals to stay inline.
    static std::optional<BigDecimal> DivideInline(i128 x, i128 y, int64_t s) {
        const bool negative = (x < 0) != (y < 0);
        u128 ux = Int128::Magnitude(x), uy = Int128::Magnitude(y);
        // A negative s scales the divisor by 10^-s instead, which keeps both sides whole.
        const bool scaled = s >= 0 ? Int128::ScalePow10(ux, static_cast<uint64_t>(s))
                                   : Int128::ScalePow10(uy, static_cast<uint64_t>(-s));
        if (!scaled) return std::nullopt;
        // Unreduced, 3 / 6 would look endless because of the 3 in the divisor; as 1 / 2 it ends
        // after one decimal.
        const u128 g = Int128::Gcd(ux, uy);
        if (g != 1) {
            if (Int128::High(ux) == 0 && Int128::High(uy) == 0) {
                ux = Int128::Low(ux) / Int128::Low(g);
                uy = Int128::Low(uy) / Int128::Low(g);
            } else {
                ux /= g;
                uy /= g;
            }
        }
        // Finite expansion exactly when the reduced divisor is 2^p * 5^q.
        const int twos = Int128::CountTrailingZeroBits(uy);
        uy >>= twos;
        int fives = 0;
        while (Int128::High(uy) == 0 ? Int128::Low(uy) % 5 == 0 : uy % 5 == 0) {
            uy /= 5;
            ++fives;
        }
        if (uy != 1) return std::nullopt;
        // A divisor 2^p * 5^q needs max(p, q) decimals. For 3 / 40, 40 = 2^3 * 5 gives k = 3, and
        // 3 * 5^2 = 75 makes 0.075.
        const int k = std::max(twos, fives);
        u128 m = ux;
        // The bit length is checked before the shift, since bits pushed out of a u128 vanish
        // without notice.
        if (Int128::BitLength(m) + (k - twos) > 126) return std::nullopt;
        m <<= (k - twos);
        if (k - fives > 0) {
            if (k - fives >= static_cast<int>(Int128::kPow5.size()) ||
                !Int128::MulU127(m, Int128::kPow5[static_cast<std::size_t>(k - fives)], m))
                return std::nullopt;
        }
        return MakeSmall(Int128::WithSign(m, negative), k);
    }

    // a / b: the exact quotient with the fewest decimals when that is at most 100, else the
    // quotient cut toward zero after 100 decimals.
    // steal, when given, is &a and may donate its storage to the quotient.
    static BigDecimal Divide(const BigDecimal& a, const BigDecimal& b, BigDecimal* steal = nullptr) {
        // A chain's everyday step: a long dividend that lends its storage, a non-zero one-limb
        // divisor and as many decimals as the cut keeps, so that no scaling is needed: the
        // dividend's limbs are divided in place. The general path below does the same.
        uint64_t limb;
        bool negativeDivisor;
        if (steal == &a && a.big_ && static_cast<int64_t>(b.count_) - a.count_ + kDivisionDigits == 0 &&
            OneLimb(b, limb, negativeDivisor) && limb != 0) {
            BigDecimal r;
            mpz_ptr q = &r.rep_.z;
            IntegerPool::MoveHeader(q, &steal->rep_.z);
            steal->big_ = false;
            steal->SetWords(0, 0);
            r.MarkBig();
            int64_t k = kDivisionDigits;
            if (DivideByLimb(q, q, limb, negativeDivisor)) k -= StripZeros(q, kDivisionDigits);
            Settle(r, static_cast<int32_t>(k));
            return r;
        }
        if (b.Sign() == 0) ThrowDivideByZero();
        if (a.Sign() == 0) return BigDecimal();
        const int64_t s = static_cast<int64_t>(b.count_) - a.count_;  // value = (na/nb) * 10^s
        if (!a.big_ && !b.big_) {
            if (auto q = DivideInline(Small(a), Small(b), s)) return std::move(*q);
        }
        // q = trunc(na * 10^(s + 100) / nb)
        const int64_t e = s + kDivisionDigits;
        if (e < 0 && static_cast<uint64_t>(-e) >= mpz_sizeinbase(View(a).get(), 10)) {
            // |na| < 10^-e <= |nb * 10^-e|: the quotient is 0 and not exact.
            return BigDecimal(0, kDivisionDigits);
        }
        // The quotient has about as many bits as the dividend less the divisor's (at most one
        // more); the scaled dividend it is built from stays within the cap plus the divisor.
        auto quotientBits = [&](int64_t scale) {
            return scale > 0 ? ScaledBits(a, static_cast<uint64_t>(scale)) - static_cast<double>(Bits(b)) + 1 : 0.0;
        };
        if (quotientBits(e) > static_cast<double>(MaxIntegerBits) + kCapBand) [[unlikely]] {
            // Beyond the cap with 100 decimals; an exact quotient may need far fewer.
            if (quotientBits(s) > static_cast<double>(MaxIntegerBits) + kCapBand) ThrowTooLarge();
            const int64_t k = ExactDecimals(a, b, s);
            if (k < 0) ThrowTooLarge();
            return DivideScaled(a, b, s + k, steal, CheckBits(quotientBits(s + k)), k);
        }
        return DivideScaled(a, b, e, steal, e > 0 && CheckBits(quotientBits(e)), kDivisionDigits);
    }

    // The fewest decimals of the exact quotient (na / nb) * 10^s, s >= -kDivisionDigits, or -1
    // when it needs more than 100 (or has no finite expansion): the reduced divisor is then
    // not 2^p * 5^q with p, q <= 100.
    static int64_t ExactDecimals(const BigDecimal& a, const BigDecimal& b, int64_t s) {
        mpz_class n, d, scratch;
        mpz_abs(n.get_mpz_t(), View(a).get());
        mpz_abs(d.get_mpz_t(), View(b).get());
        if (s > 0) mpz_mul(n.get_mpz_t(), n.get_mpz_t(), Pow10(static_cast<uint64_t>(s), scratch));
        if (s < 0) mpz_mul(d.get_mpz_t(), d.get_mpz_t(), Pow10(static_cast<uint64_t>(-s), scratch));
        mpz_class g;
        mpz_gcd(g.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t());
        mpz_divexact(d.get_mpz_t(), d.get_mpz_t(), g.get_mpz_t());
        const auto twos = static_cast<int64_t>(mpz_scan1(d.get_mpz_t(), 0));
        mpz_tdiv_q_2exp(d.get_mpz_t(), d.get_mpz_t(), static_cast<mp_bitcnt_t>(twos));
        const mpz_class five(5);
        const auto fives = static_cast<int64_t>(mpz_remove(d.get_mpz_t(), d.get_mpz_t(), five.get_mpz_t()));
        if (d != 1) return -1;
        const int64_t k = std::max(twos, fives);
        return k <= kDivisionDigits ? k : -1;
    }

    // trunc(na * 10^e / nb) with its decimals (100, fewer when exact), built in place.
    static BigDecimal DivideScaled(const BigDecimal& a, const BigDecimal& b, int64_t e, BigDecimal* steal, bool measure,
                                   int64_t decimals = kDivisionDigits) {
        BigDecimal r;
        mpz_ptr q = &r.rep_.z;
        std::optional<MpzView> viewA;
        mpz_srcptr na;
        if (steal != nullptr && steal->big_ && steal != &b) {
            IntegerPool::MoveHeader(q, &steal->rep_.z);  // the quotient overwrites the dividend
            steal->big_ = false;
            steal->SetWords(0, 0);
            na = q;
        } else {
            IntegerPool::Acquire(q);
            if (a.big_)
                viewA.emplace(&a.rep_.z);
            else
                viewA.emplace(Small(a));
            na = viewA->get();
        }
        r.MarkBig();
        mpz_srcptr num = na;
        if (e > 0) {
            mpz_class scratch;
            mpz_mul(q, na, Pow10(static_cast<uint64_t>(e), scratch));
            num = q;
        }
        bool exact;
        uint64_t limb;
        bool negativeDivisor;
        if (e >= 0 && OneLimb(b, limb, negativeDivisor)) {
            // One-limb divisor (the usual price or rate).
            exact = DivideByLimb(q, num, limb, negativeDivisor);
        } else {
            const MpzView vb = View(b);
            mpz_srcptr den = vb.get();
            mpz_class scratch, scaledDivisor;
            if (e < 0) {
                mpz_mul(scaledDivisor.get_mpz_t(), vb.get(), Pow10(static_cast<uint64_t>(-e), scratch));
                den = scaledDivisor.get_mpz_t();
            }
            if (std::abs(den->_mp_size) == 1) {
                exact = DivideByLimb(q, num, mpz_getlimbn(den, 0), den->_mp_size < 0);
            } else {
                mpz_t rem;
                mpz_init(rem);
                mpz_tdiv_qr(q, rem, num, den);
                exact = mpz_sgn(rem) == 0;
                mpz_clear(rem);
            }
        }
        int64_t k = decimals;
        if (exact) k -= StripZeros(q, decimals);
        if (measure) CheckBuilt(q);  // r owns q and releases it
        Settle(r, static_cast<int32_t>(k));
        return r;
    }

    // Trimmed integer into z and its count.
    static int32_t Trimmed(const BigDecimal& v, mpz_ptr z) {
        mpz_set(z, View(v).get());
        // The count drops by the zeros removed; a zero loses all its decimals.
        return v.count_ - static_cast<int32_t>(StripZeros(z, v.count_));
    }

    static BigDecimal Remainder(const BigDecimal& a, const BigDecimal& b) {
        if (b.Sign() == 0) ThrowDivideByZero();
        if (!a.big_ && !b.big_) {
            u128 ma = Int128::Magnitude(Small(a)), mb = Int128::Magnitude(Small(b));
            int64_t ca = a.count_, cb = b.count_;
            if (ma == 0)
                ca = 0;
            else
                ca -= Int128::TrimTens(ma, ca);
            cb -= Int128::TrimTens(mb, cb);
            const int64_t t = std::max(ca, cb);
            if (Int128::ScalePow10(ma, static_cast<uint64_t>(t - ca)) &&
                Int128::ScalePow10(mb, static_cast<uint64_t>(t - cb))) {
                const u128 r = (Int128::High(ma) == 0 && Int128::High(mb) == 0)
                                   ? static_cast<u128>(Int128::Low(ma) % Int128::Low(mb))
                                   : ma % mb;
                return MakeSmall(Int128::WithSign(r, Small(a) < 0), static_cast<int32_t>(t));
            }
        }
        mpz_class n, d;
        const int32_t ca = Trimmed(a, n.get_mpz_t());
        const int32_t cb = Trimmed(b, d.get_mpz_t());
        const int32_t t = std::max(ca, cb);
        // The remainder is below both |n| and |d| once aligned, so it never passes the cap; the
        // scaled operand is not built where it would be long.
        mpz_t r;
        IntegerPool::Acquire(r);
        if (t > ca && sgn(n) != 0) {
            // (n * 10^k) mod d = ((n mod d) * (10^k mod d)) mod d, on magnitudes, then n's sign.
            mpz_class absD = abs(d), ten(10), power;
            mpz_powm(power.get_mpz_t(), ten.get_mpz_t(), mpz_class(static_cast<unsigned long>(t - ca)).get_mpz_t(),
                     absD.get_mpz_t());
            mpz_abs(r, n.get_mpz_t());
            mpz_mod(r, r, absD.get_mpz_t());
            mpz_mul(r, r, power.get_mpz_t());
            mpz_mod(r, r, absD.get_mpz_t());
            if (sgn(n) < 0) mpz_neg(r, r);
        } else if (t > cb) {
            // n mod (d * 10^k) is n itself when |n| is plainly below the scaled divisor.
            const auto k = static_cast<uint64_t>(t - cb);
            const double lowestBits =
                static_cast<double>(BitsOf(d.get_mpz_t()) - 2) + static_cast<double>(k) * kLog2Of10;
            if (static_cast<double>(BitsOf(n.get_mpz_t())) < lowestBits) {
                mpz_set(r, n.get_mpz_t());
            } else {
                mpz_class scratch;
                mpz_mul(d.get_mpz_t(), d.get_mpz_t(), Pow10(k, scratch));
                mpz_tdiv_r(r, n.get_mpz_t(), d.get_mpz_t());
            }
        } else {
            mpz_tdiv_r(r, n.get_mpz_t(), d.get_mpz_t());
        }
        return TakeMpz(r, t);
    }

    static BigDecimal FromBinary(bool negative, uint64_t m, int x) {
        // The value is m * 2^x with m not zero. The trailing zero bits show whether a negative x
        // still leaves a whole number: 6.0 arrives as 3 * 2^51 with x = -50, and 51 - 50 >= 0.
        const int tz = std::countr_zero(m);
        if (x + tz >= 0) {
            // A whole number.
            if (x <= 0) {
                const auto v = static_cast<i128>(m >> (-x));
                return MakeSmall(negative ? -v : v, 0);
            }
            // The length after the shift; up to 126 bits the result stays in the inline range.
            if (64 - std::countl_zero(m) + x <= 126) {
                const auto v = static_cast<i128>(static_cast<u128>(m) << x);
                return MakeSmall(negative ? -v : v, 0);
            }
            mpz_t z;
            mpz_init_set_ui(z, m);
            mpz_mul_2exp(z, z, static_cast<mp_bitcnt_t>(x));
            if (negative) mpz_neg(z, z);
            return TakeMpz(z, 0);
        }
        m >>= tz;
        const int e = -(x + tz);  // value = m / 2^e = m * 5^e / 10^e, m odd: e decimals exactly
        // 0.75 reduces to 3 / 2^2, so e = 2, and 3 * 5^2 = 75 with 2 decimals holds it exactly.
        // The double nearest 0.1 has 2^55 below the line and gets all its 55 decimals.
        if (e <= kDivisionDigits) {
            if (e < static_cast<int>(Int128::kPow5.size())) {
                u128 v;
                if (Int128::MulU127(static_cast<u128>(m), Int128::kPow5[static_cast<std::size_t>(e)], v))
                    return MakeSmall(Int128::WithSign(v, negative), e);
            }
            mpz_t z;
            mpz_init(z);
            mpz_ui_pow_ui(z, 5, static_cast<unsigned long>(e));
            mpz_mul_ui(z, z, m);
            if (negative) mpz_neg(z, z);
            return TakeMpz(z, e);
        }
        // More than 100 decimals: cut toward zero after 100.
        mpz_t z;
        mpz_init_set_ui(z, m);
        mpz_class scratch;
        mpz_mul(z, z, Pow10(kDivisionDigits, scratch));
        // Scaling by 10^100 before the shift by e keeps the first 100 decimals. A value such as
        // 1e-300 ends as zero with 100 decimals.
        mpz_tdiv_q_2exp(z, z, static_cast<mp_bitcnt_t>(e));
        if (negative) mpz_neg(z, z);
        return TakeMpz(z, kDivisionDigits);
    }

    // Whole part as GMP integer.
    static void WholePart(const BigDecimal& v, mpz_ptr out) {
        // An inline magnitude has at most 39 digits, so with 39 or more decimals nothing stands
        // before the separator. The same test keeps the index within the table of powers.
        if (!v.big_) {
            const i128 x = Small(v);
            const i128 w =
                v.count_ > 38 ? 0 : x / static_cast<i128>(Int128::kPow10[static_cast<std::size_t>(v.count_)]);
            const MpzView view(w);
            mpz_set(out, view.get());
            return;
        }
        DivideByPow10Truncating(out, &v.rep_.z, static_cast<uint64_t>(v.count_));
    }

    // The fraction is cut before the range test, so 255.9 converts to the 8-bit value 255 and -0.5
    // to an unsigned 0, while 256 throws for 8 bits.
    template <typename T>
    static T Narrow(const BigDecimal& v, const char* typeName) {
        if (!v.big_) {
            const i128 x = Small(v);
            const i128 w =
                v.count_ > 38 ? 0 : x / static_cast<i128>(Int128::kPow10[static_cast<std::size_t>(v.count_)]);
            if (w >= static_cast<i128>(std::numeric_limits<T>::min()) &&
                w <= static_cast<i128>(std::numeric_limits<T>::max()))
                return static_cast<T>(w);
        } else {
            mpz_class w;
            WholePart(v, w.get_mpz_t());
            if (FitsI128(w.get_mpz_t())) {
                const i128 x = ToI128(w.get_mpz_t());
                if (x >= static_cast<i128>(std::numeric_limits<T>::min()) &&
                    x <= static_cast<i128>(std::numeric_limits<T>::max()))
                    return static_cast<T>(x);
            }
        }
        throw engine::OverflowException(std::string("Value was either too large or too small for ") + typeName + ".");
    }
};

// =============================================================================================
// ---- 2. API ----------------------------------------------------------------------------------
// =============================================================================================

void BigDecimal::Release() noexcept { IntegerPool::Release(&rep_.z); }

// For an object that holds no GMP integer yet: Acquire sets up a new header in rep_, and an
// earlier integer would be lost.
void BigDecimal::CopyBigFrom(const BigDecimal& other) {
    IntegerPool::Acquire(&rep_.z);
    MarkBig();
    mpz_set(&rep_.z, &other.rep_.z);
}

BigDecimal& BigDecimal::AssignBig(const BigDecimal& other) {
    if (this == &other) return *this;
    if (other.big_) {
        if (big_) {
            mpz_set(&rep_.z, &other.rep_.z);
        } else {
            IntegerPool::Acquire(&rep_.z);
            MarkBig();
            mpz_set(&rep_.z, &other.rep_.z);
        }
    } else {
        if (big_) {
            IntegerPool::Release(&rep_.z);
            big_ = false;
        }
        SetWords(other.rep_.w[0], other.rep_.w[1]);
    }
    count_ = other.count_;
    return *this;
}

BigDecimal::BigDecimal(const mpz_class& value) : BigDecimal(value, 0) {}

BigDecimal::BigDecimal(const mpz_class& value, int32_t decimalCount) : rep_(), count_(0), big_(false) {
    if (decimalCount < 0) throw engine::ArgumentOutOfRangeException("decimalCount");
    CheckBuilt(value.get_mpz_t());
    *this = Impl::CopyMpz(value.get_mpz_t(), decimalCount);
}

// The integer is taken as already scaled: BigDecimal(15, 1) is 1.5. A zero keeps the count it is
// given.
BigDecimal::BigDecimal(int64_t value, int32_t decimalCount) : BigDecimal(value) {
    if (decimalCount < 0) throw engine::ArgumentOutOfRangeException("decimalCount");
    count_ = decimalCount;
}

BigDecimal::BigDecimal(double value) : rep_(), count_(0), big_(false) {
    if (std::isnan(value)) throw engine::ArgumentException("Argument is not a number");
    if (std::isinf(value)) throw engine::ArgumentException("Argument is infinity");
    const auto bits = std::bit_cast<uint64_t>(value);
    const auto e = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t f = bits & ((uint64_t{1} << 52) - 1);
    // Both zeros end here, so -0.0 loses its sign and FromBinary gets a mantissa that is not zero.
    if (e == 0 && f == 0) return;
    const bool negative = (bits >> 63) != 0;
    // An exponent field of 0 marks a subnormal, which has no hidden leading bit. Otherwise 1075 =
    // 1023 + 52 removes the bias and moves the point behind the last mantissa bit.
    if (e == 0)
        *this = Impl::FromBinary(negative, f, -1074);
    else
        *this = Impl::FromBinary(negative, f | (uint64_t{1} << 52), e - 1075);
}

BigDecimal::BigDecimal(const Decimal& value) : rep_(), count_(0), big_(false) {
    constexpr uint32_t kAllowed = Decimal::SignMask | Decimal::ScaleMask;
    if ((value.flags & ~kAllowed) != 0 || value.Scale() > DecimalMaxScale)
        throw engine::ArgumentException("invalid Decimal");
    // A zero loses its scale: 0.00 becomes a zero without decimals.
    if (value.IsZero()) return;
    // Three 32-bit words make 96 bits, so the integer fits the inline form.
    const u128 m = (static_cast<u128>(value.high) << 64) | (static_cast<u128>(value.middle) << 32) | value.low;
    *this = Impl::MakeSmall(Int128::WithSign(m, value.IsNegative()), value.Scale());
}

mpz_class BigDecimal::GetWholePart() const {
    mpz_class w;
    Impl::WholePart(*this, w.get_mpz_t());
    return w;
}

// Returns the stored integer without regard to the decimals: 125 for 1.25.
mpz_class BigDecimal::GetBigIntValue() const {
    mpz_class z;
    mpz_set(z.get_mpz_t(), Impl::View(*this).get());
    return z;
}

// The sign and the number of decimals stay: -1.25 - (-1) is -0.25.
BigDecimal BigDecimal::GetDecimals() const { return Subtract(*this, BigDecimal(GetWholePart())); }

BigDecimal BigDecimal::Add(const BigDecimal& a, const BigDecimal& b) { return Impl::AddScaled(a, 0, b, 0, false); }
BigDecimal BigDecimal::Subtract(const BigDecimal& a, const BigDecimal& b) { return Impl::AddScaled(a, 0, b, 0, true); }
// An extra of n treats the operand as divided by 10^n: 5 with extraA = 2 counts as 0.05.
BigDecimal BigDecimal::AddShifted(const BigDecimal& a, int64_t extraA, const BigDecimal& b, int64_t extraB,
                                  bool subtract) {
    return Impl::AddScaled(a, extraA, b, extraB, subtract);
}

BigDecimal BigDecimal::Multiply(const BigDecimal& a, const BigDecimal& b) {
    const int32_t count = CheckedCount(static_cast<int64_t>(a.count_) + b.count_);
    if (!a.big_ && !b.big_) {
        i128 r;
        if (Int128::MulI127(Impl::Small(a), Impl::Small(b), r)) return Impl::MakeSmall(r, count);
    }
    // A long integer times a price or rate that fits in one limb.
    uint64_t m;
    bool negative;
    const BigDecimal* big = a.big_ ? &a : &b;
    if (a.big_ != b.big_ && Impl::OneLimb(a.big_ ? b : a, m, negative)) {
        if (m == 0) return BigDecimal(0, count);
        // The product has the bits of both factors, or one less.
        const bool measure = int64_t{64} * (std::abs(big->rep_.z._mp_size) + 1) > MaxIntegerBits - 64 &&
                             CheckBits(static_cast<double>(Impl::Bits(a) + Impl::Bits(b)));
        BigDecimal r = Impl::MultiplyBigByLimb(&big->rep_.z, m, negative, count);
        if (measure && r.big_) CheckBuilt(&r.rep_.z);
        return r;
    }
    const bool measure = CheckBits(static_cast<double>(Impl::Bits(a) + Impl::Bits(b)));
    mpz_t r;
    IntegerPool::Acquire(r);
    mpz_mul(r, Impl::View(a).get(), Impl::View(b).get());
    if (measure) Impl::MeasureOrRelease(r);
    return Impl::TakeMpz(r, count);
}

BigDecimal BigDecimal::MultiplyReusing(BigDecimal&& a, const BigDecimal& b) {
    if (!a.big_ || &a == &b) return Multiply(a, b);
    const int32_t count = CheckedCount(static_cast<int64_t>(a.count_) + b.count_);
    const bool measure = CheckBits(static_cast<double>(Impl::Bits(a) + Impl::Bits(b)));
    mpz_t z;
    IntegerPool::MoveHeader(z, &a.rep_.z);
    a.big_ = false;
    a.SetWords(0, 0);
    uint64_t m;
    bool negative;
    if (Impl::OneLimb(b, m, negative)) {
        if (m == 0) {
            IntegerPool::Release(z);
            return BigDecimal(0, count);
        }
        Impl::MultiplyByLimb(z, z, m, negative);
    } else {
        mpz_mul(z, z, Impl::View(b).get());
    }
    if (measure) Impl::MeasureOrRelease(z);
    return Impl::TakeMpz(z, count);
}

BigDecimal BigDecimal::Divide(const BigDecimal& a, const BigDecimal& b) { return Impl::Divide(a, b); }
// a goes in twice, as the dividend and as the object whose storage may be taken, so its old value
// must not be relied on afterwards.
BigDecimal BigDecimal::DivideReusing(BigDecimal&& a, const BigDecimal& b) { return Impl::Divide(a, b, &a); }
BigDecimal BigDecimal::Remainder(const BigDecimal& a, const BigDecimal& b) { return Impl::Remainder(a, b); }

BigDecimal BigDecimal::Negate(const BigDecimal& value) {
    // Inline magnitudes are below 2^127, so the negation cannot overflow.
    if (!value.big_) return Impl::MakeSmall(-Impl::Small(value), value.count_);
    mpz_t z;
    IntegerPool::Acquire(z);
    mpz_neg(z, &value.rep_.z);
    return Impl::TakeMpz(z, value.count_);
}

BigDecimal BigDecimal::Abs(const BigDecimal& value) { return value.Sign() < 0 ? Negate(value) : value; }

BigDecimal BigDecimal::Pow(const BigDecimal& baseValue, int64_t exponent) {
    return Pow(baseValue, mpz_class(static_cast<long>(exponent)));
}

BigDecimal BigDecimal::Pow(const BigDecimal& baseValue, const mpz_class& exponent) {
    if (sgn(exponent) == 0) return One;
    BigDecimal base = baseValue;
    mpz_class e = exponent;
    if (sgn(e) < 0) {
        if (baseValue.Sign() == 0) throw engine::ArgumentException("cannot raise zero to a negative power");
        base = Divide(One, baseValue);
        e = -e;
    }
    if (e == 1) return base;
    const MpzView view = Impl::View(base);
    const bool unitMagnitude = mpz_cmpabs_ui(view.get(), 1) <= 0;
    if (!mpz_fits_ulong_p(e.get_mpz_t()) || mpz_get_ui(e.get_mpz_t()) > std::numeric_limits<uint32_t>::max()) {
        if (!unitMagnitude || base.count_ != 0) ThrowTooLarge();
        if (base.Sign() == 0) return Zero;
        if (base.Sign() > 0 || mpz_even_p(e.get_mpz_t())) return One;
        return MinusOne;
    }
    const uint64_t n = mpz_get_ui(e.get_mpz_t());
    const int32_t count = CheckedCount(static_cast<int64_t>(base.count_) * static_cast<int64_t>(n));
    bool measure = false;
    if (!unitMagnitude) {
        // The result has floor(n * log2|base|) + 1 bits.
        long exp2 = 0;
        const double fraction = std::fabs(mpz_get_d_2exp(&exp2, view.get()));  // in [0.5, 1)
        measure = CheckBits(static_cast<double>(n) * (static_cast<double>(exp2) + std::log2(fraction)) + 1);
    }
    mpz_t z;
    IntegerPool::Acquire(z);
    mpz_pow_ui(z, view.get(), static_cast<unsigned long>(n));
    if (measure) Impl::MeasureOrRelease(z);
    return Impl::TakeMpz(z, count);
}

// The signs decide first, which leaves CompareMagnitudeScaled two non-zero numbers of the same
// sign. Values are compared, so 1.0 and 1.00 give 0 although Equals tells them apart.
int BigDecimal::Compare(const BigDecimal& r1, const BigDecimal& r2) {
    const int s1 = r1.Sign(), s2 = r2.Sign();
    if (s1 != s2) return s1 < s2 ? -1 : 1;
    if (s1 == 0) return 0;
    return Impl::CompareMagnitudeScaled(r1, r2);
}

int BigDecimal::CompareTo(const std::any* obj) const {
    // Any number sorts after a missing one; a value of another type throws.
    if (obj == nullptr || !obj->has_value()) return 1;
    if (const auto* other = std::any_cast<BigDecimal>(obj)) return Compare(*this, *other);
    throw engine::ArgumentException("Argument must be of type BigDecimal");
}

bool BigDecimal::Equals(const BigDecimal& other) const noexcept {
    // The stored form is compared, not the value, so 1.0 and 1.00 differ. The big_ flags may
    // decide because results that fit inline are moved to that form.
    if (count_ != other.count_ || big_ != other.big_) return false;
    if (!big_) return rep_.w[0] == other.rep_.w[0] && rep_.w[1] == other.rep_.w[1];
    return mpz_cmp(&rep_.z, &other.rep_.z) == 0;
}

bool BigDecimal::Equals(const std::any* obj) const {
    const auto* other = obj == nullptr ? nullptr : std::any_cast<BigDecimal>(obj);
    return other != nullptr && Equals(*other);
}

// Built from the same parts that Equals compares, so equal objects hash alike. 1.0 and 1.00 count
// as different keys.
std::size_t BigDecimal::GetHashCode() const noexcept {
    uint64_t h;
    if (!big_) {
        h = rep_.w[0] ^ (rep_.w[1] * 0x9E3779B97F4A7C15ull);
    } else {
        // _mp_size carries the sign, so a number and its negative start from different values.
        h = static_cast<uint64_t>(rep_.z._mp_size);
        const mp_size_t n = std::abs(rep_.z._mp_size);
        for (mp_size_t i = 0; i < n; ++i) h = (h ^ rep_.z._mp_d[i]) * 0x100000001B3ull;
    }
    return static_cast<std::size_t>(h) ^ std::hash<int32_t>{}(count_);
}

BigDecimal::operator int8_t() const { return Impl::Narrow<int8_t>(*this, "an 8-bit signed integer"); }
BigDecimal::operator uint8_t() const { return Impl::Narrow<uint8_t>(*this, "an 8-bit unsigned integer"); }
BigDecimal::operator int16_t() const { return Impl::Narrow<int16_t>(*this, "a 16-bit signed integer"); }
BigDecimal::operator uint16_t() const { return Impl::Narrow<uint16_t>(*this, "a 16-bit unsigned integer"); }
BigDecimal::operator int32_t() const { return Impl::Narrow<int32_t>(*this, "a 32-bit signed integer"); }
BigDecimal::operator uint32_t() const { return Impl::Narrow<uint32_t>(*this, "a 32-bit unsigned integer"); }
BigDecimal::operator int64_t() const { return Impl::Narrow<int64_t>(*this, "a 64-bit signed integer"); }
BigDecimal::operator uint64_t() const { return Impl::Narrow<uint64_t>(*this, "a 64-bit unsigned integer"); }

BigDecimal::operator double() const {
    const Limits& lim = Limits::Get();
    const int sign = Sign();
    // Up to two roundings occur here: one when the integer becomes a double and one in the
    // division.
    if (!big_ && count_ <= DoubleMaxScale) {
        return static_cast<double>(Impl::Small(*this)) / lim.pow10d[static_cast<std::size_t>(count_)];
    }
    const MpzView view = Impl::View(*this);
    // The integer itself has to fit in a double; otherwise a modest value with very many decimals
    // would turn infinite before the division.
    if (count_ <= DoubleMaxScale && SafeCastToDouble(mpz_class(view.get())))
        return MpzToDouble(view.get()) / lim.pow10d[static_cast<std::size_t>(count_)];
    // q = integer * 10^308 / 10^count, then shed digits until it fits and divide back.
    mpz_class q, scratch;
    if (count_ <= DoubleMaxScale)
        mpz_mul(q.get_mpz_t(), view.get(), Pow10(static_cast<uint64_t>(DoubleMaxScale - count_), scratch));
    else
        DivideByPow10Truncating(q.get_mpz_t(), view.get(), static_cast<uint64_t>(count_ - DoubleMaxScale));
    // A value too small to leave a digit within the kept decimals becomes a zero with its sign.
    if (sgn(q) == 0) return sign < 0 ? -0.0 : 0.0;
    const auto digitsQ = static_cast<int64_t>(mpz_sizeinbase(q.get_mpz_t(), 10));
    int64_t shed = std::max<int64_t>(0, digitsQ - 310);
    if (shed >= DoubleMaxScale)
        return sign < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (shed > 0) mpz_tdiv_q(q.get_mpz_t(), q.get_mpz_t(), Pow10(static_cast<uint64_t>(shed), scratch));
    while (shed < DoubleMaxScale && mpz_cmpabs(q.get_mpz_t(), lim.doubleMax.get_mpz_t()) > 0) {
        mpz_tdiv_q_ui(q.get_mpz_t(), q.get_mpz_t(), 10);
        ++shed;
    }
    if (shed >= DoubleMaxScale)
        return sign < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    double r = MpzToDouble(q.get_mpz_t());
    for (int64_t i = shed; i < DoubleMaxScale; ++i) r /= 10;
    return r;
}

BigDecimal::operator Decimal() const {
    auto toDecimal = [](u128 m, bool negative, int scale) {
        return Decimal(static_cast<uint32_t>(m), static_cast<uint32_t>(m >> 32), static_cast<uint32_t>(m >> 64),
                       negative, static_cast<uint8_t>(scale));
    };
    const u128 kMax = (static_cast<u128>(1) << 96) - 1;
    if (!big_ && count_ <= DecimalMaxScale) {
        const i128 x = Impl::Small(*this);
        u128 m = Int128::Magnitude(x);
        if (m <= kMax) {
            // The decimal quotient integer / 10^count: exact, with the least scale.
            if (m == 0) return Decimal();
            // Only zeros among the decimals are trimmed: 1.500 becomes 15 with scale 1, while 1500
            // stays 1500 with scale 0.
            const int scale = count_ - static_cast<int>(Int128::TrimTens(m, count_));
            return toDecimal(m, x < 0, scale);
        }
    }
    const MpzView view = Impl::View(*this);
    mpz_class q, scratch;
    if (count_ <= DecimalMaxScale)
        mpz_mul(q.get_mpz_t(), view.get(), Pow10(static_cast<uint64_t>(DecimalMaxScale - count_), scratch));
    else
        DivideByPow10Truncating(q.get_mpz_t(), view.get(), static_cast<uint64_t>(count_ - DecimalMaxScale));
    if (sgn(q) == 0) return Decimal();
    const bool negative = sgn(q) < 0;
    const mpz_class& maxValue = Limits::Get().decimalMax;
    // Each round cuts one digit and lowers the scale with it, so the first integer within 96 bits
    // keeps the most decimals. Digits are cut, not rounded, and a value still too large at scale 0
    // throws.
    for (int s = DecimalMaxScale; s >= 0; --s) {
        if (mpz_cmpabs(q.get_mpz_t(), maxValue.get_mpz_t()) <= 0)
            return toDecimal(Int128::Magnitude(ToI128(q.get_mpz_t())), negative, s);
        mpz_tdiv_q_ui(q.get_mpz_t(), q.get_mpz_t(), 10);
    }
    throw engine::OverflowException("Value was either too large or too small for a Decimal.");
}

// =============================================================================================
// ---- 3. Text ---------------------------------------------------------------------------------
// =============================================================================================

namespace {

// The LC_NUMERIC decimal point; nl_langinfo reads it without rebuilding the whole lconv record
// that localeconv fills on every call.
const char* LocaleSeparator() {
    const char* sep = nl_langinfo(RADIXCHAR);
    return (sep != nullptr && sep[0] != '\0') ? sep : ".";
}

// Tab to carriage return are the codes 9 to 13. The set is fixed, where std::isspace follows the
// locale.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

[[noreturn]] void ThrowFormat(std::string_view s) {
    throw engine::FormatException("The value could not be parsed as a number: \"" + std::string(s) + "\"");
}

}  // namespace

std::string BigDecimal::DecimalSeparator() { return LocaleSeparator(); }
const char* BigDecimal::DecimalSeparatorChars() noexcept { return LocaleSeparator(); }

BigDecimal BigDecimal::Parse(std::string_view s) {
    const char* sep = LocaleSeparator();
    const std::size_t sepLen = std::strlen(sep);
    std::size_t i = 0, end = s.size();
    while (i < end && IsSpace(s[i])) ++i;
    while (end > i && IsSpace(s[end - 1])) --end;
    bool negative = false;
    if (i < end && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // At most one separator: the locale's, "." or "," (text saved under another locale; the
    // text form never groups thousands, so a comma can only be a decimal separator).
    // Leading zeros are not kept: digitCount counts the significant digits.
    u128 acc = 0;
    std::size_t digitCount = 0;
    bool anyDigit = false;
    int64_t decimals = -1;
    std::string longDigits;
    for (std::size_t p = i; p < end;) {
        const char c = s[p];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (digitCount < 38) {
                acc = acc * 10 + static_cast<unsigned>(c - '0');
            } else {
                longDigits.push_back(c);
            }
            if (digitCount > 0 || c != '0') ++digitCount;
            if (decimals >= 0) ++decimals;
            ++p;
            continue;
        }
        if (decimals < 0) {
            if (c == '.' || c == ',') {
                decimals = 0;
                ++p;
                continue;
            }
            if (end - p >= sepLen && s.compare(p, sepLen, sep) == 0) {
                decimals = 0;
                p += sepLen;
                continue;
            }
        }
        ThrowFormat(s);
    }
    if (!anyDigit) ThrowFormat(s);
    if (decimals > std::numeric_limits<int32_t>::max()) ThrowFormat(s);
    const auto count = static_cast<int32_t>(std::max<int64_t>(decimals, 0));
    if (digitCount <= 38) return Impl::MakeSmall(Int128::WithSign(acc, negative), count);
    // The same size cap as every operation's result.
    const bool measure = CheckBits(static_cast<double>(digitCount) * kLog2Of10);
    char buf[48];
    char* start = Int128::WriteDigits(acc, buf + sizeof(buf) - 1);
    buf[sizeof(buf) - 1] = '\0';
    std::string digitsText = std::string(start) + longDigits;
    mpz_t z;
    mpz_init_set_str(z, digitsText.c_str(), 10);
    if (negative) mpz_neg(z, z);
    if (measure) Impl::MeasureOrRelease(z);
    return Impl::TakeMpz(z, count);
}

std::string BigDecimal::ToString() const {
    if (!big_ && count_ <= 64) {
        // Short texts in one go: the prefix writer with room for every character.
        char text[48 + 64 + 8];
        // SIZE_MAX means that the separator is not a single short character; the general path
        // below then takes over.
        const std::size_t len = WriteTextPrefix(text, 48 + 64);
        if (len != SIZE_MAX) return std::string(text, len);
    }
    char buf[48];
    std::string owned;
    const char* digits;
    std::size_t len;
    bool negative;
    if (!big_) {
        const i128 x = Impl::Small(*this);
        negative = x < 0;
        char* start = Int128::WriteDigits(Int128::Magnitude(x), buf + sizeof(buf));
        digits = start;
        len = static_cast<std::size_t>(buf + sizeof(buf) - start);
    } else {
        negative = mpz_sgn(&rep_.z) < 0;
        // mpz_get_str also writes a sign and a terminator, hence 2 more. mpz_sizeinbase may be one
        // too high, so the true length is measured afterwards.
        owned.resize(mpz_sizeinbase(&rep_.z, 10) + 2);
        mpz_get_str(owned.data(), 10, &rep_.z);
        owned.resize(std::strlen(owned.c_str()));
        if (negative) owned.erase(0, 1);
        digits = owned.data();
        len = owned.size();
    }
    const auto c = static_cast<std::size_t>(count_);
    std::string out;
    if (c == 0) {
        out.resize(len + (negative ? 1 : 0));
        char* p = out.data();
        if (negative) *p++ = '-';
        std::memcpy(p, digits, len);
        return out;
    }
    const char* sep = LocaleSeparator();
    const std::size_t sepLen = std::strlen(sep);
    // The digits left-padded with zeros to at least c + 1, split before the last c.
    const std::size_t padded = std::max(len, c + 1);
    // For 5 with 3 decimals: len is 1, padded 4, zeros 3 and whole 1, which gives "0.005".
    const std::size_t zeros = padded - len;
    const std::size_t whole = padded - c;  // characters before the separator
    out.resize((negative ? 1 : 0) + padded + sepLen);
    char* p = out.data();
    if (negative) *p++ = '-';
    // Padding zeros only ever reach into the whole part's single "0" and the decimals.
    if (zeros == 0) {
        std::memcpy(p, digits, whole);
        p += whole;
        std::memcpy(p, sep, sepLen);
        p += sepLen;
        std::memcpy(p, digits + whole, c);
    } else {
        *p++ = '0';  // whole == 1 when padding is needed
        std::memcpy(p, sep, sepLen);
        p += sepLen;
        // One padding zero already stands before the separator, so zeros - 1 are left.
        std::memset(p, '0', zeros - 1);
        std::memcpy(p + (zeros - 1), digits, len);
    }
    return out;
}

// Writes at most maxChars characters without a terminator and returns the bytes used: -12.345 with
// 5 gives "-12.3". The separator counts as one character but may take 8 bytes, so out needs room
// for maxChars + 7.
std::size_t BigDecimal::WriteTextPrefix(char* out, std::size_t maxChars) const {
    const char* sep = LocaleSeparator();
    const std::size_t sepLen = std::strlen(sep);
    std::size_t sepChars = 0;
    // Counts characters, not bytes: UTF-8 continuation bytes start with the bits 10 and are
    // skipped.
    for (std::size_t i = 0; i < sepLen; ++i) sepChars += (static_cast<unsigned char>(sep[i]) & 0xC0) != 0x80 ? 1 : 0;
    if (big_ || sepChars != 1 || sepLen > 8) return SIZE_MAX;
    const i128 x = Impl::Small(*this);
    char buf[48];
    const char* digits = Int128::WriteDigits(Int128::Magnitude(x), buf + sizeof(buf));
    const auto len = static_cast<std::size_t>(buf + sizeof(buf) - digits);
    // The digits left-padded with zeros to at least c + 1, split before the last c.
    const auto c = static_cast<std::size_t>(count_);
    const std::size_t padded = std::max(len, c + 1), zeros = padded - len, whole = padded - c;
    // Reads the digits as if the padding zeros stood before them, without building the padded
    // text.
    auto paddedAt = [&](std::size_t i) { return i < zeros ? '0' : digits[i - zeros]; };
    char* p = out;
    std::size_t budget = maxChars;
    if (x < 0 && budget > 0) {
        *p++ = '-';
        --budget;
    }
    const std::size_t takeWhole = std::min(whole, budget);
    for (std::size_t i = 0; i < takeWhole; ++i) *p++ = paddedAt(i);
    budget -= takeWhole;
    if (c > 0 && budget > 0) {
        std::memcpy(p, sep, sepLen);
        p += sepLen;
        // The separator uses one character of the budget; if that was the last one, the text ends
        // with the separator.
        const std::size_t takeDecimals = std::min(c, budget - 1);
        for (std::size_t i = 0; i < takeDecimals; ++i) *p++ = paddedAt(whole + i);
    }
    return static_cast<std::size_t>(p - out);
}

float BigDecimal::ToFloat() const {
    // At most 32 characters are parsed, but digits before the separator are never dropped:
    // that would change the magnitude, not just the precision.
    std::string text = ToString();
    if (text.size() > 32) {
        // All characters but the decimals, sign and separator included. The text of 1 / 3 has 102
        // characters, so whole is 2 and the text is cut to 32.
        const std::size_t whole =
            static_cast<std::size_t>(std::max<int64_t>(0, static_cast<int64_t>(text.size()) - count_));
        text.resize(std::max<std::size_t>(32, whole));
    }
    // strtof expects the separator of the current locale, the one ToString has written.
    return std::strtof(text.c_str(), nullptr);
}

BigDecimal BigDecimal::FromSerializationInfo(const nlohmann::json* info) {
    if (info == nullptr) throw engine::ArgumentNullException("info");
    const auto value = info->find("BigIntValue");
    const auto count = info->find("DecimalCount");
    if (value == info->end()) throw engine::ArgumentException("Missing entry \"BigIntValue\"");
    if (count == info->end() || !count->is_number_integer())
        throw engine::ArgumentException("Missing or invalid entry \"DecimalCount\"");
    const auto c = count->get<int64_t>();
    if (c < 0 || c > std::numeric_limits<int32_t>::max())
        throw engine::ArgumentException("Invalid entry \"DecimalCount\"");
    mpz_class integer;
    if (value->is_string()) {
        const auto& text = value->get_ref<const std::string&>();
        const BigDecimal parsed = Parse(text);
        // Parse also takes outer spaces and a closing separator, as in "5.", so the characters are
        // checked as well as the count.
        if (parsed.count_ != 0 || text.find_first_not_of("+-0123456789") != std::string::npos)
            throw engine::ArgumentException("Invalid entry \"BigIntValue\"");
        integer = parsed.GetBigIntValue();
    } else if (value->is_number_integer()) {
        // Unsigned comes first, because a value above 2^63 - 1 would not fit in int64_t.
        if (value->is_number_unsigned())
            integer = mpz_class(std::to_string(value->get<uint64_t>()));
        else
            integer = mpz_class(std::to_string(value->get<int64_t>()));
    } else {
        throw engine::ArgumentException("Invalid entry \"BigIntValue\"");
    }
    return BigDecimal(integer, static_cast<int32_t>(c));
}

// The integer is stored as text, since it can be longer than a JSON integer of 64 bits;
// FromSerializationInfo reads both entries back.
void BigDecimal::GetObjectData(nlohmann::json* info) const {
    if (info == nullptr) throw engine::ArgumentNullException("info");
    (*info)["BigIntValue"] = GetBigIntValue().get_str();
    (*info)["DecimalCount"] = count_;
}

// =============================================================================================
// ---- 4. Helpers ------------------------------------------------------------------------------
// =============================================================================================

BigDecimal BigDecimal::IncreaseDecimals(int32_t decimalCount) const {
    // Existing decimals are not cut: a smaller decimalCount returns the value as it is.
    if (count_ >= decimalCount) return *this;
    // ScaleInteger leaves the count alone, so the value is right only after the next line: 1.5
    // with 3 decimals is 15 * 100 = 1500 and count 3.
    BigDecimal r = ScaleInteger(decimalCount - count_);
    r.count_ = decimalCount;
    return r;
}

BigDecimal BigDecimal::MultiplyByTen() const {
    // With decimals present the integer stays and only the separator moves: 125 with 2 decimals
    // becomes 125 with 1, so 1.25 turns into 12.5.
    if (count_ > 0) {
        BigDecimal r = *this;
        --r.count_;
        return r;
    }
    return ScaleInteger(1);
}

// At most count_ zeros may go, so 2.50 becomes 2.5 but 100 stays 100.
BigDecimal BigDecimal::TrimDecimals() const {
    if (!big_) {
        const i128 x = Impl::Small(*this);
        u128 m = Int128::Magnitude(x);
        if (m == 0) return BigDecimal();
        const int64_t c = count_ - Int128::TrimTens(m, count_);
        return Impl::MakeSmall(Int128::WithSign(m, x < 0), static_cast<int32_t>(c));
    }
    mpz_t z;
    IntegerPool::Acquire(z);
    const int32_t c = Impl::Trimmed(*this, z);
    return Impl::TakeMpz(z, c);
}

bool BigDecimal::SafeCastToDouble(const mpz_class& value) {
    const Limits& lim = Limits::Get();
    return value >= lim.doubleMin && value <= lim.doubleMax;
}

bool BigDecimal::SafeCastToDecimal(const mpz_class& value) {
    const Limits& lim = Limits::Get();
    return value >= lim.decimalMin && value <= lim.decimalMax;
}

// The value is sign * mantissa * 2^exponent: 1.0 gives 2^52 and -52. Infinity and NaN are split
// the same way with finite false, so callers must look at finite first.
BigDecimal::DoubleParts BigDecimal::SplitDoubleIntoParts(double value) {
    DoubleParts parts;
    const auto bits = std::bit_cast<uint64_t>(value);
    const auto e = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t f = bits & ((uint64_t{1} << 52) - 1);
    parts.finite = e != 0x7FF;
    if (e == 0 && f == 0) return parts;
    parts.sign = (bits >> 63) != 0 ? -1 : 1;
    if (e == 0) {
        parts.mantissa = f;
        parts.exponent = -1074;
    } else {
        parts.mantissa = f | (uint64_t{1} << 52);
        parts.exponent = e - 1075;
    }
    return parts;
}

bool BigDecimal::AtLeastPow10(uint64_t k) const {
    const int n = std::abs(rep_.z._mp_size);
    return CompareLimbs(rep_.z._mp_d, Pow10Cache::Get().Cached(k)->_mp_d, n) >= 0;
}

int BigDecimal::BigNormalExponent() const {
    const auto c = static_cast<uint64_t>(count_);
    if (c + 3 >= Pow10Cache::kCached) {
        const int64_t e = Exponent10();
        return e >= 0 && e < 3 ? static_cast<int>(e) : -1;
    }
    // The bit length against those of 10^c .. 10^(c+3) settles it but at a bound's own length,
    // where the limbs are compared with the bound (of the same length, so as many limbs; the
    // top ones nearly always differ).
    const Pow10Cache& cache = Pow10Cache::Get();
    const int64_t bits = BitsOf(&rep_.z);
    const int64_t b0 = cache.Bits(c), b1 = cache.Bits(c + 1), b2 = cache.Bits(c + 2), b3 = cache.Bits(c + 3);
    if (bits < b0 || bits > b3) return -1;
    const int n = std::abs(rep_.z._mp_size);
    auto atLeast = [&](uint64_t k) { return CompareLimbs(rep_.z._mp_d, cache.Cached(k)->_mp_d, n) >= 0; };
    if (bits == b0) return atLeast(c) ? 0 : -1;
    if (bits == b1) return atLeast(c + 1) ? 1 : 0;
    if (bits == b2) return atLeast(c + 2) ? 2 : 1;
    if (bits == b3) return atLeast(c + 3) ? -1 : 2;
    return bits < b1 ? 0 : (bits < b2 ? 1 : 2);
}

// The value must not be zero. 0.05 is 5 with 2 decimals and gives 0 - 2 = -2; 123.4 gives 3 - 1 =
// 2.
int64_t BigDecimal::Exponent10() const {
    if (!big_) return Int128::FloorLog10(Int128::Magnitude(Impl::Small(*this))) - static_cast<int64_t>(count_);
    return FloorLog10(&rep_.z) - count_;
}

BigDecimal BigDecimal::ShiftDecimals(int64_t k) const {
    BigDecimal r = *this;
    // Only the count changes: k = 2 turns 1.5 into 0.015, and a negative k multiplies as far as
    // there are decimals to give up.
    r.count_ = CheckedCount(count_ + k);
    return r;
}

BigDecimal BigDecimal::ScaleInteger(int64_t k) const {
    if (!big_) {
        i128 x = Impl::Small(*this);
        if (Int128::ScalePow10(x, static_cast<uint64_t>(k))) return Impl::MakeSmall(x, count_);
    }
    const bool measure = Impl::CheckScaled(*this, static_cast<uint64_t>(k));
    mpz_t z;
    IntegerPool::Acquire(z);
    Impl::SetScaled(z, *this, static_cast<uint64_t>(k));
    if (measure) Impl::MeasureOrRelease(z);
    return Impl::TakeMpz(z, count_);
}

void BigDecimal::DivideByPow10(int64_t k) {
    if (Sign() == 0) {
        *this = BigDecimal();
        return;
    }
    const int64_t total = count_ + k;  // value = integer / 10^total
    if (!big_) {
        const i128 x = Impl::Small(*this);
        u128 m = Int128::Magnitude(x);
        // 1500 divided by 10^2: total is 2, two zeros come off and 15 without decimals remains.
        // Trimming comes before the cut, so closing zeros do not use up the 100 decimals.
        int64_t c = total - Int128::TrimTens(m, total);
        if (c > kDivisionDigits) {
            const int64_t cut = c - kDivisionDigits;
            // An inline integer has at most 39 digits, so a cut of 39 or more leaves zero.
            m = cut > 38 ? 0 : Int128::DivPow10(m, cut);
            c = kDivisionDigits;
        }
        *this = Impl::MakeSmall(Int128::WithSign(m, x < 0), static_cast<int32_t>(c));
        return;
    }
    mpz_ptr z = &rep_.z;
    // Works directly on this object's integer, so no second one is taken from the pool.
    int64_t c = total - Impl::StripZeros(z, total);
    if (c > kDivisionDigits) {
        const auto cut = static_cast<uint64_t>(c - kDivisionDigits);
        if (cut <= 19)
            DivideByLimb(z, z, Int128::Low(Int128::kPow10[cut]), false);
        else
            DivideByPow10Truncating(z, z, cut);
        c = kDivisionDigits;
    }
    count_ = static_cast<int32_t>(c);
    // The quotient may have shrunk into the inline range, and Equals expects it in that form.
    if (FitsI128(z)) {
        const auto v = static_cast<u128>(ToI128(z));
        IntegerPool::Release(z);
        big_ = false;
        SetWords(Int128::Low(v), Int128::High(v));
    }
}

}  // namespace Modules::Patterns
