// Differential tests: the optimised arithmetic against a literal, step-by-step model of the
// documented algorithms (loops of MultiplyByTen, digit-by-digit division, normalisation by
// repeated division by 1000, powers by repeated multiplication). Results must agree in value
// AND representation (integer, decimal count, group count).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "game/numbers/BigNumber.h"

using Modules::Patterns::BigDecimal;
using Modules::Patterns::BigNumber;

namespace {

mpz_class Pow10(long k) {
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, static_cast<unsigned long>(k));
    return r;
}

struct Ref {
    mpz_class n;
    long c = 0;
};

Ref Increase(Ref a, long k) { return a.c < k ? Ref{a.n * Pow10(k - a.c), k} : a; }
Ref Add(const Ref& a, const Ref& b) {
    const long m = std::max(a.c, b.c);
    return {Increase(a, m).n + Increase(b, m).n, m};
}
Ref Sub(const Ref& a, const Ref& b) {
    const long m = std::max(a.c, b.c);
    return {Increase(a, m).n - Increase(b, m).n, m};
}
Ref Mul(const Ref& a, const Ref& b) { return {a.n * b.n, a.c + b.c}; }
Ref Trim(Ref a) {
    while (a.c > 0 && a.n % 10 == 0) {
        a.n /= 10;
        --a.c;
    }
    return a;
}
Ref MulTen(Ref a) {
    if (a.c > 0)
        --a.c;
    else
        a.n *= 10;
    return a;
}
Ref Div(Ref a, Ref b) {
    if (b.n == 0) throw engine::DivideByZeroException("ref");
    a = Trim(a);
    b = Trim(b);
    while (a.c > 0 || b.c > 0) {
        a = MulTen(a);
        b = MulTen(b);
    }
    mpz_class n = a.n;
    long k = 0;
    while (n % b.n != 0) {
        n *= 10;
        ++k;
        if (k == 100) break;
    }
    return {n / b.n, k};
}
Ref Mod(Ref a, Ref b) {
    if (b.n == 0) throw engine::DivideByZeroException("ref");
    a = Trim(a);
    b = Trim(b);
    long t = 0;
    while (a.c > 0 || b.c > 0) {
        a = MulTen(a);
        b = MulTen(b);
        ++t;
    }
    return {a.n % b.n, t};
}
int Cmp(const Ref& a, const Ref& b) { return sgn(Sub(a, b).n); }
Ref Pow(Ref base, long e) {
    if (e == 0) return {1, 0};
    if (e < 0) {
        base = Div({1, 0}, base);
        e = -e;
    }
    Ref r = base;
    while (e > 1) {
        r = Mul(r, base);
        --e;
    }
    return r;
}
Ref FromDouble(double v) {
    const auto bits = std::bit_cast<uint64_t>(v);
    const long e = static_cast<long>((bits >> 52) & 0x7FF);
    const uint64_t f = bits & ((uint64_t{1} << 52) - 1);
    if (e == 0 && f == 0) return {0, 0};
    mpz_class m = e == 0 ? mpz_class(static_cast<unsigned long>(f))
                         : mpz_class(static_cast<unsigned long>(f | (uint64_t{1} << 52)));
    const long x = e == 0 ? -1074 : e - 1075;
    mpz_class num = m, den = 1;
    if (x > 0) num <<= static_cast<mp_bitcnt_t>(x);
    if (x < 0) den <<= static_cast<mp_bitcnt_t>(-x);
    if ((bits >> 63) != 0) num = -num;
    return Div({num, 0}, {den, 0});
}
std::string ToString(const Ref& r) {
    std::string digits = mpz_class(abs(r.n)).get_str();
    if (r.c > 0) {
        if (static_cast<long>(digits.size()) < r.c + 1)
            digits.insert(0, static_cast<std::size_t>(r.c + 1) - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(r.c), ".");
    }
    return (r.n < 0 ? "-" : "") + digits;
}

