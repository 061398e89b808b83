// The 128-bit kernels against GMP, at the edges where they must hand over to the general path.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <string>
#include <vector>

#include "game/numbers/Int128.h"

using namespace Modules::Patterns::Int128;

namespace {

// Reads the pair as a two's complement number: hi * 2^64 + lo, less 2^128 when the top bit is set.
// Two words of ones give 2^128 - 1 - 2^128 = -1. The casts keep the full words only where unsigned
// long has 64 bits.
mpz_class ToMpz(uint64_t lo, uint64_t hi) {
    mpz_class r = (mpz_class(static_cast<unsigned long>(hi)) << 64) + static_cast<unsigned long>(lo);
    if (static_cast<int64_t>(hi) < 0) r -= mpz_class(1) << 128;
    return r;
}

// Inverse of ToMpz for values from -2^127 to 2^127 - 1. Negative values are first moved up by
// 2^128, so -1 becomes two words of ones; the mask then takes the low 64 bits and the shift the
// high ones.
void ToWords(const mpz_class& v, uint64_t& lo, uint64_t& hi) {
    const mpz_class u = v < 0 ? v + (mpz_class(1) << 128) : v;
    lo = mpz_class(u & mpz_class("18446744073709551615")).get_ui();
    hi = mpz_class(u >> 64).get_ui();
}

mpz_class Pow10(unsigned long k) {
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, k);
    return r;
}

const mpz_class kLimit = mpz_class(1) << 127;  // magnitudes must stay below

// Values around the word boundaries and powers of ten, in both signs, with zero listed once.
// (2^127 - 1) / 10 is the largest integer that can still be multiplied by ten, and the entry after
// it is the first that cannot.
std::vector<mpz_class> Edges() {
    std::vector<mpz_class> out;
    const std::vector<mpz_class> magnitudes = {0,
                                               1,
                                               3,
                                               10,
                                               (mpz_class(1) << 63) - 1,
                                               mpz_class(1) << 63,
                                               (mpz_class(1) << 64) - 1,
                                               mpz_class(1) << 64,
                                               Pow10(19),
                                               Pow10(38) - 1,
                                               Pow10(38),
                                               kLimit - 1,
                                               (kLimit - 1) / 10,
                                               (kLimit - 1) / 10 + 1,
                                               mpz_class(17) * Pow10(20)};
    for (const mpz_class& m : magnitudes) {
        out.push_back(m);
        if (m != 0) out.push_back(-m);
    }
    return out;
}

}  // namespace

TEST(Int128, BitLengthsOfPowersOfTenAreExactInTheirRange) {
    // The loop covers the whole range for which Pow10BitLength is claimed exact. In base 2
    // mpz_sizeinbase is itself exact, so it can serve as the reference.
    for (uint64_t k = 0; k < kPow10BitsExactBelow; ++k) {
        ASSERT_EQ(Pow10BitLength(k),
                  static_cast<int64_t>(mpz_sizeinbase(Pow10(static_cast<unsigned long>(k)).get_mpz_t(), 2)))
            << "10^" << k;
    }
}

TEST(Int128, ScalingByPowersOfTenStopsBelowTwoTo127) {
    for (const mpz_class& v : Edges()) {
        // Forty exceeds the 38 powers of ten that fit below 2^127, so each nonzero value reaches
        // its refusal. For 17 * 10^20, k = 17 gives 1.7 * 10^38 and fits, while k = 18 does not.
        for (uint64_t k = 1; k <= 40; ++k) {
            // The words are scaled in place, so they are rebuilt for each power.
            uint64_t lo, hi;
            ToWords(v, lo, hi);
            const mpz_class want = v * Pow10(static_cast<unsigned long>(k));
            const bool fits = abs(want) < kLimit;
            ASSERT_EQ(ScaleWordsPow10(lo, hi, k), fits) << v.get_str() << " * 10^" << k;
            // After a refusal the words are not examined; nothing is asserted about their content.
            if (fits) {
                ASSERT_EQ(ToMpz(lo, hi), want) << v.get_str() << " * 10^" << k;
            }
        }
    }
}

