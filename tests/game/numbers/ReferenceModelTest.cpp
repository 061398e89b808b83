// Differential tests: the optimised arithmetic against a literal, step-by-step model of the
// documented algorithms (loops of MultiplyByTen, digit-by-digit division, normalisation by
// repeated division by 1000, powers by repeated multiplication). Results must agree in value
// AND representation (integer, decimal count, group count).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <random>
#include <string>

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
    if (a.c > 0) --a.c;
    else a.n *= 10;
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
    mpz_class m = e == 0 ? mpz_class(static_cast<unsigned long>(f)) : mpz_class(static_cast<unsigned long>(f | (uint64_t{1} << 52)));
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
        if (static_cast<long>(digits.size()) < r.c + 1) digits.insert(0, static_cast<std::size_t>(r.c + 1) - digits.size(), '0');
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
        while (Cmp(v.m, kThousand) >= 0) { v.m = Div(v.m, kThousand); ++v.d; }
        while (Cmp(v.m, {1, 0}) < 0) { v.m = Mul(v.m, kThousand); --v.d; }
    } else {
        while (Cmp(v.m, {-1000, 0}) <= 0) { v.m = Div(v.m, kThousand); ++v.d; }
        while (Cmp(v.m, {-1, 0}) > 0) { v.m = Mul(v.m, kThousand); --v.d; }
    }
    while (v.d < 0) { v.m = Div(v.m, kThousand); ++v.d; }
}
RefNumber AddN(const RefNumber& a, const RefNumber& b, bool subtract) {
    RefNumber r = a;
    auto op = [&](const Ref& x, const Ref& y) { return subtract ? Sub(x, y) : Add(x, y); };
    if (a.d == b.d) r.m = op(a.m, b.m);
    else if (a.d > b.d) r.m = op(a.m, Mul(b.m, Pow(kThousand, b.d - a.d)));
    else {
        r.m = op(Mul(a.m, Pow(kThousand, a.d - b.d)), b.m);
        r.d = b.d;
    }
    Normalise(r);
    return r;
}
Ref ToDecimal(const RefNumber& v) { return Mul(v.m, Pow(kThousand, v.d)); }

Ref Of(const BigDecimal& v) { return {v.GetBigIntValue(), v.GetDecimalCount()}; }
RefNumber Of(const BigNumber& v) { return {Of(v.number), v.digits}; }

::testing::AssertionResult Same(const BigDecimal& got, const Ref& want) {
    if (got.GetBigIntValue() == want.n && got.GetDecimalCount() == want.c) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.GetBigIntValue().get_str() << ", " << got.GetDecimalCount()
                                         << ") want (" << want.n.get_str() << ", " << want.c << ")";
}
::testing::AssertionResult Same(const BigNumber& got, const RefNumber& want) {
    auto r = Same(got.number, want.m);
    if (!r) return r << " digits " << got.digits << "/" << want.d;
    if (got.digits != want.d) return ::testing::AssertionFailure() << "digits " << got.digits << " want " << want.d;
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

TEST(ReferenceModel, DecimalArithmeticMatchesTheStepwiseAlgorithms) {
    Generator g(1);
    for (int i = 0; i < 3000; ++i) {
        const BigDecimal a = g.Decimal(), b = g.Decimal();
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
        const int e = g.Int(-3, 4);
        if (e >= 0 || a.Sign() != 0) {
            EXPECT_TRUE(Same(BigDecimal::Pow(a, e), Pow(ra, e)));
        }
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

TEST(ReferenceModel, NumberArithmeticMatchesTheStepwiseAlgorithms) {
    Generator g(3);
    for (int i = 0; i < 1500; ++i) {
        const BigNumber a = g.Number(), b = g.Number();
        RefNumber ra = Of(a), rb = Of(b);
        SCOPED_TRACE(a.ToString(200) + " , " + b.ToString(200));
        // Construction normalised exactly like the model.
        RefNumber raw{Of(a.number), a.digits};
        Normalise(raw);
        EXPECT_TRUE(Same(a, raw));

        EXPECT_TRUE(Same(a + b, AddN(ra, rb, false)));
        EXPECT_TRUE(Same(a - b, AddN(ra, rb, true)));
        RefNumber product{Mul(ra.m, rb.m), ra.d + rb.d};
        Normalise(product);
        EXPECT_TRUE(Same(a * b, product));
        if (!b.IsZero()) {
            RefNumber quotient{Div(ra.m, rb.m), ra.d - rb.d};
            Normalise(quotient);
            EXPECT_TRUE(Same(a / b, quotient));
            RefNumber remainder{Mod(ToDecimal(ra), ToDecimal(rb)), 0};
            Normalise(remainder);
            EXPECT_TRUE(Same(a % b, remainder));
        }
        const double d = g.Double();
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
        const int e = g.Int(-2, 3);
        if (e >= 0 || !a.IsZero()) {
            RefNumber power{Pow(ra.m, e), e == 0 ? 0 : ra.d * e};
            Normalise(power);
            EXPECT_TRUE(Same(BigNumber::Pow(a, e), power));
        }
        EXPECT_TRUE(Same(a.ToDecimal(), ToDecimal(ra)));
        EXPECT_EQ(a.CompareTo(b), Cmp(ToDecimal(ra), ToDecimal(rb)));
        std::string text = ToString(ra.m).substr(0, 5) + (ra.d >= 0 && ra.d <= 56 ? std::string(BigNumber::NOTATIONS[static_cast<std::size_t>(ra.d)]) : "");
        if (ra.d >= 0 && ra.d <= 56) {
            EXPECT_EQ(a.ToString(), text);
        }
    }
}