struct RefNumber {
    Ref m;
    long d = 0;
};
const Ref kThousand{1000, 0};
void Normalise(RefNumber& v) {
    if (v.m.n == 0) return;
    if (v.m.n > 0) {
        while (Cmp(v.m, kThousand) >= 0) {
            v.m = Div(v.m, kThousand);
            ++v.d;
        }
        while (Cmp(v.m, {1, 0}) < 0) {
            v.m = Mul(v.m, kThousand);
            --v.d;
        }
    } else {
        while (Cmp(v.m, {-1000, 0}) <= 0) {
            v.m = Div(v.m, kThousand);
            ++v.d;
        }
        while (Cmp(v.m, {-1, 0}) > 0) {
            v.m = Mul(v.m, kThousand);
            --v.d;
        }
    }
    while (v.d < 0) {
        v.m = Div(v.m, kThousand);
        ++v.d;
    }
}
RefNumber AddN(const RefNumber& a, const RefNumber& b, bool subtract) {
    RefNumber r = a;
    auto op = [&](const Ref& x, const Ref& y) { return subtract ? Sub(x, y) : Add(x, y); };
    if (a.d == b.d)
        r.m = op(a.m, b.m);
    else if (a.d > b.d)
        r.m = op(a.m, Mul(b.m, Pow(kThousand, b.d - a.d)));
    else {
        r.m = op(Mul(a.m, Pow(kThousand, a.d - b.d)), b.m);
        r.d = b.d;
    }
    Normalise(r);
    return r;
}
Ref ToDecimal(const RefNumber& v) { return Mul(v.m, Pow(kThousand, v.d)); }

Ref Of(const BigDecimal& v) { return {v.GetBigIntValue(), v.GetDecimalCount()}; }
RefNumber Of(const BigNumber& v) { return {Of(v.number()), v.digits()}; }

::testing::AssertionResult Same(const BigDecimal& got, const Ref& want) {
    if (got.GetBigIntValue() == want.n && got.GetDecimalCount() == want.c) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.GetBigIntValue().get_str() << ", " << got.GetDecimalCount()
                                         << ") want (" << want.n.get_str() << ", " << want.c << ")";
}
::testing::AssertionResult Same(const BigNumber& got, const RefNumber& want) {
    auto r = Same(got.number(), want.m);
    if (!r) return r << " digits " << got.digits() << "/" << want.d;
    if (got.digits() != want.d) return ::testing::AssertionFailure() << "digits " << got.digits() << " want " << want.d;
    return ::testing::AssertionSuccess();
}

class Generator {
public:
    explicit Generator(unsigned seed) : rng_(seed) {}
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // Integers of 1 to 60 digits (inline and GMP forms), counts 0 to 40, some zeros and units.
    BigDecimal Decimal() {
        const int kind = Int(0, 9);
        if (kind == 0) return BigDecimal(mpz_class(0), Int(0, 4));
        if (kind == 1) return BigDecimal(mpz_class(Int(0, 1) ? 1 : -1), Int(0, 3));
        std::string s = Int(0, 1) ? "-" : "";
        const int len = kind < 6 ? Int(1, 18) : Int(19, 60);
        for (int i = 0; i < len; ++i) s.push_back(static_cast<char>('0' + Int(i == 0 ? 1 : 0, 9)));
        if (Int(0, 3) == 0) s.append(static_cast<std::size_t>(Int(1, 6)), '0');  // trailing zeros
        return BigDecimal(mpz_class(s), Int(0, kind < 8 ? 20 : 40));
    }
    BigNumber Number() {
        BigNumber v(Decimal(), Int(0, 3) == 0 ? Int(-3, 3) : Int(0, 30));
        if (Int(0, 5) == 0) v = v / BigNumber(Int(0, 1) ? 7.0 : 3.0, Int(0, 2));
        return v;
    }
    double Double() {
        const int kind = Int(0, 3);
        if (kind == 0) return std::ldexp(static_cast<double>(Int(-100000, 100000)), Int(-60, 60));
        if (kind == 1) return static_cast<double>(Int(-5000, 5000)) / 100.0;
        uint64_t bits = std::uniform_int_distribution<uint64_t>()(rng_);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return std::isfinite(d) ? d : 1.25;
    }

private:
    std::mt19937 rng_;
};

}  // namespace

