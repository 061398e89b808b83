#include "game/numbers/BigDecimal.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"

namespace Modules::Patterns {

namespace {

__extension__ typedef __int128 i128;
__extension__ typedef unsigned __int128 u128;

constexpr i128 kI128Min = static_cast<i128>(static_cast<u128>(1) << 127);
constexpr int kDivisionDigits = 100;

constexpr std::array<u128, 39> MakePow10() {
    std::array<u128, 39> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}
constexpr std::array<u128, 39> kPow10 = MakePow10();

constexpr std::array<u128, 55> MakePow5() {
    std::array<u128, 55> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;
    return p;
}
constexpr std::array<u128, 55> kPow5 = MakePow5();

u128 Magnitude(i128 v) { return v < 0 ? static_cast<u128>(0) - static_cast<u128>(v) : static_cast<u128>(v); }

int BitLength(u128 u) {
    const auto hi = static_cast<uint64_t>(u >> 64);
    if (hi != 0) return 128 - std::countl_zero(hi);
    const auto lo = static_cast<uint64_t>(u);
    return 64 - std::countl_zero(lo);
}

// floor(log10(u)) for u > 0.
int FloorLog10(u128 u) {
    const int t = (BitLength(u) * 1233) >> 12;
    return (t < 39 && u >= kPow10[static_cast<std::size_t>(t)]) ? t : t - 1;
}

int CountTrailingZeroBits(u128 u) {
    const auto lo = static_cast<uint64_t>(u);
    if (lo != 0) return std::countr_zero(lo);
    return 64 + std::countr_zero(static_cast<uint64_t>(u >> 64));
}

u128 Gcd(u128 a, u128 b) {
    if (a == 0) return b;
    if (b == 0) return a;
    if ((a >> 64) == 0 && (b >> 64) == 0) {
        uint64_t x = static_cast<uint64_t>(a), y = static_cast<uint64_t>(b);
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

// Divides u by 10 when it is divisible; true when it was.
bool StripTen(u128& u) {
    if ((u & 1) != 0) return false;
    if ((u >> 64) == 0) {
        const auto x = static_cast<uint64_t>(u);
        if (x % 10 != 0) return false;
        u = x / 10;
        return true;
    }
    // 2^64 mod 5 is 1, so the residue mod 5 is that of the sum of the words.
    const auto lo = static_cast<uint64_t>(u), hi = static_cast<uint64_t>(u >> 64);
    if ((lo % 5 + hi % 5) % 5 != 0) return false;
    u /= 10;
    return true;
}

int32_t CheckedCount(int64_t count) {
    if (count > std::numeric_limits<int32_t>::max() || count < 0)
        throw engine::OverflowException("Value was either too large or too small for a BigDecimal.");
    return static_cast<int32_t>(count);
}

// Powers of ten as GMP integers, cached for the exponents everyday values need.
class Pow10Cache {
public:
    static constexpr uint64_t kCached = 1200;
    static const Pow10Cache& Get() {
        static const Pow10Cache cache;
        return cache;
    }
    // 10^k; uses scratch when k is beyond the cache.
    mpz_srcptr At(uint64_t k, mpz_class& scratch) const {
        if (k < kCached) return values_[k].get_mpz_t();
        mpz_ui_pow_ui(scratch.get_mpz_t(), 10, k);
        return scratch.get_mpz_t();
    }

    // Bit length of 10^k for k below kCached.
    int64_t Bits(uint64_t k) const { return bits_[k]; }

private:
    Pow10Cache() : values_(kCached), bits_(kCached) {
        values_[0] = 1;
        for (uint64_t i = 1; i < kCached; ++i) values_[i] = values_[i - 1] * 10;
        for (uint64_t i = 0; i < kCached; ++i) bits_[i] = static_cast<int64_t>(mpz_sizeinbase(values_[i].get_mpz_t(), 2));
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
    mpz_class decimalPrecision; // 10^28
    mpz_class decimalMax;       // 2^96 - 1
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
        const u128 m = Magnitude(v);
        limbs_[0] = static_cast<mp_limb_t>(m);
        limbs_[1] = static_cast<mp_limb_t>(m >> 64);
        const mp_size_t n = limbs_[1] != 0 ? 2 : (limbs_[0] != 0 ? 1 : 0);
        ptr_ = mpz_roinit_n(&tmp_, limbs_, v < 0 ? -n : n);
    }
    explicit MpzView(mpz_srcptr z) : ptr_(z) {}
    MpzView(const MpzView&) = delete;
    MpzView& operator=(const MpzView&) = delete;
    mpz_srcptr get() const { return ptr_; }

private:
    mp_limb_t limbs_[2]{};
    __mpz_struct tmp_{};
    mpz_srcptr ptr_;
};

bool FitsI128(mpz_srcptr z) {
    const int n = std::abs(z->_mp_size);
    return n <= 1 || (n == 2 && (z->_mp_d[1] >> 63) == 0);
}

// a * b when it stays below 2^127, without a library call.
inline bool MulU127(u128 a, u128 b, u128& out) {
    const auto ah = static_cast<uint64_t>(a >> 64), bh = static_cast<uint64_t>(b >> 64);
    if (ah != 0 && bh != 0) return a == 0 || b == 0 ? (out = 0, true) : false;
    u128 r;
    if (ah == 0 && bh == 0) {
        r = static_cast<u128>(static_cast<uint64_t>(a)) * static_cast<uint64_t>(b);
    } else {
        const u128 big = ah != 0 ? a : b;
        const auto small = static_cast<uint64_t>(ah != 0 ? b : a);
        const u128 lo = static_cast<u128>(static_cast<uint64_t>(big)) * small;
        const u128 hi = static_cast<u128>(static_cast<uint64_t>(big >> 64)) * small + (lo >> 64);
        if ((hi >> 63) != 0) return false;
        r = (hi << 64) | static_cast<uint64_t>(lo);
    }
    if ((r >> 127) != 0) return false;
    out = r;
    return true;
}

inline bool MulI127(i128 a, i128 b, i128& out) {
    u128 m;
    if (!MulU127(Magnitude(a), Magnitude(b), m)) return false;
    out = ((a < 0) != (b < 0)) ? -static_cast<i128>(m) : static_cast<i128>(m);
    return true;
}

// floor(log10(|z|)) of a non-zero GMP integer.
int64_t FloorLog10(mpz_srcptr z);

i128 ToI128(mpz_srcptr z) {
    const mp_size_t n = std::abs(z->_mp_size);
    u128 m = 0;
    if (n >= 1) m = z->_mp_d[0];
    if (n >= 2) m |= static_cast<u128>(z->_mp_d[1]) << 64;
    return z->_mp_size < 0 ? -static_cast<i128>(m) : static_cast<i128>(m);
}

// Correctly rounded conversion of an integer to double (ties to even).
double MpzToDouble(mpz_srcptr z) {
    const std::size_t bits = mpz_sizeinbase(z, 2);
    if (mpz_sgn(z) == 0) return 0.0;
    if (bits <= 64) {
        const double d = static_cast<double>(static_cast<uint64_t>(mpz_getlimbn(z, 0)));
        return mpz_sgn(z) < 0 ? -d : d;
    }
    const std::size_t shift = bits - 64;
    mpz_class top;
    mpz_tdiv_q_2exp(top.get_mpz_t(), z, shift);
    uint64_t t = static_cast<uint64_t>(mpz_getlimbn(top.get_mpz_t(), 0));
    // Sticky bit: anything below the kept 64 bits breaks a tie upwards.
    if (mpz_scan1(z, 0) < shift) t |= 1;
    const double d = std::ldexp(static_cast<double>(t), static_cast<int>(shift));
    return mpz_sgn(z) < 0 ? -d : d;
}

// A few released integer buffers are kept per thread and handed to the next result, so a
// chain of operations on long mantissas does not go to the allocator for every value. The pool
// itself is trivially destructible (cheap to reach); a companion object frees its buffers when
// the thread ends, after which releases go straight to the allocator.
struct MpzPool {
    static constexpr int kSlots = 8;
    static constexpr int kMaxLimbs = 64;
    __mpz_struct items[kSlots];
    int count;
    bool closed;
};
thread_local MpzPool t_pool{};

struct MpzPoolReaper {
    MpzPoolReaper() = default;
    MpzPoolReaper(const MpzPoolReaper&) = delete;
    MpzPoolReaper& operator=(const MpzPoolReaper&) = delete;
    ~MpzPoolReaper() {
        while (t_pool.count > 0) mpz_clear(&t_pool.items[--t_pool.count]);
        t_pool.closed = true;
    }
};

void EnsurePoolReaper() {
    thread_local MpzPoolReaper reaper;
    (void)reaper;
}

inline void PoolInit(mpz_ptr z) {
    if (t_pool.count > 0) {
        *z = t_pool.items[--t_pool.count];
        z->_mp_size = 0;
    } else {
        mpz_init(z);
    }
}

inline void PoolClear(mpz_ptr z) {
    if (z->_mp_alloc > 0 && z->_mp_alloc <= MpzPool::kMaxLimbs && t_pool.count < MpzPool::kSlots && !t_pool.closed) {
        if (t_pool.count == 0) EnsurePoolReaper();
        t_pool.items[t_pool.count++] = *z;
    } else {
        mpz_clear(z);
    }
}

[[noreturn]] void ThrowDivideByZero() { throw engine::DivideByZeroException("Attempted to divide by zero."); }

[[noreturn]] void ThrowFormat(std::string_view s) {
    throw engine::FormatException("The value could not be parsed as a number: \"" + std::string(s) + "\"");
}

const char* LocaleSeparator() {
    const lconv* lc = std::localeconv();
    return (lc != nullptr && lc->decimal_point != nullptr && lc->decimal_point[0] != '\0') ? lc->decimal_point : ".";
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Digits of a magnitude into the end of buf; returns the start.
char* WriteDigits(u128 m, char* end) {
    char* p = end;
    if (m == 0) {
        *--p = '0';
        return p;
    }
    constexpr uint64_t kChunk = 10000000000000000000ull;  // 10^19
    while ((m >> 64) != 0) {
        uint64_t chunk = static_cast<uint64_t>(m % kChunk);
        m /= kChunk;
        for (int i = 0; i < 19; ++i) {
            *--p = static_cast<char>('0' + chunk % 10);
            chunk /= 10;
        }
    }
    auto x = static_cast<uint64_t>(m);
    while (x != 0) {
        *--p = static_cast<char>('0' + x % 10);
        x /= 10;
    }
    return p;
}

}  // namespace


// ---------------------------------------------------------------------------------------------
// Kernels. An integer that fits in 128 bits (magnitude below 2^127) is always held inline, so
// every kernel first tries the inline form and falls back to GMP on overflow.

struct BigDecimal::Impl {
    static i128 Small(const BigDecimal& v) {
        return static_cast<i128>((static_cast<u128>(v.rep_.w[1]) << 64) | v.rep_.w[0]);
    }

    static inline __attribute__((always_inline)) BigDecimal MakeSmall(i128 v, int32_t count) {
        if (v == kI128Min) [[unlikely]] {
            mpz_t z;
            mpz_init_set_ui(z, 1);
            mpz_mul_2exp(z, z, 127);
            mpz_neg(z, z);
            return TakeMpz(z, count);
        }
        return BigDecimal(static_cast<uint64_t>(static_cast<u128>(v)), static_cast<uint64_t>(static_cast<u128>(v) >> 64),
                          count);
    }

    // Takes ownership of an initialised z.
    static BigDecimal TakeMpz(mpz_ptr z, int32_t count) {
        BigDecimal r;
        if (FitsI128(z)) {
            const i128 v = ToI128(z);
            PoolClear(z);
            r.rep_.w[0] = static_cast<uint64_t>(static_cast<u128>(v));
            r.rep_.w[1] = static_cast<uint64_t>(static_cast<u128>(v) >> 64);
        } else {
            r.rep_.z = *z;
            r.big_ = true;
        }
        r.count_ = count;
        return r;
    }

    static BigDecimal CopyMpz(mpz_srcptr src, int32_t count) {
        mpz_t z;
        mpz_init_set(z, src);
        return TakeMpz(z, count);
    }

    static bool FitsInt64(const BigDecimal& v) {
        const i128 x = Small(v);
        return x >= std::numeric_limits<int64_t>::min() && x <= std::numeric_limits<int64_t>::max();
    }

    static MpzView View(const BigDecimal& v) {
        if (v.big_) return MpzView(&v.rep_.z);
        return MpzView(Small(v));
    }

    // x * 10^k in place; false on overflow.
    static bool ScaleSmall(i128& x, uint64_t k) {
        if (k == 0 || x == 0) return true;
        if (k > 38) return false;
        return MulI127(x, static_cast<i128>(kPow10[k]), x);
    }
    static bool ScaleU(u128& x, uint64_t k) {
        if (k == 0 || x == 0) return true;
        if (k > 38) return false;
        return MulU127(x, kPow10[k], x);
    }

    // z = v * 10^k
    static void SetScaled(mpz_ptr z, const BigDecimal& v, uint64_t k) {
        const MpzView view = View(v);
        if (k == 0) {
            mpz_set(z, view.get());
        } else {
            mpz_class scratch;
            mpz_mul(z, view.get(), Pow10(k, scratch));
        }
    }

    // (a with extraA more decimals) +/- (b with extraB more decimals).
    static BigDecimal AddScaled(const BigDecimal& a, int64_t extraA, const BigDecimal& b, int64_t extraB,
                                bool subtract) {
        const int64_t ca = a.count_ + extraA, cb = b.count_ + extraB;
        const int64_t c = std::max(ca, cb);
        const int32_t count = CheckedCount(c);
        const auto sa = static_cast<uint64_t>(c - ca), sb = static_cast<uint64_t>(c - cb);
        if (!a.big_ && !b.big_) {
            i128 x = Small(a), y = Small(b);
            if (ScaleSmall(x, sa) && ScaleSmall(y, sb)) {
                i128 r;
                const bool overflow = subtract ? __builtin_sub_overflow(x, y, &r) : __builtin_add_overflow(x, y, &r);
                if (!overflow) return MakeSmall(r, count);
            }
        }
        mpz_t r;
        PoolInit(r);
        SetScaled(r, a, sa);
        const MpzView vb = View(b);
        if (sb == 0) {
            if (subtract) mpz_sub(r, r, vb.get());
            else mpz_add(r, r, vb.get());
        } else {
            mpz_class scratch;
            mpz_srcptr p = Pow10(sb, scratch);
            if (subtract) mpz_submul(r, vb.get(), p);
            else mpz_addmul(r, vb.get(), p);
        }
        return TakeMpz(r, count);
    }

    static int CompareMagnitudeScaled(const BigDecimal& a, const BigDecimal& b) {
        // Same sign, both non-zero: compare a and b as values.
        if (a.count_ == b.count_) {
            if (!a.big_ && !b.big_) {
                const i128 x = Small(a), y = Small(b);
                return x < y ? -1 : (x > y ? 1 : 0);
            }
            const int c = mpz_cmp(View(a).get(), View(b).get());
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        const bool aLess = a.count_ < b.count_;
        const auto shift = static_cast<uint64_t>(aLess ? static_cast<int64_t>(b.count_) - a.count_
                                                       : static_cast<int64_t>(a.count_) - b.count_);
        if (!a.big_ && !b.big_) {
            // Orders of magnitude first; when they agree the scaled integer has no more digits
            // than the other one, so it fits.
            u128 x = Magnitude(Small(a)), y = Magnitude(Small(b));
            const int64_t ea = FloorLog10(x) - static_cast<int64_t>(a.count_);
            const int64_t eb = FloorLog10(y) - static_cast<int64_t>(b.count_);
            const int sign = Small(a) < 0 ? -1 : 1;
            if (ea != eb) return ea < eb ? -sign : sign;
            if (ScaleU(aLess ? x : y, shift)) return x < y ? -sign : (x > y ? sign : 0);
        }
        // Orders of magnitude usually settle it without building the scaled integer.
        const int64_t ea = a.Exponent10(), eb = b.Exponent10();
        if (ea != eb) {
            const int sign = a.Sign();
            return (ea < eb) ? -sign : sign;
        }
        mpz_class scaled;
        if (aLess) {
            SetScaled(scaled.get_mpz_t(), a, shift);
            const int c = mpz_cmp(scaled.get_mpz_t(), View(b).get());
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        SetScaled(scaled.get_mpz_t(), b, shift);
        const int c = mpz_cmp(View(a).get(), scaled.get_mpz_t());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }

    // Removes up to maxStrip trailing decimal zeros from z; returns how many were removed.
    static int64_t StripZeros(mpz_ptr z, int64_t maxStrip) {
        if (maxStrip <= 0) return 0;
        if (mpz_sgn(z) == 0) return maxStrip;  // zero trims to no decimals at all
        if (!mpz_divisible_ui_p(z, 10)) return 0;
        mpz_class ten(10);
        const auto removed = static_cast<int64_t>(mpz_remove(z, z, ten.get_mpz_t()));
        if (removed > maxStrip) {
            mpz_class scratch;
            mpz_mul(z, z, Pow10(static_cast<uint64_t>(removed - maxStrip), scratch));
            return maxStrip;
        }
        return removed;
    }

    // a / b: the exact quotient with the fewest decimals when that is at most 100, else the
    // quotient cut toward zero after 100 decimals.
    // steal, when given, is &a and may donate its storage to the quotient.
    static BigDecimal Divide(const BigDecimal& a, const BigDecimal& b, BigDecimal* steal = nullptr) {
        if (b.Sign() == 0) ThrowDivideByZero();
        if (a.Sign() == 0) return BigDecimal();
        const int64_t s = static_cast<int64_t>(b.count_) - a.count_;  // value = (na/nb) * 10^s
        if (!a.big_ && !b.big_) {
            const i128 x = Small(a), y = Small(b);
            const bool negative = (x < 0) != (y < 0);
            u128 ux = Magnitude(x), uy = Magnitude(y);
            const bool scaled = s >= 0 ? ScaleU(ux, static_cast<uint64_t>(s)) : ScaleU(uy, static_cast<uint64_t>(-s));
            if (scaled) {
                const u128 g = Gcd(ux, uy);
                if (g != 1) {
                    if ((ux >> 64) == 0 && (uy >> 64) == 0) {
                        ux = static_cast<uint64_t>(ux) / static_cast<uint64_t>(g);
                        uy = static_cast<uint64_t>(uy) / static_cast<uint64_t>(g);
                    } else {
                        ux /= g;
                        uy /= g;
                    }
                }
                // Finite expansion exactly when the reduced divisor is 2^p * 5^q.
                const int twos = CountTrailingZeroBits(uy);
                uy >>= twos;
                int fives = 0;
                while ((uy >> 64) == 0 ? static_cast<uint64_t>(uy) % 5 == 0 : uy % 5 == 0) {
                    uy /= 5;
                    ++fives;
                }
                if (uy == 1) {
                    const int k = std::max(twos, fives);
                    u128 m = ux;
                    bool ok = BitLength(m) + (k - twos) <= 126;
                    if (ok) m <<= (k - twos);
                    if (ok && k - fives > 0) {
                        ok = k - fives < static_cast<int>(kPow5.size()) &&
                             MulU127(m, kPow5[static_cast<std::size_t>(k - fives)], m);
                    }
                    if (ok) return MakeSmall(negative ? -static_cast<i128>(m) : static_cast<i128>(m), k);
                }
            }
        }
        // q = trunc(na * 10^(s + 100) / nb)
        const int64_t e = s + kDivisionDigits;
        mpz_t q;
        const MpzView vb = View(b);
        std::optional<MpzView> viewA;
        mpz_srcptr na;
        if (steal != nullptr && steal->big_ && steal != &b) {
            q[0] = steal->rep_.z;  // the quotient overwrites the dividend in place
            steal->big_ = false;
            steal->rep_.w[0] = steal->rep_.w[1] = 0;
            na = q;
        } else {
            PoolInit(q);
            if (a.big_) viewA.emplace(&a.rep_.z);
            else viewA.emplace(Small(a));
            na = viewA->get();
        }
        mpz_class scratch, scaledDivisor;
        mpz_srcptr num = na, den = vb.get();
        if (e > 0) {
            mpz_mul(q, na, Pow10(static_cast<uint64_t>(e), scratch));
            num = q;
        } else if (e < 0) {
            mpz_mul(scaledDivisor.get_mpz_t(), vb.get(), Pow10(static_cast<uint64_t>(-e), scratch));
            den = scaledDivisor.get_mpz_t();
        }
        bool exact;
        if (std::abs(den->_mp_size) == 1) {
            // One-limb divisor (the usual price or rate).
            exact = mpz_tdiv_q_ui(q, num, mpz_getlimbn(den, 0)) == 0;
            if (mpz_sgn(den) < 0) mpz_neg(q, q);
        } else {
            mpz_t r;
            mpz_init(r);
            mpz_tdiv_qr(q, r, num, den);
            exact = mpz_sgn(r) == 0;
            mpz_clear(r);
        }
        int64_t k = kDivisionDigits;
        if (exact) k -= StripZeros(q, kDivisionDigits);
        return TakeMpz(q, static_cast<int32_t>(k));
    }

    // Trimmed integer into z and its count.
    static int32_t Trimmed(const BigDecimal& v, mpz_ptr z) {
        mpz_set(z, View(v).get());
        return v.count_ - static_cast<int32_t>(StripZeros(z, v.count_));
    }

    static BigDecimal Remainder(const BigDecimal& a, const BigDecimal& b) {
        if (b.Sign() == 0) ThrowDivideByZero();
        if (!a.big_ && !b.big_) {
            u128 ma = Magnitude(Small(a)), mb = Magnitude(Small(b));
            int64_t ca = a.count_, cb = b.count_;
            while (ca > 0 && StripTen(ma)) --ca;
            while (cb > 0 && StripTen(mb)) --cb;
            const int64_t t = std::max(ca, cb);
            if (ScaleU(ma, static_cast<uint64_t>(t - ca)) && ScaleU(mb, static_cast<uint64_t>(t - cb))) {
                const u128 r = ((ma >> 64) == 0 && (mb >> 64) == 0)
                                   ? static_cast<u128>(static_cast<uint64_t>(ma) % static_cast<uint64_t>(mb))
                                   : ma % mb;
                const i128 signedR = Small(a) < 0 ? -static_cast<i128>(r) : static_cast<i128>(r);
                return MakeSmall(signedR, static_cast<int32_t>(t));
            }
        }
        mpz_class n, d;
        const int32_t ca = Trimmed(a, n.get_mpz_t());
        const int32_t cb = Trimmed(b, d.get_mpz_t());
        const int32_t t = std::max(ca, cb);
        mpz_class scratch;
        if (t > ca) mpz_mul(n.get_mpz_t(), n.get_mpz_t(), Pow10(static_cast<uint64_t>(t - ca), scratch));
        if (t > cb) mpz_mul(d.get_mpz_t(), d.get_mpz_t(), Pow10(static_cast<uint64_t>(t - cb), scratch));
        mpz_t r;
        mpz_init(r);
        mpz_tdiv_r(r, n.get_mpz_t(), d.get_mpz_t());
        return TakeMpz(r, t);
    }

    static BigDecimal FromBinary(bool negative, uint64_t m, int x) {
        const int tz = std::countr_zero(m);
        if (x + tz >= 0) {
            // A whole number.
            if (x <= 0) {
                const auto v = static_cast<i128>(m >> (-x));
                return MakeSmall(negative ? -v : v, 0);
            }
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
        if (e <= kDivisionDigits) {
            if (e < static_cast<int>(kPow5.size())) {
                u128 v;
                if (MulU127(static_cast<u128>(m), kPow5[static_cast<std::size_t>(e)], v))
                    return MakeSmall(negative ? -static_cast<i128>(v) : static_cast<i128>(v), e);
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
        mpz_tdiv_q_2exp(z, z, static_cast<mp_bitcnt_t>(e));
        if (negative) mpz_neg(z, z);
        return TakeMpz(z, kDivisionDigits);
    }

    // Whole part as GMP integer.
    static void WholePart(const BigDecimal& v, mpz_ptr out) {
        if (!v.big_) {
            const i128 x = Small(v);
            const i128 w = v.count_ > 38 ? 0 : x / static_cast<i128>(kPow10[static_cast<std::size_t>(v.count_)]);
            const MpzView view(w);
            mpz_set(out, view.get());
            return;
        }
        if (v.count_ == 0) {
            mpz_set(out, &v.rep_.z);
            return;
        }
        mpz_class scratch;
        mpz_tdiv_q(out, &v.rep_.z, Pow10(static_cast<uint64_t>(v.count_), scratch));
    }

    template <typename T>
    static T Narrow(const BigDecimal& v, const char* typeName) {
        if (!v.big_) {
            const i128 x = Small(v);
            const i128 w = v.count_ > 38 ? 0 : x / static_cast<i128>(kPow10[static_cast<std::size_t>(v.count_)]);
            if (w >= static_cast<i128>(std::numeric_limits<T>::min()) && w <= static_cast<i128>(std::numeric_limits<T>::max()))
                return static_cast<T>(w);
        } else {
            mpz_class w;
            WholePart(v, w.get_mpz_t());
            if (FitsI128(w.get_mpz_t())) {
                const i128 x = ToI128(w.get_mpz_t());
                if (x >= static_cast<i128>(std::numeric_limits<T>::min()) && x <= static_cast<i128>(std::numeric_limits<T>::max()))
                    return static_cast<T>(x);
            }
        }
        throw engine::OverflowException(std::string("Value was either too large or too small for ") + typeName + ".");
    }
};

// ---------------------------------------------------------------------------------------------

void BigDecimal::Release() noexcept { PoolClear(&rep_.z); }

BigDecimal BigDecimal::DivideReusing(BigDecimal&& a, const BigDecimal& b) { return Impl::Divide(a, b, &a); }

BigDecimal BigDecimal::MultiplyReusing(BigDecimal&& a, const BigDecimal& b) {
    if (!a.big_ || &a == &b) return Multiply(a, b);
    const int32_t count = CheckedCount(static_cast<int64_t>(a.count_) + b.count_);
    mpz_t z;
    z[0] = a.rep_.z;
    a.big_ = false;
    a.rep_.w[0] = a.rep_.w[1] = 0;
    if (!b.big_ && Impl::FitsInt64(b)) mpz_mul_si(z, z, static_cast<long>(Impl::Small(b)));
    else mpz_mul(z, z, Impl::View(b).get());
    return Impl::TakeMpz(z, count);
}

BigDecimal::BigDecimal(const BigDecimal& other) : rep_(), count_(other.count_), big_(other.big_) {
    if (big_) {
        PoolInit(&rep_.z);
        mpz_set(&rep_.z, &other.rep_.z);
    } else {
        rep_.w[0] = other.rep_.w[0];
        rep_.w[1] = other.rep_.w[1];
    }
}

BigDecimal::BigDecimal(BigDecimal&& other) noexcept : rep_(), count_(other.count_), big_(other.big_) {
    std::memcpy(static_cast<void*>(&rep_), &other.rep_, sizeof(Rep));
    if (big_) {
        other.big_ = false;
        other.rep_.w[0] = 0;
        other.rep_.w[1] = 0;
        other.count_ = 0;
    }
}

BigDecimal& BigDecimal::operator=(const BigDecimal& other) {
    if (this == &other) return *this;
    if (other.big_) {
        if (big_) {
            mpz_set(&rep_.z, &other.rep_.z);
        } else {
            PoolInit(&rep_.z);
            mpz_set(&rep_.z, &other.rep_.z);
            big_ = true;
        }
    } else {
        if (big_) {
            PoolClear(&rep_.z);
            big_ = false;
        }
        rep_.w[0] = other.rep_.w[0];
        rep_.w[1] = other.rep_.w[1];
    }
    count_ = other.count_;
    return *this;
}

BigDecimal& BigDecimal::operator=(BigDecimal&& other) noexcept {
    if (this == &other) return *this;
    if (big_) PoolClear(&rep_.z);
    std::memcpy(static_cast<void*>(&rep_), &other.rep_, sizeof(Rep));
    big_ = other.big_;
    count_ = other.count_;
    if (other.big_) {
        other.big_ = false;
        other.rep_.w[0] = 0;
        other.rep_.w[1] = 0;
        other.count_ = 0;
    }
    return *this;
}

std::string BigDecimal::DecimalSeparator() { return LocaleSeparator(); }

BigDecimal::BigDecimal(const mpz_class& value) : BigDecimal(value, 0) {}

BigDecimal::BigDecimal(const mpz_class& value, int32_t decimalCount) : rep_(), count_(0), big_(false) {
    if (decimalCount < 0) throw engine::ArgumentOutOfRangeException("decimalCount");
    *this = Impl::CopyMpz(value.get_mpz_t(), decimalCount);
}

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
    if (e == 0 && f == 0) return;
    const bool negative = (bits >> 63) != 0;
    if (e == 0) *this = Impl::FromBinary(negative, f, -1074);
    else *this = Impl::FromBinary(negative, f | (uint64_t{1} << 52), e - 1075);
}

BigDecimal::BigDecimal(const Decimal& value) : rep_(), count_(0), big_(false) {
    constexpr uint32_t kAllowed = Decimal::SignMask | Decimal::ScaleMask;
    if ((value.flags & ~kAllowed) != 0 || value.Scale() > DecimalMaxScale)
        throw engine::ArgumentException("invalid Decimal");
    if (value.IsZero()) return;
    const u128 m = (static_cast<u128>(value.high) << 64) | (static_cast<u128>(value.middle) << 32) | value.low;
    *this = Impl::MakeSmall(value.IsNegative() ? -static_cast<i128>(m) : static_cast<i128>(m), value.Scale());
}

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
    u128 acc = 0;
    std::size_t digitCount = 0;
    int64_t decimals = -1;
    std::string longDigits;
    for (std::size_t p = i; p < end;) {
        const char c = s[p];
        if (c >= '0' && c <= '9') {
            if (digitCount < 38) {
                acc = acc * 10 + static_cast<unsigned>(c - '0');
            } else {
                longDigits.push_back(c);
            }
            ++digitCount;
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
    if (digitCount == 0) ThrowFormat(s);
    if (decimals > std::numeric_limits<int32_t>::max()) ThrowFormat(s);
    const auto count = static_cast<int32_t>(std::max<int64_t>(decimals, 0));
    if (digitCount <= 38) {
        const auto v = static_cast<i128>(acc);
        return Impl::MakeSmall(negative ? -v : v, count);
    }
    char buf[48];
    char* start = WriteDigits(acc, buf + sizeof(buf) - 1);
    buf[sizeof(buf) - 1] = '\0';
    std::string digitsText = std::string(start) + longDigits;
    mpz_t z;
    mpz_init_set_str(z, digitsText.c_str(), 10);
    if (negative) mpz_neg(z, z);
    return Impl::TakeMpz(z, count);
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
        if (parsed.count_ != 0 || text.find_first_not_of("+-0123456789") != std::string::npos)
            throw engine::ArgumentException("Invalid entry \"BigIntValue\"");
        integer = parsed.GetBigIntValue();
    } else if (value->is_number_integer()) {
        if (value->is_number_unsigned()) integer = mpz_class(std::to_string(value->get<uint64_t>()));
        else integer = mpz_class(std::to_string(value->get<int64_t>()));
    } else {
        throw engine::ArgumentException("Invalid entry \"BigIntValue\"");
    }
    return BigDecimal(integer, static_cast<int32_t>(c));
}

void BigDecimal::GetObjectData(nlohmann::json* info) const {
    if (info == nullptr) throw engine::ArgumentNullException("info");
    (*info)["BigIntValue"] = GetBigIntValue().get_str();
    (*info)["DecimalCount"] = count_;
}

mpz_class BigDecimal::GetWholePart() const {
    mpz_class w;
    Impl::WholePart(*this, w.get_mpz_t());
    return w;
}

mpz_class BigDecimal::GetBigIntValue() const {
    mpz_class z;
    mpz_set(z.get_mpz_t(), Impl::View(*this).get());
    return z;
}

BigDecimal BigDecimal::GetDecimals() const { return Subtract(*this, BigDecimal(GetWholePart())); }

BigDecimal BigDecimal::Add(const BigDecimal& a, const BigDecimal& b) { return Impl::AddScaled(a, 0, b, 0, false); }
BigDecimal BigDecimal::Subtract(const BigDecimal& a, const BigDecimal& b) { return Impl::AddScaled(a, 0, b, 0, true); }
BigDecimal BigDecimal::AddShifted(const BigDecimal& a, int64_t extraA, const BigDecimal& b, int64_t extraB,
                                  bool subtract) {
    return Impl::AddScaled(a, extraA, b, extraB, subtract);
}

BigDecimal BigDecimal::Multiply(const BigDecimal& a, const BigDecimal& b) {
    const int32_t count = CheckedCount(static_cast<int64_t>(a.count_) + b.count_);
    if (!a.big_ && !b.big_) {
        i128 r;
        if (MulI127(Impl::Small(a), Impl::Small(b), r)) return Impl::MakeSmall(r, count);
    }
    mpz_t r;
    PoolInit(r);
    if (a.big_ && !b.big_ && Impl::FitsInt64(b)) mpz_mul_si(r, &a.rep_.z, static_cast<long>(Impl::Small(b)));
    else if (b.big_ && !a.big_ && Impl::FitsInt64(a)) mpz_mul_si(r, &b.rep_.z, static_cast<long>(Impl::Small(a)));
    else mpz_mul(r, Impl::View(a).get(), Impl::View(b).get());
    return Impl::TakeMpz(r, count);
}

BigDecimal BigDecimal::Divide(const BigDecimal& a, const BigDecimal& b) { return Impl::Divide(a, b); }
BigDecimal BigDecimal::Remainder(const BigDecimal& a, const BigDecimal& b) { return Impl::Remainder(a, b); }

BigDecimal BigDecimal::Negate(const BigDecimal& value) {
    if (!value.big_) return Impl::MakeSmall(-Impl::Small(value), value.count_);
    mpz_t z;
    mpz_init(z);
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
        if (!unitMagnitude || base.count_ != 0)
            throw engine::OverflowException("Value was either too large or too small for a BigDecimal.");
        if (base.Sign() == 0) return Zero;
        if (base.Sign() > 0 || mpz_even_p(e.get_mpz_t())) return One;
        return MinusOne;
    }
    const uint64_t n = mpz_get_ui(e.get_mpz_t());
    const int32_t count = CheckedCount(static_cast<int64_t>(base.count_) * static_cast<int64_t>(n));
    if (!unitMagnitude && (mpz_sizeinbase(view.get(), 2) - 1) * n > (uint64_t{1} << 32))
        throw engine::OverflowException("Value was either too large or too small for a BigDecimal.");
    mpz_t z;
    mpz_init(z);
    mpz_pow_ui(z, view.get(), static_cast<unsigned long>(n));
    return Impl::TakeMpz(z, count);
}

int BigDecimal::Compare(const BigDecimal& r1, const BigDecimal& r2) {
    const int s1 = r1.Sign(), s2 = r2.Sign();
    if (s1 != s2) return s1 < s2 ? -1 : 1;
    if (s1 == 0) return 0;
    return Impl::CompareMagnitudeScaled(r1, r2);
}

int BigDecimal::CompareTo(const std::any* obj) const {
    if (obj == nullptr || !obj->has_value()) return 1;
    if (const auto* other = std::any_cast<BigDecimal>(obj)) return Compare(*this, *other);
    throw engine::ArgumentException("Argument must be of type BigDecimal");
}

bool BigDecimal::Equals(const BigDecimal& other) const noexcept {
    if (count_ != other.count_ || big_ != other.big_) return false;
    if (!big_) return rep_.w[0] == other.rep_.w[0] && rep_.w[1] == other.rep_.w[1];
    return mpz_cmp(&rep_.z, &other.rep_.z) == 0;
}

bool BigDecimal::Equals(const std::any* obj) const {
    const auto* other = obj == nullptr ? nullptr : std::any_cast<BigDecimal>(obj);
    return other != nullptr && Equals(*other);
}

std::size_t BigDecimal::GetHashCode() const noexcept {
    uint64_t h;
    if (!big_) {
        h = rep_.w[0] ^ (rep_.w[1] * 0x9E3779B97F4A7C15ull);
    } else {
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
    if (!big_ && count_ <= DoubleMaxScale) {
        return static_cast<double>(Impl::Small(*this)) / lim.pow10d[static_cast<std::size_t>(count_)];
    }
    const MpzView view = Impl::View(*this);
    if (count_ <= DoubleMaxScale && SafeCastToDouble(mpz_class(view.get())))
        return MpzToDouble(view.get()) / lim.pow10d[static_cast<std::size_t>(count_)];
    // q = integer * 10^308 / 10^count, then shed digits until it fits and divide back.
    mpz_class q, scratch;
    if (count_ <= DoubleMaxScale) mpz_mul(q.get_mpz_t(), view.get(), Pow10(static_cast<uint64_t>(DoubleMaxScale - count_), scratch));
    else mpz_tdiv_q(q.get_mpz_t(), view.get(), Pow10(static_cast<uint64_t>(count_ - DoubleMaxScale), scratch));
    if (sgn(q) == 0) return sign < 0 ? -0.0 : 0.0;
    const auto digitsQ = static_cast<int64_t>(mpz_sizeinbase(q.get_mpz_t(), 10));
    int64_t shed = std::max<int64_t>(0, digitsQ - 310);
    if (shed > 0) mpz_tdiv_q(q.get_mpz_t(), q.get_mpz_t(), Pow10(static_cast<uint64_t>(shed), scratch));
    while (shed < DoubleMaxScale && mpz_cmpabs(q.get_mpz_t(), lim.doubleMax.get_mpz_t()) > 0) {
        mpz_tdiv_q_ui(q.get_mpz_t(), q.get_mpz_t(), 10);
        ++shed;
    }
    if (shed >= DoubleMaxScale) return sign < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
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
        u128 m = Magnitude(x);
        if (m <= kMax) {
            // The decimal quotient integer / 10^count: exact, with the least scale.
            int scale = count_;
            while (scale > 0 && StripTen(m)) --scale;
            if (m == 0) return Decimal();
            return toDecimal(m, x < 0, scale);
        }
    }
    const MpzView view = Impl::View(*this);
    mpz_class q, scratch;
    if (count_ <= DecimalMaxScale) mpz_mul(q.get_mpz_t(), view.get(), Pow10(static_cast<uint64_t>(DecimalMaxScale - count_), scratch));
    else mpz_tdiv_q(q.get_mpz_t(), view.get(), Pow10(static_cast<uint64_t>(count_ - DecimalMaxScale), scratch));
    if (sgn(q) == 0) return Decimal();
    const bool negative = sgn(q) < 0;
    const mpz_class& maxValue = Limits::Get().decimalMax;
    for (int s = DecimalMaxScale; s >= 0; --s) {
        if (mpz_cmpabs(q.get_mpz_t(), maxValue.get_mpz_t()) <= 0)
            return toDecimal(Magnitude(ToI128(q.get_mpz_t())), negative, s);
        mpz_tdiv_q_ui(q.get_mpz_t(), q.get_mpz_t(), 10);
    }
    throw engine::OverflowException("Value was either too large or too small for a Decimal.");
}

std::string BigDecimal::ToString() const {
    char buf[48];
    std::string owned;
    const char* digits;
    std::size_t len;
    bool negative;
    if (!big_) {
        const i128 x = Impl::Small(*this);
        negative = x < 0;
        char* start = WriteDigits(Magnitude(x), buf + sizeof(buf));
        digits = start;
        len = static_cast<std::size_t>(buf + sizeof(buf) - start);
    } else {
        negative = mpz_sgn(&rep_.z) < 0;
        owned.resize(mpz_sizeinbase(&rep_.z, 10) + 2);
        mpz_get_str(owned.data(), 10, &rep_.z);
        owned.resize(std::strlen(owned.c_str()));
        if (negative) owned.erase(0, 1);
        digits = owned.data();
        len = owned.size();
    }
    std::string out;
    const auto c = static_cast<std::size_t>(count_);
    if (c == 0) {
        out.reserve(len + 1);
        if (negative) out.push_back('-');
        out.append(digits, len);
        return out;
    }
    const char* sep = LocaleSeparator();
    const std::size_t sepLen = std::strlen(sep);
    const std::size_t padded = std::max(len, c + 1);
    out.reserve(padded + sepLen + 1);
    if (negative) out.push_back('-');
    const std::size_t zeros = padded - len;
    const std::size_t whole = padded - c;  // characters before the separator
    // Padded digit string is zeros followed by digits; split it at `whole`.
    for (std::size_t i = 0; i < whole; ++i) out.push_back(i < zeros ? '0' : digits[i - zeros]);
    out.append(sep, sepLen);
    for (std::size_t i = whole; i < padded; ++i) out.push_back(i < zeros ? '0' : digits[i - zeros]);
    return out;
}

float BigDecimal::ToFloat() const {
    // At most 32 characters are parsed, but digits before the separator are never dropped:
    // that would change the magnitude, not just the precision.
    std::string text = ToString();
    if (text.size() > 32) {
        const std::size_t whole = static_cast<std::size_t>(std::max<int64_t>(0, static_cast<int64_t>(text.size()) - count_));
        text.resize(std::max<std::size_t>(32, whole));
    }
    return std::strtof(text.c_str(), nullptr);
}

BigDecimal BigDecimal::IncreaseDecimals(int32_t decimalCount) const {
    if (count_ >= decimalCount) return *this;
    BigDecimal r = ScaleInteger(decimalCount - count_);
    r.count_ = decimalCount;
    return r;
}

BigDecimal BigDecimal::MultiplyByTen() const {
    if (count_ > 0) {
        BigDecimal r = *this;
        --r.count_;
        return r;
    }
    return ScaleInteger(1);
}

BigDecimal BigDecimal::TrimDecimals() const {
    if (!big_) {
        const i128 x = Impl::Small(*this);
        u128 m = Magnitude(x);
        int32_t c = count_;
        while (c > 0 && StripTen(m)) --c;
        return Impl::MakeSmall(x < 0 ? -static_cast<i128>(m) : static_cast<i128>(m), c);
    }
    mpz_t z;
    mpz_init(z);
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

// --- helpers for BigNumber ------------------------------------------------------------------

namespace {

int64_t FloorLog10(mpz_srcptr z) {
    // |z| lies in [2^(bits-1), 2^bits), so its floor(log10) is t or t - 1.
    const int n = std::abs(z->_mp_size);
    const int64_t bits = static_cast<int64_t>(n) * 64 - std::countl_zero(static_cast<uint64_t>(z->_mp_d[n - 1]));
    constexpr double kLog2 = 0.30102999566398119521;
    const double lo = static_cast<double>(bits - 1) * kLog2, hi = static_cast<double>(bits) * kLog2;
    // Usually both ends of the range share their integer part and no comparison is needed.
    const auto flo = static_cast<int64_t>(lo + 1e-7), fhi = static_cast<int64_t>(hi - 1e-7);
    if (flo == fhi && static_cast<int64_t>(lo - 1e-7) == flo && static_cast<int64_t>(hi + 1e-7) == fhi) return flo;
    auto t = static_cast<int64_t>(hi);
    mpz_class scratch;
    while (mpz_cmpabs(z, Pow10(static_cast<uint64_t>(t), scratch)) < 0) --t;
    while (mpz_cmpabs(z, Pow10(static_cast<uint64_t>(t + 1), scratch)) >= 0) ++t;
    return t;
}

}  // namespace

bool BigDecimal::InNormalRange() const {
    if (!big_) {
        const int64_t e = FloorLog10(Magnitude(Impl::Small(*this))) - static_cast<int64_t>(count_);
        return e >= 0 && e < 3;
    }
    // 1 <= |v| < 1000 means 10^c <= |n| < 10^(c+3); bit lengths settle most cases.
    const auto c = static_cast<uint64_t>(count_);
    const Pow10Cache& cache = Pow10Cache::Get();
    if (c + 3 < Pow10Cache::kCached) {
        const int n = std::abs(rep_.z._mp_size);
        const int64_t bits = static_cast<int64_t>(n) * 64 - std::countl_zero(static_cast<uint64_t>(rep_.z._mp_d[n - 1]));
        if (bits > cache.Bits(c) && bits < cache.Bits(c + 3)) return true;
        if (bits < cache.Bits(c) || bits > cache.Bits(c + 3)) return false;
    }
    mpz_class scratch;
    return mpz_cmpabs(&rep_.z, Pow10(c, scratch)) >= 0 && mpz_cmpabs(&rep_.z, Pow10(c + 3, scratch)) < 0;
}

int64_t BigDecimal::Exponent10() const {
    if (!big_) return FloorLog10(Magnitude(Impl::Small(*this))) - static_cast<int64_t>(count_);
    return FloorLog10(&rep_.z) - count_;
}

BigDecimal BigDecimal::ShiftDecimals(int64_t k) const {
    BigDecimal r = *this;
    r.count_ = CheckedCount(count_ + k);
    return r;
}

BigDecimal BigDecimal::ScaleInteger(int64_t k) const {
    if (!big_) {
        i128 x = Impl::Small(*this);
        if (Impl::ScaleSmall(x, static_cast<uint64_t>(k))) return Impl::MakeSmall(x, count_);
    }
    mpz_t z;
    mpz_init(z);
    Impl::SetScaled(z, *this, static_cast<uint64_t>(k));
    return Impl::TakeMpz(z, count_);
}

BigDecimal BigDecimal::DividePow10(int64_t k) const {
    if (Sign() == 0) return BigDecimal();
    const int64_t total = count_ + k;  // value = integer / 10^total
    if (!big_) {
        const i128 x = Impl::Small(*this);
        u128 m = Magnitude(x);
        int64_t c = total;
        while (c > 0 && StripTen(m)) --c;
        if (c > kDivisionDigits) {
            const int64_t cut = c - kDivisionDigits;
            m = cut > 38 ? 0 : ((m >> 64) == 0 && cut <= 19 ? static_cast<u128>(static_cast<uint64_t>(m) / static_cast<uint64_t>(kPow10[static_cast<std::size_t>(cut)])) : m / kPow10[static_cast<std::size_t>(cut)]);
            c = kDivisionDigits;
        }
        return Impl::MakeSmall(x < 0 ? -static_cast<i128>(m) : static_cast<i128>(m), static_cast<int32_t>(c));
    }
    mpz_t z;
    mpz_init_set(z, &rep_.z);
    int64_t c = total - Impl::StripZeros(z, total);
    if (c > kDivisionDigits) {
        mpz_class scratch;
        mpz_tdiv_q(z, z, Pow10(static_cast<uint64_t>(c - kDivisionDigits), scratch));
        c = kDivisionDigits;
    }
    return Impl::TakeMpz(z, static_cast<int32_t>(c));
}

}  // namespace Modules::Patterns