TEST(Int128, SumsReportOverflowOfTheSignedRange) {
    // The signed range is one larger on the negative side, and unlike the scaling test this one
    // accepts a result of exactly -2^127.
    const mpz_class low = -(mpz_class(1) << 127), high = (mpz_class(1) << 127) - 1;
    std::vector<mpz_class> values = Edges();
    values.push_back(low);  // -2^127 is a valid word pair, only not an inline value
    for (const mpz_class& x : values) {
        for (const mpz_class& y : values) {
            for (const bool subtract : {false, true}) {
                uint64_t xl, xh, yl, yh, lo, hi;
                ToWords(x, xl, xh);
                ToWords(y, yl, yh);
                // GMP's sum and difference expressions have different types, so both branches are
                // converted to mpz_class for the conditional to compile.
                const mpz_class want = subtract ? mpz_class(x - y) : mpz_class(x + y);
                const bool fits = want >= low && want <= high;
                ASSERT_EQ(AddWords(xl, xh, yl, yh, subtract, lo, hi), fits)
                    << x.get_str() << (subtract ? " - " : " + ") << y.get_str();
                if (fits) {
                    ASSERT_EQ(ToMpz(lo, hi), want);
                }
            }
        }
    }
}

TEST(Int128, OrdersOfMagnitudeAndTrailingZeros) {
    for (const mpz_class& v : Edges()) {
        // Zero has no logarithm, so it is left out.
        if (v == 0) continue;
        uint64_t lo, hi;
        ToWords(v, lo, hi);
        // The decimal length less one is the expected order: 10^38 - 1 gives 37 and 10^38 gives
        // 38. The sign is dropped first so that it is not counted as a digit.
        EXPECT_EQ(FloorLog10Words(lo, hi), static_cast<int>(mpz_class(abs(v)).get_str().size()) - 1) << v.get_str();
    }
    struct Case {
        mpz_class m;
        // The cap can stop trimming early: 1500 with a cap of 1 becomes 150, although another zero
        // could go.
        int64_t maxStrip;
        mpz_class trimmed;
        int64_t stripped;
    } cases[] = {
        {mpz_class(1500), 5, mpz_class(15), 2},
        {mpz_class(1500), 1, mpz_class(150), 1},
        {mpz_class(0), 7, mpz_class(0), 7},  // zero trims fully
        {mpz_class(7), 3, mpz_class(7), 0},
        {Pow10(38), 100, mpz_class(1), 38},
        {mpz_class(125) * Pow10(30), 40, mpz_class(125), 30},
        {mpz_class(1) << 100, 50, mpz_class(1) << 100, 0},  // many factors of 2, no 5
        {mpz_class(5) * Pow10(25), 25, mpz_class(5), 25},
    };
    for (const auto& c : cases) {
        uint64_t lo, hi;
        ToWords(c.m, lo, hi);
        u128 m = Join(lo, hi);
        // The call returns how many zeros it removed and leaves the shortened integer in m, which
        // the next check reads.
        EXPECT_EQ(TrimTens(m, c.maxStrip), c.stripped) << c.m.get_str();
        EXPECT_EQ(ToMpz(Low(m), High(m)), c.trimmed) << c.m.get_str();
    }
}

TEST(Int128, MultiplyAddWrapsAt128Bits) {
    // Carries out of the low word, into the top bit and out of 128 bits; every pair of the edge
    // words as factors, with the sum taken from the same edges.
    const uint64_t words[] = {0, 1, 7, 10, uint64_t{1} << 63, 0xCCCCCCCCCCCCCCCDull, ~uint64_t{0} - 1, ~uint64_t{0}};
    const mpz_class wrap = mpz_class(1) << 128;
    for (const uint64_t a : words) {
        for (const uint64_t b : words) {
            for (const uint64_t cl : {uint64_t{0}, uint64_t{1}, ~uint64_t{0}}) {
                for (const uint64_t ch : {uint64_t{0}, uint64_t{1} << 63, ~uint64_t{0}}) {
                    uint64_t lo, hi;
                    MultiplyAdd(a, b, cl, ch, lo, hi);
                    // The addend is read as signed and may be negative, and GMP's remainder takes
                    // the sign of the dividend, so 2^128 is added first. With zero factors and an
                    // addend of all ones, -1 + 2^128 gives 2^128 - 1.
                    const mpz_class want = (mpz_class(static_cast<unsigned long>(a)) * static_cast<unsigned long>(b) +
                                            ToMpz(cl, ch) + wrap) %
                                           wrap;
                    // ToMpz yields a signed value, so negative readings are lifted by 2^128 to
                    // match the unsigned expectation.
                    const mpz_class got = ToMpz(lo, hi) < 0 ? ToMpz(lo, hi) + wrap : ToMpz(lo, hi);
                    EXPECT_EQ(got, want) << a << " * " << b << " + (" << cl << ", " << ch << ")";
                }
            }
        }
    }
}