namespace {

// Every decimal operation on a and b against the model; e is a power to raise a to.
void CheckDecimals(const BigDecimal& a, const BigDecimal& b, int e) {
    const Ref ra = Of(a), rb = Of(b);
    SCOPED_TRACE(a.ToString() + " , " + b.ToString());
    EXPECT_TRUE(Same(a + b, Add(ra, rb)));
    EXPECT_TRUE(Same(a - b, Sub(ra, rb)));
    EXPECT_TRUE(Same(a * b, Mul(ra, rb)));
    EXPECT_EQ(BigDecimal::Compare(a, b), Cmp(ra, rb));
    EXPECT_EQ(a.ToString(), ToString(ra));
    EXPECT_TRUE(Same(a.TrimDecimals(), Trim(ra)));
    if (b.Sign() != 0) {
        EXPECT_TRUE(Same(a / b, Div(ra, rb)));
        EXPECT_TRUE(Same(a % b, Mod(ra, rb)));
    }
    if (e >= 0 || a.Sign() != 0) {
        EXPECT_TRUE(Same(BigDecimal::Pow(a, e), Pow(ra, e)));
    }
}

}  // namespace

TEST(ReferenceModel, DecimalArithmeticMatchesTheStepwiseAlgorithms) {
    Generator g(1);
    for (int i = 0; i < 3000; ++i) {
        const BigDecimal a = g.Decimal(), b = g.Decimal();
        CheckDecimals(a, b, g.Int(-3, 4));
    }
}

TEST(ReferenceModel, DoublesConvertToTheirExactValue) {
    Generator g(2);
    for (int i = 0; i < 3000; ++i) {
        const double d = g.Double();
        SCOPED_TRACE(d);
        EXPECT_TRUE(Same(BigDecimal(d), FromDouble(d)));
    }
}

namespace {

// The 308-step conversion to double, literally.
double ToDoubleStepwise(const Ref& v) {
    const mpz_class max = ((mpz_class(1) << 53) - 1) << 971;
    auto safe = [&](const mpz_class& x) { return x <= max && x >= -max; };
    auto toDouble = [](const mpz_class& x) { return std::strtod(x.get_str().c_str(), nullptr); };
    const mpz_class p = Pow10(v.c);
    if (safe(v.n) && safe(p)) return toDouble(v.n) / toDouble(p);
    mpz_class q = v.n * Pow10(308) / p;
    if (q == 0) return v.n < 0 ? -0.0 : 0.0;
    double r = 0;
    bool taken = false;
    for (int i = 0; i < 308; ++i) {
        if (!taken) {
            if (safe(q)) {
                r = toDouble(q);
                taken = true;
            } else {
                q /= 10;
            }
        }
        r /= 10;
    }
    if (taken) return r;
    return v.n < 0 ? -HUGE_VAL : HUGE_VAL;
}

}  // namespace

TEST(ReferenceModel, DoubleConversionMatchesTheStepwiseAlgorithm) {
    Generator g(4);
    for (int i = 0; i < 600; ++i) {
        std::string digits = g.Int(0, 1) ? "-" : "";
        const int len = g.Int(1, 3) == 1 ? g.Int(1, 30) : g.Int(280, 640);
        for (int k = 0; k < len; ++k) digits.push_back(static_cast<char>('0' + g.Int(k == 0 ? 1 : 0, 9)));
        const Ref r{mpz_class(digits), g.Int(0, 3) == 0 ? g.Int(0, 40) : g.Int(250, 700)};
        const double want = ToDoubleStepwise(r);
        const double got = static_cast<double>(BigDecimal(r.n, static_cast<int32_t>(r.c)));
        EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want)) << digits << " / 10^" << r.c;
    }
}

