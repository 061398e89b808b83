/*
 * Checks the text form, arithmetic, comparison and construction of a number held as a decimal
 * mantissa times a power of 1000. Most tests parse short literals, run an operation and compare
 * two views of the result: its stored parts (mantissa integer, decimal count, group count) and its
 * shortened text. The stored parts matter because equal values can be held differently, as 1.5K
 * and 1.50K are, and both equality and text depend on that. The later tests compare two routes to
 * one result, such as named operands against temporaries, or one thread against another. The tests
 * share no objects, but one changes the process locale and has to put it back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <thread>
#include <unordered_set>

#include "engine/core/Exceptions.h"
#include "game/numbers/BigNumber.h"

using Modules::Patterns::BigDecimal;
using Modules::Patterns::BigNumber;

namespace {

BigNumber N(const char* text) { return BigNumber::Parse(text); }

// Mantissa representation and group count: "(-995000, 3) x1000^0".
std::string Rep(const BigNumber& v) {
    // Shows the stored parts untouched, so trailing zeros and the scale of a zero stay visible
    // where ToString would cut them off.
    return "(" + v.number().GetBigIntValue().get_str() + ", " + std::to_string(v.number().GetDecimalCount()) +
           ") x1000^" + std::to_string(v.digits());
}

}  // namespace

// Results are normalised so that a nonzero mantissa lies between 1 and 1000 in magnitude, unless
// that would need a negative group count. For 1K - 1 the 1 is aligned to 0.001, giving 0.999 at
// group 1, and scaling up by 1000 leaves (999000, 3) at group 0. A zero is not rescaled, so 1.5K -
// 1.5K keeps one decimal and its group and prints as "0.0K".
TEST(BigNumber, ArithmeticEdgeCases) {
    struct Case {
        BigNumber result;
        std::string rep, text;
    } cases[] = {
        {N("999") + N("1"), "(1, 0) x1000^1", "1K"},
        {N("1K") - N("1"), "(999000, 3) x1000^0", "999.0"},
        {N("5") - N("1K"), "(-995000, 3) x1000^0", "-995."},
        {N("2K") * N("3K"), "(6, 0) x1000^2", "6M"},
        {BigNumber::Pow(N("2K"), 2), "(4, 0) x1000^2", "4M"},
        {N("2K") ^ 0, "(1, 0) x1000^0", "1"},
        {N("1.5K") - N("1.5K"), "(0, 1) x1000^1", "0.0K"},
        {N("1a") + N("1"), "(1000000000000001, 15) x1000^5", "1.000a"},
        {N("7K") % N("3"), "(1, 0) x1000^0", "1"},
        {N("-7K") % N("3"), "(-1, 0) x1000^0", "-1"},
        {N("1.5K") * 2.0, "(30, 1) x1000^1", "3.0K"},
        {N("1K") / 4.0, "(25000, 2) x1000^0", "250.0"},
        {N("1K") + 500.0, "(1500, 3) x1000^1", "1.500K"},
        {500.0 - N("1K"), "(-500000, 3) x1000^0", "-500."},
        {BigNumber(1500.0, 0), "(15, 1) x1000^1", "1.5K"},
        {BigNumber(0.0, 5), "(0, 0) x1000^5", "0a"},
        {BigNumber(0.5, 1), "(5000, 1) x1000^0", "500.0"},
        {BigNumber(1.15, 1), "(1149999999999999911182158029987476766109466552734375, 51) x1000^1", "1.149K"},
    };
    for (const auto& c : cases) {
        // The parts and the text are checked separately because the text shows only five
        // characters of the mantissa, so a wrong decimal count could hide behind a correct text.
        EXPECT_EQ(Rep(c.result), c.rep) << c.text;
        EXPECT_EQ(c.result.ToString(), c.text);
    }
    const BigNumber third = N("1K") / N("3");
    // 1/3 with 100 decimals, times 1000 when normalised: 100 decimals still, the last three zeros.
    EXPECT_EQ(Rep(third), "(" + std::string(100, '3') + "000, 100) x1000^0");
    EXPECT_EQ(third.ToString(), "333.3");
    EXPECT_TRUE((N("1.5K") - N("1.5K")).IsZero());
}

TEST(BigNumber, ComparisonsLetGroupsDecide) {
    EXPECT_TRUE(N("1K") > N("999"));
    EXPECT_TRUE(N("-1K") < N("-999"));
    EXPECT_TRUE(N("1k") > N("999T"));  // "k" is 1000^15, not 1000
    EXPECT_TRUE(N("0.01") < N("0.5"));
    EXPECT_TRUE(N("-0.5") < N("0"));
    // A zero can carry a group count, so signs and zeros have to be settled before groups are
    // compared. Otherwise this zero at group 5 would rank below 0.01 at group 0.
    const BigNumber zero5(0.0, 5);
    EXPECT_EQ(zero5.CompareTo(BigNumber::Zero), 0);  // zeros of any group count
    EXPECT_EQ((N("1.5K") - N("1.5K")).CompareTo(N("0.01")), -1);
    EXPECT_EQ(zero5.CompareTo(N("-1zz")), 1);
    EXPECT_TRUE(N("1.5K") <= N("1.50K") && N("1.5K") >= N("1.50K"));
    EXPECT_FALSE(N("1.5K") == N("1.50K"));  // representation equality
    EXPECT_TRUE(N("1.5K") != N("1.50K"));
    EXPECT_TRUE(N("1.5K") == N("1.5K"));
    EXPECT_FALSE(N("1.5K").Equals(static_cast<const BigNumber*>(nullptr)));
    // A std::any matches only when it holds a BigNumber; a double inside it is not converted
    // first.
    EXPECT_FALSE(N("1.5K").Equals(std::any{1.5}));
    EXPECT_TRUE(N("1.5K").Equals(std::any{N("1.5K")}));
    EXPECT_TRUE(BigNumber::IsBigNumber(std::any{N("1")}));
    EXPECT_FALSE(BigNumber::IsBigNumber(std::any{BigDecimal(1)}));
    EXPECT_FALSE(BigNumber::IsBigNumber(std::any{}));
    EXPECT_TRUE(N("3").IsPositive() && N("-3").IsNegative() && !N("0.00").IsPositive());
    // The set goes by representation too: the repeated 1.5K collapses, while 1.50K stays a
    // separate key although its value is equal, which leaves three entries.
    std::unordered_set<BigNumber> set{N("1.5K"), N("1.50K"), N("1.5K"), N("1zz")};
    EXPECT_EQ(set.size(), 3u);
}

// Letter suffixes repeat one letter: "a" is group 5, "z" is 30, "aa" is 31, "zz" is 56 and "aaa"
// is 57. Case matters, so "K" is group 1 and "k" is group 15. Text without a suffix is normalised
// as well, which turns 1500 into 1.5 at group 1.
TEST(BigNumber, ParsingAndSuffixes) {
    struct Case {
        const char* text;
        std::string rep;
    } cases[] = {
        {"1.5K", "(15, 1) x1000^1"}, {"2aa", "(2, 0) x1000^31"},     {"750", "(750, 0) x1000^0"},
        {"0.5", "(5, 1) x1000^0"},   {"1k", "(1, 0) x1000^15"},      {"1500", "(15, 1) x1000^1"},
        {"0.0K", "(0, 1) x1000^1"},  {"999zz", "(999, 0) x1000^56"}, {" 12.5M\n", "(125, 1) x1000^2"},
        {"-3T", "(-3, 0) x1000^4"},  {"1 K", "(1, 0) x1000^1"},      {"2,5K", "(25, 1) x1000^1"},
        {"1aaa", "(1, 0) x1000^57"}, {"1zzz", "(1, 0) x1000^82"},    {"1aaaa", "(1, 0) x1000^83"},
    };
    for (const auto& c : cases) EXPECT_EQ(Rep(N(c.text)), c.rep) << c.text;
    EXPECT_TRUE(N("0.0K").IsZero());
    EXPECT_EQ(Rep(BigNumber(std::string_view("1.5K"))), "(15, 1) x1000^1");

    // These have a readable number part or a known suffix, but not both, and the message has to
    // quote the whole text so that the bad input can be found.
    for (const char* bad : {"1.5Q", "1Kk", "1AA", "1ab", "2aab", "abcK"}) {
        try {
            N(bad);
            ADD_FAILURE() << bad << " parsed";
        } catch (const engine::FormatException& e) {
            EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
        }
    }
    // Here the number part is empty or malformed. A space is accepted around the text and before
    // the suffix, as in "1 K", but not between digits.
    for (const char* bad : {"", "K", "1.2.3K", "1 2K", "--1K", "1e5"}) {
        EXPECT_THROW(N(bad), engine::FormatException) << bad;
    }
}

TEST(BigNumber, SuffixesBeyondTheGroupCountAreOverflows) {
    // "aaa" is 57 groups and every further letter adds 26: a run of 82595524 'z' still fits in 32
    // bits (2147483628 groups), one letter more does not.
    struct Case {
        // A run of n letters 'z' stands for 26n + 4 groups. For n = 82595524 that is 2147483628;
        // one more letter gives 2147483654, above the 32-bit maximum of 2147483647.
        char letter;
        std::size_t length;
        int64_t groups;  // -1: too many
    } cases[] = {{'z', 82595524, 2147483628}, {'z', 82595525, -1}};
    for (const auto& c : cases) {
        const std::string text = "1" + std::string(c.length, c.letter);
        if (c.groups >= 0) {
            EXPECT_EQ(N(text.c_str()).digits(), c.groups) << c.letter << " x " << c.length;
            continue;
        }
        try {
            N(text.c_str());
            ADD_FAILURE() << c.letter << " x " << c.length << " parsed";
        } catch (const engine::OverflowException& e) {
            // The message names the text by its start and its length.
            const std::string message = e.what();
            EXPECT_NE(message.find("\"1" + std::string(20, c.letter)), std::string::npos) << message;
            EXPECT_NE(message.find(std::to_string(text.size()) + " characters"), std::string::npos) << message;
            // The input is over 80 million characters long, so the message must hold only an
            // excerpt of it.
            EXPECT_LT(message.size(), 200u);
        }
    }
}

TEST(BigNumber, HugePowersAndGroupCountsAreOverflowsNotAborts) {
    // The exact power would need one decimal for each factor of 1.1, so 1.4 billion of them. It
    // has to be refused with an exception that the caller can catch.
    EXPECT_THROW(BigNumber::Pow(N("1.1"), 1400000000), engine::OverflowException);
    EXPECT_THROW(BigNumber::Pow(N("2K"), 2000000000), engine::OverflowException);
    // A value of ten million groups has no exact decimal within the size cap, nor has its sum
    // with 1; comparing and showing it needs none.
    const BigNumber huge(BigDecimal(1), 10000000);
    EXPECT_THROW((void)huge.ToDecimal(), engine::OverflowException);
    EXPECT_THROW((void)(huge + BigNumber::One), engine::OverflowException);
    EXPECT_GT(huge, N("999zz"));
    // Each group adds three to the exponent, so ten million groups give 30000000 without building
    // the integer.
    EXPECT_EQ(huge.Exponent10(), 30000000);
    EXPECT_EQ(huge.ToString().substr(0, 1), "1");
}

// The default limit is five characters of mantissa, counting the sign and the point but not the
// suffix. That is why -123.456K becomes "-123.K", with the point left at the end.
TEST(BigNumber, TextIsCutNeverRounded) {
    struct Case {
        const char* value;
        std::string text;
    } cases[] = {
        {"123.456K", "123.4K"},  {"12.345M", "12.34M"}, {"1.23456B", "1.234B"}, {"0.5", "0.5"},
        {"-123.456K", "-123.K"}, {"0.25", "0.25"},      {"-0.5", "-0.5"},       {"999.99zz", "999.9zz"},
    };
    for (const auto& c : cases) EXPECT_EQ(N(c.value).ToString(), c.text) << c.value;
    EXPECT_EQ(N("123.456K").ToString(3), "123K");
    // A limit longer than the mantissa adds no padding, and a limit of 0 leaves the suffix alone.
    EXPECT_EQ(N("123.456K").ToString(100), "123.456K");
    EXPECT_EQ(N("123.456K").ToString(0), "K");
    EXPECT_THROW((void)N("1").ToString(-1), engine::ArgumentOutOfRangeException);
}

// Saving as text loses what the cut removes: 123456 is written as "123.4K" and reads back as
// 123400.
TEST(BigNumber, SavedTotalReadsBackAsItsText) {
    const BigNumber coins(123456.0, 0);
    EXPECT_EQ(coins.ToString(), "123.4K");
    const BigNumber restored = BigNumber::Parse(coins.ToString());
    EXPECT_EQ(BigDecimal::Compare(restored.ToDecimal(), BigDecimal(123400)), 0);
    EXPECT_EQ(BigNumber(12345.0, 0).ToString(), "12.34K");
    EXPECT_EQ(BigDecimal::Compare(BigNumber::Parse("12.34K").ToDecimal(), BigDecimal(12340)), 0);

    // Written under one locale, read under another.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // The German locale may not be installed. In that case setlocale returns null, changes
    // nothing, and these checks are skipped.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
        EXPECT_EQ(coins.ToString(), "123,4K");
        EXPECT_EQ(BigNumber::Parse("123,4K"), BigNumber::Parse("123.4K"));
        const std::string written = coins.ToString();
        std::setlocale(LC_NUMERIC, "C");
        EXPECT_EQ(Rep(BigNumber::Parse(written)), "(1234, 1) x1000^1");
    }
    // The locale belongs to the whole process, so later tests would print commas if it stayed
    // changed. The old name was copied into a string because later setlocale calls may overwrite
    // the returned buffer.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(BigNumber, TextRoundTripsOverManyMagnitudes) {
    // Every group count from 0 past the table's end; Parse(ToString) gives back the same
    // representation for texts of up to 5 characters, and text is stable once cut.
    for (int32_t d = 0; d <= 200; ++d) {
        // Each mantissa is already between 1 and 1000 in magnitude and fits in five characters, so
        // neither the constructor nor the cut changes it and exact equality can be expected.
        for (const char* mantissa : {"1", "12.5", "999.9", "-42", "-1.25", "100"}) {
            const BigNumber v(BigDecimal::Parse(mantissa), d);
            const std::string text = v.ToString();
            EXPECT_EQ(BigNumber::Parse(text), v) << text;
        }
        // One seventh is below 1, so it normalises to 142.857... one group lower, at d. Starting
        // from d + 1 keeps that group from going negative. Its digits do not fit the text, so only
        // text and group count can survive the round trip.
        const BigNumber odd = BigNumber(BigDecimal(1) / BigDecimal(7), d + 1);
        const std::string text = odd.ToString();
        EXPECT_EQ(BigNumber::Parse(text).ToString(), text);
        EXPECT_EQ(BigNumber::Parse(text).digits(), odd.digits()) << text;
    }
    EXPECT_EQ(BigNumber::Notation(56), "zz");
    EXPECT_EQ(BigNumber::Notation(57), "aaa");
    EXPECT_EQ(BigNumber::Notation(83), "aaaa");
    EXPECT_EQ(BigNumber(0.0, 100).ToString(), "0" + BigNumber::Notation(100));
    // A zero given a negative group count shows as plain zero.
    EXPECT_EQ(BigNumber(0.0, -4).ToString(), "0");
}

TEST(BigNumber, ConstructionNormalisesAndFailsLikeTheDecimal) {
    BigNumber v(2.5, 0);
    // Setting the group count normalises again: 2.5 at group -1 is 0.0025, and since groups may
    // not stay negative it is stored as (25, 4) at group 0.
    v.SetDigits(-1);
    EXPECT_EQ(Rep(v), "(25, 4) x1000^0");
    v.SetNumber(2500.0);
    EXPECT_EQ(Rep(v), "(25, 1) x1000^1");
    v.digits(-1);  // written without normalising: text shows the value
    EXPECT_EQ(v.ToString(), "0.002");
    EXPECT_EQ(Rep(BigNumber(BigDecimal(1) / BigDecimal(1000), 0)), "(1, 3) x1000^0");
    // NaN and infinity have no decimal value, so they are refused both by the constructor and by
    // operators that take a double.
    EXPECT_THROW(BigNumber(std::nan(""), 0), engine::ArgumentException);
    EXPECT_THROW(BigNumber(HUGE_VAL, 0), engine::ArgumentException);
    EXPECT_THROW(N("1K") * std::nan(""), engine::ArgumentException);
}

TEST(BigNumber, TinyResultsAreCutToZeroNotRefused) {
    // Far below 10^-100 the divisions of normalisation cut the value to 0; the mantissa is never
    // scaled up past the size cap on the way.
    const BigNumber power = BigNumber::Pow(N("0.5"), 5100000);
    EXPECT_TRUE(power.IsZero());
    EXPECT_EQ(power.ToString(), "0");
    const BigNumber parsed = N(("0." + std::string(5059999, '0') + "1").c_str());
    EXPECT_EQ(Rep(parsed), "(0, 0) x1000^0");
    EXPECT_EQ(Rep(N(("0." + std::string(5059999, '0') + "1K").c_str())), "(0, 0) x1000^0");
    // Just above the cut the digits stay, exactly as the divisions leave them.
    EXPECT_EQ(Rep(N(("0." + std::string(95, '0') + "15").c_str())), "(15, 97) x1000^0");
    // This value is 1.5 x 10^-100. Division keeps at most 100 decimals, so the 5 is dropped and a
    // single 1 remains in the last place.
    EXPECT_EQ(Rep(N(("0." + std::string(99, '0') + "15").c_str())), "(1, 100) x1000^0");
    EXPECT_EQ(Rep(N(("0." + std::string(95, '0') + "15M").c_str())), "(15, 91) x1000^0");
}

TEST(BigNumber, DivisionByZeroAndAbsentOperands) {
    EXPECT_THROW(N("1K") / BigNumber::Zero, engine::DivideByZeroException);
    EXPECT_THROW(N("1K") / 0.0, engine::DivideByZeroException);
    EXPECT_THROW(N("1K") % N("0.0a"), engine::DivideByZeroException);
    EXPECT_THROW(N("1K").Divide(static_cast<const BigNumber*>(nullptr)), engine::DivideByZeroException);
    EXPECT_THROW(N("1K").Modulo(static_cast<const BigNumber*>(nullptr)), engine::DivideByZeroException);
    // As an argument to a member call, a null operand leaves the number as it is, even for
    // Multiply. As the left operand of the static functions it counts as 0, so Product gives zero.
    const BigNumber* none = nullptr;
    EXPECT_EQ(N("1.5K").Plus(none), N("1.5K"));
    EXPECT_EQ(N("1.5K").Minus(none), N("1.5K"));
    EXPECT_EQ(N("1.5K").Multiply(none), N("1.5K"));
    EXPECT_EQ(Rep(BigNumber::Sum(none, N("2K"))), "(2000, 3) x1000^1");  // 0 aligned to 2K
    // Compared by value, since alignment can leave trailing zeros, as in the sum above.
    EXPECT_EQ(BigNumber::Difference(none, N("2K")).CompareTo(N("-2K")), 0);
    EXPECT_TRUE(BigNumber::Product(none, N("2K")).IsZero());
    EXPECT_TRUE(BigNumber::Quotient(none, N("2K")).IsZero());
    EXPECT_EQ(BigNumber::Sum(N("1K"), N("2K")), N("3K"));
    EXPECT_EQ(BigNumber::Quotient(N("3K"), N("2")), N("1.5K"));
}

TEST(BigNumber, TemporariesGiveTheSameResults) {
    const BigNumber k1 = N("1.07"), k2 = N("1.05");
    BigNumber viaCopies = N("100"), viaTemporaries = N("100");
    for (int i = 0; i < 400; ++i) {  // crosses several groups, mantissas of 100+ decimals
        // Naming the product makes it an lvalue, so the division must leave it intact. In the
        // other chain the product is a temporary whose storage the division may reuse.
        const BigNumber product = viaCopies * k1;
        viaCopies = product / k2;
        viaTemporaries = (viaTemporaries * k1) / k2;
        // Stops at the first difference, because each step builds on the one before and every
        // later step would fail too.
        ASSERT_EQ(viaTemporaries, viaCopies) << i;
    }
    EXPECT_EQ(viaTemporaries.digits(), 1);
    BigNumber self = viaCopies;
    // Dividend and divisor are the same object here, so a division that reuses the dividend's
    // storage must not overwrite digits it still has to read from the divisor.
    self = std::move(self) / self;
    EXPECT_EQ(Rep(self), "(1, 0) x1000^0");
    BigNumber counter = N("999");
    ++counter;
    EXPECT_EQ(counter.ToString(), "1K");
    counter--;
    EXPECT_EQ(counter.ToString(), "999.0");
    EXPECT_EQ(Rep(BigNumber::Zero), "(0, 0) x1000^0");  // shared instances stay as they are
    EXPECT_EQ(Rep(BigNumber::One), "(1, 0) x1000^0");
    EXPECT_EQ(Rep(BigNumber::MinusOne), "(-1, 0) x1000^0");
}

// A temporary long mantissa divided by a one-limb one with 100 decimals more is divided in place;
// every sign, a divisor of a whole limb and an exact quotient give what the plain division gives.
TEST(BigNumber, TemporaryLongMantissaOverOneLimbIsThePlainQuotient) {
    // These 76 digits are extended with a prefix of themselves to reach the decimal count each row
    // needs: 76 + 26 = 102 for 1.05, which has two decimals.
    const std::string digits = "7182818284590452353602874713526624977572470936999595749669676277240766303535";
    struct Case {
        const char* divisor;
        std::string dividend;  // whole part in [1, 1000), decimals of the divisor's and 100 more
    } cases[] = {
        {"1.05", "314." + digits + digits.substr(0, 26)},
        {"-1.05", "314." + digits + digits.substr(0, 26)},
        {"1.05", "-2." + digits + digits.substr(0, 26)},
        {"7", "999." + digits + digits.substr(0, 24)},
        {"0.3", "1." + digits + digits.substr(0, 25)},
        {"18446744073709551615", "18." + digits + digits.substr(0, 42)},  // 2^64 - 1 in the mantissa
        {"1.05", "105." + std::string(102, '0')},                         // exact: the zeros go
        {"1.05", "2.1" + std::string(101, '0')},
    };
    for (const auto& c : cases) {
        // Parsing normalises the divisor, so 18446744073709551615 becomes 18.446744073709551615 at
        // group 6. Its 18 decimals are why that row's dividend has 76 + 42 = 118.
        const BigNumber divisor = N(c.divisor);
        const BigNumber dividend(BigDecimal::Parse(c.dividend), 0);
        // Guards the setup: with a different gap in decimals the comparison below could pass
        // without reaching the in-place case. The gap holds because a whole part from 1 to 999 is
        // not rescaled, so trailing zeros survive construction.
        ASSERT_EQ(dividend.number().GetDecimalCount(), divisor.number().GetDecimalCount() + 100) << c.dividend;
        const BigNumber plain = dividend / divisor;
        const BigNumber inPlace = BigNumber(dividend) / divisor;
        EXPECT_EQ(Rep(inPlace), Rep(plain)) << c.dividend << " / " << c.divisor;
    }
    EXPECT_EQ(Rep(BigNumber(BigNumber(BigDecimal::Parse("105." + std::string(102, '0')), 0)) / N("1.05")),
              "(100, 0) x1000^0");
}

TEST(BigNumber, WorksOnOtherThreadsAndReleasesTheirBuffers) {
    // Written by the worker and read only after join, so it needs no lock. It outlives the thread
    // that computed it, so its digits must not depend on storage that ends with that thread.
    BigNumber result;
    std::thread worker([&] {
        BigNumber y = N("100");
        for (int i = 0; i < 50; ++i) y = (y * N("1.07")) / N("1.05");
        result = y;
    });
    worker.join();
    BigNumber y = N("100");
    for (int i = 0; i < 50; ++i) y = (y * N("1.07")) / N("1.05");
    EXPECT_EQ(result, y);
}
