/*
 * Exercises a decimal number type that holds a whole number and a count of decimals, so its value
 * is the whole number divided by ten to that count. Most checks build operands with D, run an
 * operation and compare the stored pair through Rep, which pins down the number of decimals as
 * well as the value. The tests go from arithmetic, comparison and text to the size limit,
 * conversions, JSON records and copying. They share no objects, but the locale test changes state
 * of the whole process and has to put it back before later tests compare text.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"
#include "game/numbers/BigDecimal.h"

using Modules::Patterns::BigDecimal;
using Modules::Patterns::Decimal;

namespace {

// Digits go in without a separator: D("150", 2) is 1.50, while D("15", 1) is 1.5. A string allows
// integers longer than any built-in type can hold.
BigDecimal D(const char* integer, int32_t count) { return BigDecimal(mpz_class(integer), count); }

// Integer and decimal count, as text: "(-1250, 2)".
std::string Rep(const BigDecimal& v) {
    // Reads the stored pair instead of calling ToString, so the result does not depend on the
    // locale and 2.0, "(20, 1)", stays distinct from 2, "(2, 0)".
    return "(" + v.GetBigIntValue().get_str() + ", " + std::to_string(v.GetDecimalCount()) + ")";
}

// E has to be named by the caller, F is deduced. An exception of another type is not caught here
// and fails the test; if nothing is thrown, the placeholder text makes the comparison fail.
template <typename E, typename F>
std::string MessageOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "<no exception>";
}

}  // namespace

TEST(BigDecimal, DivisionIsExactUpTo100DecimalsAndCutBeyond) {
    mpz_class fives;
    // 5^100 serves two rows below. 1 / 2^101 would need 101 decimals, 5^101 / 10^101; cutting the
    // last one leaves 5^101 / 10 = 5^100 / 2, rounded down by the integer division.
    mpz_ui_pow_ui(fives.get_mpz_t(), 5, 100);
    // Two kinds of quotient are mixed here: one that ends within 100 decimals comes back with its
    // trailing zeros removed (1.50 / 0.5 is 3 with no decimals), one that does not keeps exactly
    // 100.
    struct Case {
        BigDecimal a, b;
        std::string rep;
    } cases[] = {
        {BigDecimal(1), BigDecimal(3), "(" + std::string(100, '3') + ", 100)"},
        {BigDecimal(2), BigDecimal(3), "(" + std::string(100, '6') + ", 100)"},  // cut, not rounded
        {BigDecimal(-2), BigDecimal(3), "(-" + std::string(100, '6') + ", 100)"},
        {BigDecimal(10), BigDecimal(4), "(25, 1)"},
        {BigDecimal(1), BigDecimal(8), "(125, 3)"},
        {BigDecimal(6), BigDecimal(3), "(2, 0)"},
        {BigDecimal(100), BigDecimal(1), "(100, 0)"},
        {D("150", 2), D("5", 1), "(3, 0)"},
        {BigDecimal(0), D("7", 3), "(0, 0)"},
        // 1 / 2^100 has exactly 100 decimals: 5^100 / 10^100.
        {BigDecimal(1), BigDecimal(mpz_class(1) << 100), "(" + fives.get_str() + ", 100)"},
        {BigDecimal(1), BigDecimal(mpz_class(1) << 101), "(" + mpz_class(fives / 2).get_str() + ", 100)"},
    };
    for (const auto& c : cases) EXPECT_EQ(Rep(c.a / c.b), c.rep) << c.a.ToString() << " / " << c.b.ToString();
    EXPECT_EQ((BigDecimal(1) / BigDecimal(3)).ToString(), "0." + std::string(100, '3'));
    EXPECT_THROW(BigDecimal(1) / BigDecimal::Zero, engine::DivideByZeroException);
    // Zero written with three decimals is still a zero divisor, and remainder refuses it as
    // division does.
    EXPECT_THROW(BigDecimal(1) % D("0", 3), engine::DivideByZeroException);
}

TEST(BigDecimal, ExactLongQuotientDropsEveryTrailingZeroItCan) {
    // A long integer X * 10^zeros with `count` decimals over 1: the quotient is the value with
    // the fewest decimals, whatever the number of zeros to drop (few, many, more than 100).
    const mpz_class x = (mpz_class(1) << 200) + 1;  // ends in 7
    // Because x ends in 7, the trailing zeros of the dividend are exactly those put in by the
    // scale factor, so the expected result can be worked out without dividing.
    for (const int sign : {1, -1}) {
        for (const int zeros : {0, 1, 3, 4, 5, 6, 40, 130}) {
            for (const int count : {0, 2, 5, 50}) {
                mpz_class scale, integer;
                mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(zeros));
                integer = sign * x * scale;
                const BigDecimal a(integer, count);
                mpz_class expected = sign * x;
                // Every zero dropped uses up one decimal. With count 5 and zeros 3, x is left with
                // 2 decimals. With count 2 and zeros 5 the difference is -3: the count stops at 0
                // and three zeros stay in the integer, giving x * 1000.
                int decimals = count - zeros;
                if (decimals < 0) {
                    mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(-decimals));
                    expected *= scale;
                    decimals = 0;
                }
                EXPECT_EQ(Rep(a / BigDecimal(1)), "(" + expected.get_str() + ", " + std::to_string(decimals) + ")")
                    << sign << " " << zeros << " " << count;
            }
        }
    }
}

TEST(BigDecimal, SumsAndProductsKeepTrailingZeros) {
    // Unlike a quotient, a sum is not trimmed: 1.5 + 0.5 stays 2.0.
    EXPECT_EQ(Rep(D("15", 1) + D("5", 1)), "(20, 1)");
    EXPECT_EQ((D("15", 1) + D("5", 1)).ToString(), "2.0");
    // Addition aligns to the larger count, so 1.5 becomes 150 hundredths before 25 is added.
    EXPECT_EQ(Rep(D("15", 1) + D("25", 2)), "(175, 2)");
    EXPECT_EQ(Rep(D("15", 1) - D("15", 1)), "(0, 1)");
    // A product adds the counts and multiplies the integers: 15 * 20 = 300 with 1 + 1 = 2
    // decimals.
    EXPECT_EQ(Rep(D("15", 1) * D("20", 1)), "(300, 2)");
    // Inline and GMP forms meet: 2^127 - 1 + 1 leaves the inline range.
    const BigDecimal max127((mpz_class(1) << 127) - 1);
    EXPECT_EQ((max127 + 1).GetBigIntValue(), mpz_class(1) << 127);
    // Going past the inline range and back must give a value equal to one that never left it,
    // otherwise equality would depend on how a number was reached.
    EXPECT_EQ(((max127 + 1) - 1), max127);
    EXPECT_EQ(Rep(-(max127 + 1)), "(-" + mpz_class(mpz_class(1) << 127).get_str() + ", 0)");
}

TEST(BigDecimal, EqualityIsRepresentationOrderIsValue) {
    // Compare returning 0 does not imply ==. Code that needs numeric equality has to use Compare,
    // since 1.5 and 1.50 differ in both integer and count.
    EXPECT_FALSE(D("15", 1) == D("150", 2));
    EXPECT_TRUE(D("15", 1) != D("150", 2));
    EXPECT_EQ(BigDecimal::Compare(D("15", 1), D("150", 2)), 0);
    EXPECT_TRUE(D("15", 1) <= D("150", 2) && D("15", 1) >= D("150", 2));
    EXPECT_LT(D("-5", 0), D("1", 40));
    // The operands here have very different decimal counts and lie close together, so comparing
    // the raw integers, or looking at the leading digits alone, would give the wrong order.
    EXPECT_GT(D("1", 0), D("999999999999999999999999999999999999999999", 42));
    EXPECT_LT(D("-1", 0), D("-999999999999999999999999999999999999999999", 42));
    EXPECT_EQ(BigDecimal::Compare(D("0", 5), BigDecimal::Zero), 0);

    const std::any empty, two = D("2", 0), aDouble = 1.5, same = D("15", 1);
    // A null pointer and an empty std::any both sort before a number, hence the result 1.
    EXPECT_EQ(D("15", 1).CompareTo(nullptr), 1);
    EXPECT_EQ(D("15", 1).CompareTo(&empty), 1);
    EXPECT_EQ(D("15", 1).CompareTo(&two), -1);
    EXPECT_EQ(D("15", 1).CompareTo(5), -1);  // the number 5, not an untyped object
    // A foreign type is an error for CompareTo, which has no order to report, but just "not equal"
    // for Equals below.
    EXPECT_EQ(MessageOf<engine::ArgumentException>([&] { (void)D("15", 1).CompareTo(&aDouble); }),
              "Argument must be of type BigDecimal");
    EXPECT_FALSE(D("15", 1).Equals(nullptr));
    EXPECT_FALSE(D("15", 1).Equals(&aDouble));
    EXPECT_TRUE(D("15", 1).Equals(&same));

    std::unordered_set<BigDecimal> set{D("15", 1), D("150", 2), D("15", 1), BigDecimal(mpz_class(1) << 200)};
    // Four values go in and three remain: the second 1.5 is a duplicate, 1.50 is not. Equal values
    // must therefore hash alike.
    EXPECT_EQ(set.size(), 3u);
    // The key is built afresh, so the hash of a large integer must come from its value and not
    // from where its digits are stored.
    EXPECT_EQ(set.count(BigDecimal(mpz_class(1) << 200)), 1u);
}

TEST(BigDecimal, TextForm) {
    // Zeros are filled in when there are fewer digits than decimals: 5 with 3 decimals needs two
    // zeros after the separator and one before it.
    EXPECT_EQ(D("-5", 3).ToString(), "-0.005");
    EXPECT_EQ(D("0", 2).ToString(), "0.00");
    EXPECT_EQ(D("150", 2).ToString(), "1.50");
    EXPECT_EQ(D("7", 0).ToString(), "7");
    EXPECT_EQ(D("-123456789012345678901234567890123456789012345", 44).ToString(),
              "-1.23456789012345678901234567890123456789012345");

    // Digits after the separator set the count, trailing zeros included, so 12.50 reads back with
    // 2 decimals and not 1.
    EXPECT_EQ(Rep(BigDecimal::Parse("-12.50")), "(-1250, 2)");
    EXPECT_EQ(Rep(BigDecimal::Parse("  +7 ")), "(7, 0)");
    EXPECT_EQ(Rep(BigDecimal::Parse(".5")), "(5, 1)");
    EXPECT_EQ(Rep(BigDecimal::Parse("5.")), "(5, 0)");
    EXPECT_EQ(Rep(BigDecimal::Parse("1.5 ")), "(15, 1)");     // trailing blanks are not decimals
    EXPECT_EQ(Rep(BigDecimal::Parse("-1,25")), "(-125, 2)");  // written under a comma locale
    const std::string longText = "-" + std::string(70, '9') + "." + std::string(30, '1');
    EXPECT_EQ(BigDecimal::Parse(longText).ToString(), longText);
    EXPECT_EQ(Rep(BigDecimal::Parse("000000000000000000000000000000000000000000012.5")), "(125, 1)");
    // Covers input with no digit at all, a second separator or sign, an inner blank, and exponent
    // or hexadecimal notation.
    for (const char* bad : {"", " ", "-", ".", "abc", "1.2.3", "1 2", "1e5", "--1", "+-1", "0x10", "1,2.5"}) {
        EXPECT_THROW(BigDecimal::Parse(bad), engine::FormatException) << '"' << bad << '"';
    }
    // The rejected text has to appear in the message, so that a bad value can be traced from the
    // error alone.
    EXPECT_NE(MessageOf<engine::FormatException>([] { BigDecimal::Parse("12abc"); }).find("12abc"), std::string::npos);
}

TEST(BigDecimal, LocaleSeparatorIsWrittenAndBothSeparatorsRead) {
    // The name is copied into a string because a later setlocale call may overwrite the buffer
    // that the returned pointer refers to.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // A failed setlocale leaves the locale as it was, so skipping at this point needs no restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    EXPECT_EQ(BigDecimal::DecimalSeparator(), ",");
    EXPECT_EQ(D("-1250", 2).ToString(), "-12,50");
    EXPECT_EQ(Rep(BigDecimal::Parse("-12,50")), "(-1250, 2)");
    EXPECT_EQ(Rep(BigDecimal::Parse("-12.50")), "(-1250, 2)");  // saved under another locale
    // Either separator is accepted alone, but not both in one number, even when one of them
    // belongs to the current locale.
    EXPECT_THROW(BigDecimal::Parse("1,2.5"), engine::FormatException);
    // Conversion to float passes through text, so writing and reading must agree on the separator;
    // a reader that stopped at the comma would return 1.
    EXPECT_FLOAT_EQ(D("125", 2).ToFloat(), 1.25f);
    // Without this, later tests that expect "." in their text would fail.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(BigDecimal::DecimalSeparator(), ".");
}

TEST(BigDecimal, FromDoubleIsTheExactBinaryValue) {
    EXPECT_EQ(BigDecimal(1.15).ToString(), "1.149999999999999911182158029987476766109466552734375");
    // A double is an integer over a power of two, and each factor of two in the denominator costs
    // one decimal. 0.1 is stored as an odd integer / 2^55, hence 55 decimals.
    EXPECT_EQ(BigDecimal(0.1).GetDecimalCount(), 55);
    EXPECT_EQ(Rep(BigDecimal(0.0)), "(0, 0)");
    EXPECT_EQ(Rep(BigDecimal(-0.0)), "(0, 0)");
    EXPECT_EQ(Rep(BigDecimal(1500.0)), "(1500, 0)");
    EXPECT_EQ(Rep(BigDecimal(-0.5)), "(-5, 1)");
    EXPECT_EQ(BigDecimal(1e300).GetDecimalCount(), 0);
    EXPECT_EQ(BigDecimal(1e300).ToString().size(), 301u);
    // The smallest double, 2^-1074, would need 1074 decimals. The cut at 100 leaves an integer of
    // 0, and the count stays at 100 instead of being trimmed.
    EXPECT_EQ(Rep(BigDecimal(std::numeric_limits<double>::denorm_min())), "(0, 100)");
    EXPECT_EQ(Rep(BigDecimal(1.5f)), "(15, 1)");
    EXPECT_EQ(MessageOf<engine::ArgumentException>([] { BigDecimal(std::nan("")); }), "Argument is not a number");
    EXPECT_EQ(MessageOf<engine::ArgumentException>([] { BigDecimal(-HUGE_VAL); }), "Argument is infinity");

    const auto parts = BigDecimal::SplitDoubleIntoParts(-1.5);
    EXPECT_EQ(parts.sign, -1);
    // The mantissa includes the implicit leading bit: 1.5 * 2^52 = 3 * 2^51. Sign * mantissa *
    // 2^exponent gives the number back: -(3 * 2^51) / 2^52 = -1.5.
    EXPECT_EQ(parts.mantissa, 3ull << 51);
    EXPECT_EQ(parts.exponent, -52);
    // Splitting reports infinity through a flag, whereas the constructor above throws for it.
    EXPECT_FALSE(BigDecimal::SplitDoubleIntoParts(HUGE_VAL).finite);
}

TEST(BigDecimal, PowRemainderAndParts) {
    EXPECT_EQ(Rep(BigDecimal::Pow(BigDecimal(2), -2)), "(25, 2)");
    EXPECT_EQ(Rep(BigDecimal::Pow(BigDecimal(0), 0)), "(1, 0)");
    EXPECT_EQ(Rep(BigDecimal::Pow(D("15", 1), 3)), "(3375, 3)");
    // The exponent does not fit in 64 bits, yet the result is small: for base -1 just its parity
    // counts, and this one is odd.
    EXPECT_EQ(Rep(BigDecimal::Pow(BigDecimal(-1), mpz_class("100000000000000000001"))), "(-1, 0)");
    EXPECT_EQ(MessageOf<engine::ArgumentException>([] { BigDecimal::Pow(BigDecimal(0), -1); }),
              "cannot raise zero to a negative power");
    EXPECT_THROW(BigDecimal::Pow(BigDecimal(2), mpz_class("100000000000000000000")), engine::OverflowException);

    EXPECT_EQ(Rep(BigDecimal(7) % BigDecimal(3)), "(1, 0)");
    // The remainder takes the sign of the dividend, because the quotient is cut toward zero: -7 =
    // -2 * 3 - 1.
    EXPECT_EQ(Rep(BigDecimal(-7) % BigDecimal(3)), "(-1, 0)");
    EXPECT_EQ(Rep(D("15", 1) % BigDecimal(1)), "(5, 1)");
    // Operands with different counts are aligned first: 2.25 - 4 * 0.50 = 0.25, with the larger
    // count kept.
    EXPECT_EQ(Rep(D("225", 2) % D("5", 1)), "(25, 2)");

    const BigDecimal v = D("-1250", 2);
    // The whole part is cut toward zero, not rounded down to -13. Both parts carry the sign, so
    // -12 and -0.50 add up to the value.
    EXPECT_EQ(v.GetWholePart(), -12);
    EXPECT_EQ(Rep(v.GetDecimals()), "(-50, 2)");
    EXPECT_EQ(Rep(v.Clone()), "(-1250, 2)");
    EXPECT_EQ(v.Sign(), -1);
    EXPECT_EQ(Rep(BigDecimal::Abs(v)), "(1250, 2)");
    EXPECT_EQ(Rep(+v), "(-1250, 2)");
    BigDecimal counter = D("5", 1);
    EXPECT_EQ(Rep(counter++), "(5, 1)");
    EXPECT_EQ(Rep(counter), "(15, 1)");
    EXPECT_EQ(Rep(--counter), "(5, 1)");
    // The argument is the count to reach, not the number of decimals to add: going from 1 to 3
    // multiplies 15 by 100.
    EXPECT_EQ(Rep(D("15", 1).IncreaseDecimals(3)), "(1500, 3)");
    // A value with decimals gives one up and keeps its integer; without decimals, the integer
    // itself is multiplied.
    EXPECT_EQ(Rep(D("15", 1).MultiplyByTen()), "(15, 0)");
    EXPECT_EQ(Rep(D("15", 0).MultiplyByTen()), "(150, 0)");
    EXPECT_EQ(Rep(D("1500", 3).TrimDecimals()), "(15, 1)");
    // Trimming stops at zero decimals. The zeros of a whole number are part of its value and must
    // stay.
    EXPECT_EQ(Rep(D("1500", 0).TrimDecimals()), "(1500, 0)");
}

TEST(BigDecimal, ResultsBeyondTheSizeCapAreRefusedBeforeTheyAreBuilt) {
    // 1.1^1400000000 needs about 4.8e9 bits; it is refused at once, not computed until memory
    // runs out.
    EXPECT_THROW(BigDecimal::Pow(D("11", 1), 1400000000), engine::OverflowException);
    // 3^20000000 needs about 20000000 * 1.585 = 31.7 million bits, against a cap of 2^24, about
    // 16.8 million.
    EXPECT_THROW(BigDecimal::Pow(BigDecimal(-3), 20000000), engine::OverflowException);
    EXPECT_THROW(BigDecimal::Pow(BigDecimal(2), (int64_t{1} << 24) + 64), engine::OverflowException);
    // Decimal counts that only a power of ten beyond the cap could align.
    const BigDecimal tiny(int64_t{1}, 6000000);  // 10^-6000000
    // Aligning 1 to 6000000 decimals means building 10^6000000, about 19.9 million bits, although
    // both operands are tiny.
    EXPECT_THROW(BigDecimal(1) + tiny, engine::OverflowException);
    EXPECT_THROW(BigDecimal(1).IncreaseDecimals(6000000), engine::OverflowException);
    EXPECT_THROW(BigDecimal(1) / tiny, engine::OverflowException);
    // What needs no such power still works: order, conversion, a quotient that is plainly 0.
    EXPECT_GT(BigDecimal(1), tiny);
    EXPECT_LT(BigDecimal(-1), tiny);
    EXPECT_EQ(static_cast<double>(tiny), 0.0);
    EXPECT_EQ(Rep(tiny / BigDecimal(7)), "(0, 100)");
    // Multiplication just adds the counts, so the integer stays 1. The cap limits the bits of the
    // integer, not the number of decimals.
    EXPECT_EQ(Rep(tiny * tiny), "(1, 12000000)");
}

TEST(BigDecimal, TheSizeCapIsOneRuleForEveryOperationAndParse) {
    // A result of more than 2^24 bits is refused, one of 2^24 bits or fewer is computed, however
    // close the estimate made before building it comes.
    constexpr std::size_t kCap = std::size_t{1} << 24;
    // Counts the bits of the magnitude; mpz_sizeinbase ignores the sign and is exact for base 2.
    auto bits = [](const BigDecimal& v) { return mpz_sizeinbase(v.GetBigIntValue().get_mpz_t(), 2); };
    EXPECT_THROW(BigDecimal::Pow(BigDecimal(2), int64_t{1} << 24), engine::OverflowException);  // 2^24 + 1 bits
    // 2^n has n + 1 bits, so exponent 2^24 - 1 gives the largest power of two that fits the cap
    // exactly. Doubling it, by product or by sum, adds the one bit too many.
    const BigDecimal twoPow = BigDecimal::Pow(BigDecimal(2), (int64_t{1} << 24) - 1);
    EXPECT_EQ(bits(twoPow), kCap);
    EXPECT_THROW(twoPow * BigDecimal(2), engine::OverflowException);
    EXPECT_THROW(twoPow + twoPow, engine::OverflowException);
    EXPECT_EQ(bits(twoPow - BigDecimal(1)), kCap - 1);
    EXPECT_EQ(bits(twoPow / BigDecimal(1)), kCap);  // exact: no decimals to carry
    EXPECT_EQ((twoPow / BigDecimal(4)).GetDecimalCount(), 0);
    // This quotient does not end, so it has to carry 100 decimals, a factor of 10^100 or about 332
    // bits, which takes it over the cap.
    EXPECT_THROW(twoPow / BigDecimal(3), engine::OverflowException);  // 100 decimals more
    // 10^5050445 + 1 has exactly 2^24 bits, by every road to it.
    const BigDecimal power = BigDecimal::Pow(BigDecimal(10), 5050445);
    // log2(10^5050445) is about 16777215.14, so the number has 16777216 = 2^24 bits. A factor of 2
    // brings one bit more and must be refused.
    const BigDecimal atCap = power + BigDecimal(1);
    EXPECT_EQ(bits(atCap), kCap);
    EXPECT_EQ(bits(BigDecimal(1).IncreaseDecimals(5050445)), kCap);
    EXPECT_EQ(bits(atCap * BigDecimal(1)), kCap);
    EXPECT_THROW(atCap * BigDecimal(2), engine::OverflowException);
    const std::string text = "1" + std::string(5050444, '0') + "1";
    EXPECT_TRUE(BigDecimal::Parse(text) == atCap);
    // This has as many digits as the accepted text above but needs one bit more, so the number of
    // digits alone cannot decide the matter.
    EXPECT_THROW(BigDecimal::Parse("2" + std::string(5050445, '0')), engine::OverflowException);
    // Leading zeros do not count; what the integer holds does.
    EXPECT_EQ(Rep(BigDecimal::Parse("0." + std::string(6000000, '0') + "5")), "(5, 6000001)");
    // The constructor applies the same cap, so an oversized integer computed directly with GMP
    // cannot get in that way.
    EXPECT_THROW(BigDecimal(mpz_class(2) * atCap.GetBigIntValue(), 0), engine::OverflowException);
}

// Under AddressSanitizer an impossible allocation returns null, as the plain allocator does,
// instead of ending the test run; the hooks below must see that null.
extern "C" __attribute__((used)) const char* __asan_default_options() { return "allocator_may_return_null=1"; }

TEST(BigDecimal, AllocationFailureInTheIntegerLibraryIsAnException) {
    // GMP allocates through our hooks; its own would print a message and abort.
    void* (*allocate)(std::size_t) = nullptr;
    void* (*reallocate)(void*, std::size_t, std::size_t) = nullptr;
    void (*release)(void*, std::size_t) = nullptr;
    // Fetches the functions GMP is using at this moment, so the test checks the installed hooks
    // and not copies of them.
    mp_get_memory_functions(&allocate, &reallocate, &release);
    const std::size_t impossible = std::numeric_limits<std::size_t>::max() / 2;
    EXPECT_THROW(allocate(impossible), std::bad_alloc);
    void* block = allocate(64);
    // The block must survive the failure, since its owner still holds the old pointer and will
    // release it later with the old size.
    EXPECT_THROW(reallocate(block, 64, impossible), std::bad_alloc);
    release(block, 64);  // a failed reallocation leaves the block as it was
}

TEST(BigDecimal, NarrowingConversions) {
    EXPECT_EQ(static_cast<int32_t>(D("999", 2)), 9);
    EXPECT_EQ(static_cast<int32_t>(D("-999", 2)), -9);
    // The range is checked after the decimals are dropped: 255.9 becomes 255 and fits, while 256.0
    // below does not.
    EXPECT_EQ(static_cast<uint8_t>(D("2559", 1)), 255);
    EXPECT_EQ(static_cast<int64_t>(D("-9223372036854775808", 0)), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(static_cast<uint64_t>(BigDecimal(mpz_class("18446744073709551615"))), ~uint64_t{0});
    EXPECT_EQ(static_cast<mpz_class>(D("-123456789012345678901234567890123456789012345", 5)),
              mpz_class("-1234567890123456789012345678901234567890"));
    EXPECT_THROW((void)static_cast<uint8_t>(D("2560", 1)), engine::OverflowException);
    // A negative value is refused for an unsigned target instead of wrapping around to a large
    // number.
    EXPECT_THROW((void)static_cast<uint32_t>(BigDecimal(-1)), engine::OverflowException);
    EXPECT_THROW((void)static_cast<int32_t>(BigDecimal(int64_t{3000000000})), engine::OverflowException);
    EXPECT_THROW((void)static_cast<int64_t>(BigDecimal(mpz_class(1) << 200)), engine::OverflowException);
}

TEST(BigDecimal, DoubleAndFloatConversions) {
    mpz_class big;
    mpz_ui_pow_ui(big.get_mpz_t(), 10, 400);
    // Too large a magnitude becomes infinity here, where the integer conversions throw.
    EXPECT_EQ(static_cast<double>(BigDecimal(big)), HUGE_VAL);
    EXPECT_EQ(static_cast<double>(BigDecimal(-big)), -HUGE_VAL);
    EXPECT_EQ(static_cast<double>(D("1", 400)), 0.0);
    // A negative value too small for a double becomes -0.0, so the sign survives even though the
    // magnitude does not.
    EXPECT_TRUE(std::signbit(static_cast<double>(D("-1", 400))));
    // Going to decimal and back must return the same double. For 3e-50 the digits begin at the
    // 50th decimal, so the 100-decimal limit still leaves about fifty digits, far more than the 17
    // a double needs.
    for (const double d : {1.15, 0.1, 1.7976931348623157e308, -123456789.125, 3e-50}) {
        EXPECT_EQ(static_cast<double>(BigDecimal(d)), d);
    }
    EXPECT_EQ(static_cast<double>(D("15", 1)), 1.5);
    EXPECT_EQ(static_cast<double>(D("1", 310)), 0.0);  // below 10^-308 the scaled integer is 0
    EXPECT_EQ(static_cast<float>(D("125", 2)), 1.25f);
    // The float text parse reads the first 32 characters only.
    const BigDecimal longValue = BigDecimal::Parse("0.12345678901234567890123456789012345678");
    // The first 32 characters are "0." and 30 digits, which is what the expected text holds.
    EXPECT_EQ(longValue.ToFloat(), std::strtof("0.123456789012345678901234567890", nullptr));
    // A long whole part keeps its magnitude; only decimals are dropped.
    EXPECT_EQ(BigDecimal::Parse("123456789012345678901234567890123456789.5").ToFloat(),
              std::strtof("123456789012345678901234567890123456789", nullptr));
    // The sign and 32 digits make 33 characters. A plain cut at 32 would lose a whole digit and
    // make the result about ten times too small.
    EXPECT_EQ(BigDecimal::Parse("-12345678901234567890123456789012.75").ToFloat(),
              std::strtof("-12345678901234567890123456789012", nullptr));
}

TEST(BigDecimal, DecimalConversions) {
    EXPECT_EQ(Rep(BigDecimal(Decimal(150, 0, 0, false, 2))), "(150, 2)");
    EXPECT_EQ(Rep(BigDecimal(Decimal(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, true, 0))),
              "(-" + mpz_class((mpz_class(1) << 96) - 1).get_str() + ", 0)");
    // Zero drops both its sign and its scale on the way in, unlike 1.50 above, which keeps its two
    // decimals.
    EXPECT_EQ(Rep(BigDecimal(Decimal(0, 0, 0, true, 5))), "(0, 0)");
    // The fourth word holds the sign and the scale. A stray low bit makes it invalid, and so does
    // a scale of 29 in the next check, as 28 is the highest allowed.
    EXPECT_EQ(MessageOf<engine::ArgumentException>([] { BigDecimal(Decimal::FromBits(1, 0, 0, 1)); }),
              "invalid Decimal");
    EXPECT_EQ(MessageOf<engine::ArgumentException>([] { BigDecimal(Decimal::FromBits(1, 0, 0, 29u << 16)); }),
              "invalid Decimal");

    EXPECT_EQ(static_cast<Decimal>(D("150", 2)), Decimal(15, 0, 0, false, 1));
    EXPECT_EQ(static_cast<Decimal>(D("-1500", 0)), Decimal(1500, 0, 0, true, 0));
    EXPECT_EQ(static_cast<Decimal>(D("0", 3)), Decimal());
    // 10^-30 lies below 10^-28, the smallest step a Decimal has, so it becomes zero without an
    // error.
    EXPECT_EQ(static_cast<Decimal>(D("1", 30)), Decimal());
    // Of the 29 decimals 28 fit, and the final 9 is cut. Rounding would have ended in 679 instead
    // of 678.
    EXPECT_EQ(static_cast<Decimal>(D("123456789", 29)).ToString(), "0.0000000000000000000012345678");
    EXPECT_EQ(static_cast<Decimal>(BigDecimal(1) / BigDecimal(3)).ToString(), "0." + std::string(28, '3'));
    EXPECT_EQ(static_cast<Decimal>(BigDecimal((mpz_class(1) << 96) - 1)).ToString(), "79228162514264337593543950335");
    EXPECT_EQ(MessageOf<engine::OverflowException>([] { (void)static_cast<Decimal>(BigDecimal(mpz_class(1) << 96)); }),
              "Value was either too large or too small for a Decimal.");
    EXPECT_TRUE(BigDecimal::SafeCastToDecimal((mpz_class(1) << 96) - 1));
    EXPECT_FALSE(BigDecimal::SafeCastToDecimal(mpz_class(1) << 96));
    // (2^53 - 1) * 2^971 is the largest finite double, so its negative still fits; 2^1024 is the
    // first power of two beyond the range.
    EXPECT_TRUE(BigDecimal::SafeCastToDouble(-((mpz_class(1) << 53) - 1) * (mpz_class(1) << 971)));
    EXPECT_FALSE(BigDecimal::SafeCastToDouble(mpz_class(1) << 1024));
}

TEST(BigDecimal, SerializationRecord) {
    nlohmann::json record;
    D("-1250", 2).GetObjectData(&record);
    // The integer is written as a string, so its size is not bound by what a JSON number can hold;
    // the count is a plain number.
    EXPECT_EQ(record, nlohmann::json({{"BigIntValue", "-1250"}, {"DecimalCount", 2}}));
    EXPECT_EQ(Rep(BigDecimal::FromSerializationInfo(&record)), "(-1250, 2)");
    // 7 * 2^300 is not divisible by 3, so the quotient has 100 decimals and an integer of over 600
    // bits. Since == compares the stored pair, the round trip has to preserve both parts.
    const BigDecimal big = BigDecimal(mpz_class(7) << 300) / BigDecimal(3);
    nlohmann::json bigRecord;
    big.GetObjectData(&bigRecord);
    EXPECT_EQ(BigDecimal::FromSerializationInfo(&bigRecord), big);
    // Reading also accepts an integer stored as a JSON number, though writing produces a string.
    const nlohmann::json numeric = {{"BigIntValue", 42}, {"DecimalCount", 1}};
    EXPECT_EQ(Rep(BigDecimal::FromSerializationInfo(&numeric)), "(42, 1)");
    EXPECT_EQ(MessageOf<engine::ArgumentNullException>([] { BigDecimal::FromSerializationInfo(nullptr); }), "info");
    EXPECT_THROW(D("1", 0).GetObjectData(nullptr), engine::ArgumentNullException);
    // The text has to be a whole number; decimals belong in the count, so "1.5" is refused.
    nlohmann::json broken = {{"BigIntValue", "1.5"}, {"DecimalCount", 0}};
    EXPECT_THROW(BigDecimal::FromSerializationInfo(&broken), engine::ArgumentException);
}

TEST(BigDecimal, ValuesAreIndependentCopies) {
    // 2^300 lies outside the inline range, so this checks that large values do not share digits:
    // incrementing the copy must leave the original alone.
    const BigDecimal original = BigDecimal(mpz_class(1) << 300);
    BigDecimal copy = original;
    ++copy;
    EXPECT_EQ(original.GetBigIntValue(), mpz_class(1) << 300);
    BigDecimal moved = std::move(copy);
    EXPECT_EQ(moved.GetBigIntValue(), (mpz_class(1) << 300) + 1);
    copy = original;  // a moved-from value can be assigned again
    EXPECT_EQ(copy, original);
    // A small value replaces a large one here, so assignment has to handle a change of form and
    // leave nothing of the old number behind.
    copy = BigDecimal(5);
    EXPECT_EQ(Rep(copy), "(5, 0)");
    EXPECT_EQ(Rep(BigDecimal::One), "(1, 0)");
    EXPECT_EQ(Rep(BigDecimal::MinusOne), "(-1, 0)");
}