namespace {

// Every number operation on a and b against the model; d is a double operand, e a power.
void CheckNumbers(const BigNumber& a, const BigNumber& b, double d, int e) {
    RefNumber ra = Of(a), rb = Of(b);
    SCOPED_TRACE(a.ToString(200) + " , " + b.ToString(200));
    // Construction normalised exactly like the model.
    RefNumber raw{Of(a.number()), a.digits()};
    Normalise(raw);
    EXPECT_TRUE(Same(a, raw));

    EXPECT_TRUE(Same(a + b, AddN(ra, rb, false)));
    EXPECT_TRUE(Same(a - b, AddN(ra, rb, true)));
    RefNumber product{Mul(ra.m, rb.m), ra.d + rb.d};
    Normalise(product);
    EXPECT_TRUE(Same(a * b, product));
    EXPECT_TRUE(Same(BigNumber(a) * b, product));  // a temporary lends its storage
    if (!b.IsZero()) {
        RefNumber quotient{Div(ra.m, rb.m), ra.d - rb.d};
        Normalise(quotient);
        EXPECT_TRUE(Same(a / b, quotient));
        EXPECT_TRUE(Same(BigNumber(a) / b, quotient));
        RefNumber remainder{Mod(ToDecimal(ra), ToDecimal(rb)), 0};
        Normalise(remainder);
        EXPECT_TRUE(Same(a % b, remainder));
    }
    RefNumber scaled{Mul(ra.m, FromDouble(d)), ra.d};
    Normalise(scaled);
    EXPECT_TRUE(Same(a * d, scaled));
    if (FromDouble(d).n != 0) {
        RefNumber divided{Div(ra.m, FromDouble(d)), ra.d};
        Normalise(divided);
        EXPECT_TRUE(Same(a / d, divided));
    } else {
        // Below 10^-100 a double's value is cut to zero, so dividing by it divides by zero.
        EXPECT_THROW(a / d, engine::DivideByZeroException);
    }
    if (e >= 0 || !a.IsZero()) {
        RefNumber power{Pow(ra.m, e), e == 0 ? 0 : ra.d * e};
        Normalise(power);
        EXPECT_TRUE(Same(BigNumber::Pow(a, e), power));
    }
    EXPECT_TRUE(Same(a.ToDecimal(), ToDecimal(ra)));
    EXPECT_EQ(a.CompareTo(b), Cmp(ToDecimal(ra), ToDecimal(rb)));
    // floor(log10(|value|)): the digits of the integer less one, less the decimals.
    const long integerDigits = static_cast<long>(mpz_class(abs(ra.m.n)).get_str().size());
    EXPECT_EQ(a.Exponent10(), a.IsZero() ? 0 : 3 * ra.d + integerDigits - 1 - ra.m.c);
    std::string text =
        ToString(ra.m).substr(0, 5) +
        (ra.d >= 0 && ra.d <= 56 ? std::string(BigNumber::NOTATIONS[static_cast<std::size_t>(ra.d)]) : "");
    if (ra.d >= 0 && ra.d <= 56) {
        EXPECT_EQ(a.ToString(), text);
    }
}

}  // namespace

TEST(ReferenceModel, NumberArithmeticMatchesTheStepwiseAlgorithms) {
    Generator g(3);
    for (int i = 0; i < 1500; ++i) {
        const BigNumber a = g.Number(), b = g.Number();
        const double d = g.Double();
        CheckNumbers(a, b, d, g.Int(-2, 3));
    }
}

namespace {

// Integers at the edges of the inline form (64 and 128 bits, 10^19 and 10^38, -2^127) and of
// the one-limb kernels, with trailing zeros.
std::vector<mpz_class> EdgeIntegers() {
    const mpz_class two63 = mpz_class(1) << 63, two64 = mpz_class(1) << 64, two127 = mpz_class(1) << 127;
    std::vector<mpz_class> magnitudes = {
        0,
        1,
        7,
        9,
        10,
        105,
        1000,
        // One-word sums: bit lengths where the product with a power of ten reaches 2^126.
        (mpz_class(1) << 62) - 1,
        mpz_class(1) << 62,
        (mpz_class(1) << 29) - 1,
        mpz_class(1) << 29,
        two63 - 1,
        two63,
        two63 + 1,
        two64 - 1,
        two64,
        two64 + 1,
        Pow10(19) - 1,
        Pow10(19),
        Pow10(38) - 1,
        Pow10(38),
        mpz_class(1) << 126,
        two127 - 1,
        two127,
        two127 + 1,
        (mpz_class(1) << 128) - 1,
        mpz_class(1) << 128,
        (two127 - 1) / 10,
        mpz_class(12) * Pow10(36),
        mpz_class(17) * Pow10(37),
        mpz_class(15) * Pow10(29) + 7,
    };
    std::vector<mpz_class> out;
    for (const mpz_class& m : magnitudes) {
        out.push_back(m);
        if (m != 0) out.push_back(-m);
    }
    return out;
}

// Decimal counts where scaling leaves 64 or 128 bits and where division cuts at 100.
constexpr int kEdgeCounts[] = {0, 1, 2, 18, 19, 20, 37, 38, 39, 40, 97, 99, 100, 101, 103};

}  // namespace

TEST(ReferenceModel, DecimalsAtTheInlineEdgesMatchTheStepwiseAlgorithms) {
    const std::vector<mpz_class> integers = EdgeIntegers();
    Generator g(5);
    auto pick = [&] {
        const mpz_class& n = integers[static_cast<std::size_t>(g.Int(0, static_cast<int>(integers.size()) - 1))];
        return BigDecimal(n, kEdgeCounts[g.Int(0, static_cast<int>(std::size(kEdgeCounts)) - 1)]);
    };
    for (int i = 0; i < 3000; ++i) {
        const BigDecimal a = pick(), b = pick();
        CheckDecimals(a, b, g.Int(-2, 3));
    }
    // Sums and differences that land exactly on -2^127, the one value the inline form cannot hold.
    const BigDecimal minusMax = BigDecimal(-((mpz_class(1) << 127) - 1));
    CheckDecimals(minusMax, BigDecimal(1), 1);
    CheckDecimals(minusMax, BigDecimal(-1), 1);
    // Held in the GMP form like any other value beyond the inline range: equal to the parsed
    // value, same hash, and its negation is +2^127.
    const BigDecimal minus127 = BigDecimal(-(mpz_class(1) << 127));
    for (const BigDecimal& v : {minusMax - BigDecimal(1), minusMax + BigDecimal(-1), BigDecimal(-1) + minusMax}) {
        EXPECT_EQ(v, minus127);
        EXPECT_EQ(v.GetHashCode(), minus127.GetHashCode());
        EXPECT_EQ(BigDecimal::Negate(v).GetBigIntValue(), mpz_class(1) << 127);
        EXPECT_EQ(v + BigDecimal(1), minusMax);
    }
}

TEST(ReferenceModel, NumbersAtTheInlineEdgesMatchTheStepwiseAlgorithms) {
    // Mantissas near 1 and 1000 and at the inline limits; group counts whose difference makes the
    // alignment cross 10^38 (13 groups are 39 decimals).
    const std::vector<BigDecimal> mantissas = {
        BigDecimal(mpz_class(999999), 3),
        BigDecimal(1000),
        BigDecimal(999),
        BigDecimal(1),
        BigDecimal(mpz_class(100000), 5),
        BigDecimal(mpz_class("9999999999999999999"), 16),
        BigDecimal(Pow10(38) - 1, 35),
        BigDecimal(Pow10(38) - 1, 38),
        BigDecimal(mpz_class(15), 1),
        BigDecimal(mpz_class(-725), 2),
        BigDecimal((mpz_class(1) << 127) - 1, 36),
        BigDecimal(mpz_class(1) << 127, 36),
        BigDecimal(mpz_class(1), 100),
        BigDecimal(-(mpz_class(1) << 64), 19),
        BigDecimal(mpz_class(107), 2),
        BigDecimal(mpz_class(105), 2),
    };
    constexpr int kGroups[] = {0, 1, 2, 5, 11, 12, 13, 14, 25, 30, 56};
    Generator g(6);
    auto pick = [&] {
        const BigDecimal& m = mantissas[static_cast<std::size_t>(g.Int(0, static_cast<int>(mantissas.size()) - 1))];
        return BigNumber(g.Int(0, 1) ? m : BigDecimal::Negate(m),
                         kGroups[g.Int(0, static_cast<int>(std::size(kGroups)) - 1)]);
    };
    for (int i = 0; i < 1500; ++i) {
        const BigNumber a = pick(), b = pick();
        const double d = g.Double();
        CheckNumbers(a, b, d, g.Int(-2, 3));
    }
    // The multiply-divide chain of long mantissas by rates: big times one limb, big over one
    // limb, with the storage of each temporary reused.
    BigNumber y = BigNumber::Parse("100");
    RefNumber ry = Of(y);
    const BigNumber k1 = BigNumber::Parse("1.07"), k2 = BigNumber::Parse("-1.05");
    for (int i = 0; i < 400; ++i) {
        y = (y * k1) / k2;
        RefNumber p{Mul(ry.m, Of(k1).m), ry.d + k1.digits()};
        Normalise(p);
        ry = RefNumber{Div(p.m, Of(k2).m), p.d - k2.digits()};
        Normalise(ry);
        ASSERT_TRUE(Same(y, ry)) << "step " << i;
    }
}

namespace {

long Exponent10Of(const RefNumber& v) {
    if (v.m.n == 0) return 0;
    return 3 * v.d + static_cast<long>(mpz_class(abs(v.m.n)).get_str().size()) - 1 - v.m.c;
}

// a + b and a - b in both orders, their orders of magnitude, and a second sum on each result
// (which carries the digit count of its integer into the next sum), against the model.
void CheckSums(const BigNumber& a, const BigNumber& b) {
    SCOPED_TRACE(a.number().ToString() + " g" + std::to_string(a.digits()) + " , " + b.number().ToString() + " g" +
                 std::to_string(b.digits()));
    const RefNumber ra = Of(a), rb = Of(b);
    for (const bool subtract : {false, true}) {
        const BigNumber ab = subtract ? a - b : a + b, ba = subtract ? b - a : b + a;
        const RefNumber wab = AddN(ra, rb, subtract), wba = AddN(rb, ra, subtract);
        ASSERT_TRUE(Same(ab, wab));
        ASSERT_TRUE(Same(ba, wba));
        EXPECT_EQ(ab.Exponent10(), Exponent10Of(wab));
        EXPECT_EQ(ba.Exponent10(), Exponent10Of(wba));
        EXPECT_TRUE(Same(ab + b, AddN(wab, rb, false)));
        EXPECT_TRUE(Same(ab - a, AddN(wab, ra, true)));
    }
}

}  // namespace

TEST(ReferenceModel, SumsOfNumbersFarApartInSizeMatchTheStepwiseAlgorithms) {
    // Larger mantissas by integer length (1, 2, 19, 20, 38 and 39 digits) at both ends of the
    // mantissa range; smaller ones whose aligned integer reaches exactly below or up to one unit
    // of the larger one's last digit; group gaps that put the sum at 10^38 and past it.
    const std::vector<const char*> larger = {
        "1",
        "999",
        "1.5",
        "999.9",
        "1.000000000000000000",
        "100.00000000000000007",
        "1.0000000000000000000000000000000000001",
        "99.999999999999999999999999999999999999",
        "170.141183460469231731687303715884105727",  // 2^127 - 1
    };
    const std::vector<const char*> smaller = {"1", "7", "999", "1.5", "0.001", "999.999", "12.345678901234567890123"};
    for (const char* lt : larger) {
        for (const char* st : smaller) {
            for (int gap = 1; gap <= 14; ++gap) {
                for (const int sign : {1, -1}) {
                    const BigDecimal lm = BigDecimal::Parse(lt), sm = BigDecimal::Parse(st);
                    const BigNumber big(lm, gap + 1);
                    const BigNumber small(sign > 0 ? sm : BigDecimal::Negate(sm), 1);
                    CheckSums(big, small);
                    CheckSums(BigNumber(BigDecimal::Negate(lm), gap),
                              BigNumber(sign > 0 ? sm : BigDecimal::Negate(sm), 0));
                }
            }
        }
    }
    // Parts written without normalising: a mantissa out of range whose integer's digit count is known, and
    // negative group counts.
    BigNumber wide = BigNumber::Parse("999.5M");
    wide.number(wide.number().MultiplyByTen());  // 9995, not normalised
    CheckSums(wide, BigNumber::Parse("7"));
    BigNumber below = BigNumber::Parse("1.5");
    below.digits(-1);
    BigNumber further = BigNumber::Parse("7");
    further.digits(-3);
    CheckSums(below, further);
    // A mantissa replaced by assignment (copy and move, inline and GMP forms) leaves no digit
    // count of the old integer behind.
    BigNumber held = BigNumber::Parse("1.5f") + BigNumber::Parse("7");
    const BigDecimal longer = BigDecimal::Parse("123.45678901234567890123456789012345678901");
    for (const BigDecimal& next : {BigDecimal::Parse("12.5"), longer, BigDecimal::Parse("999.75"), BigDecimal(7)}) {
        held.number(next);
        CheckSums(held, BigNumber::Parse("3"));
        held.number(BigDecimal(next));
        CheckSums(held, BigNumber::Parse("3"));
        held = held + BigNumber::Parse("1.25f");
        CheckSums(held, BigNumber::Parse("3"));
    }
    // Zero on either side, and a zero sum.
    CheckSums(BigNumber::Parse("1.5f"), BigNumber::Zero);
    CheckSums(BigNumber::Parse("1.5f"), BigNumber::Parse("-1.5f"));
}
