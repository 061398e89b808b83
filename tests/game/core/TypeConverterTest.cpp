/*
 * Checks how cell texts and stored JSON values become typed values. An absent text gives the
 * type's zero or empty value, an unreadable one raises a format error, and a number outside the
 * target's range raises an overflow error. List cells are split on "#" and each part is converted
 * in turn. Stored values follow looser rules than cells: numbers are rounded and booleans count as
 * numbers.
 */
#include "game/core/TypeConverter.h"

#include <gtest/gtest.h>

#include <cmath>

using Modules::Converters::TypeConverter;
using Modules::Patterns::BigNumber;
using Text = std::optional<std::string>;

TEST(TypeConverterTest, Integers) {
    EXPECT_EQ(TypeConverter::DOConvert<int32_t>(Text()), 0);
    EXPECT_EQ(TypeConverter::DOConvert<int32_t>(" -42 "), -42);
    EXPECT_EQ(TypeConverter::DOConvert<int32_t>("+7"), 7);
    EXPECT_EQ(TypeConverter::DOConvert<int32_t>("-2147483648"), INT32_MIN);
    EXPECT_EQ(TypeConverter::DOConvert<int64_t>("9223372036854775807"), INT64_MAX);
    // Empty and blank texts are errors although an absent text gives 0. Spaces may surround the
    // number but not split the sign from its digits, and fractions, exponents and hex are refused.
    for (const char* bad : {"", " ", "1.5", "1e3", "12a", "- 1", "0x10"}) {
        EXPECT_THROW(TypeConverter::DOConvert<int32_t>(bad), engine::FormatException) << bad;
    }
    // Well-formed but one past the limit of 2147483647, so the error is overflow and not format.
    EXPECT_THROW(TypeConverter::DOConvert<int32_t>("2147483648"), engine::OverflowException);
    EXPECT_THROW(TypeConverter::DOConvert<int64_t>("-9223372036854775809"), engine::OverflowException);
}

TEST(TypeConverterTest, Booleans) {
    EXPECT_FALSE(TypeConverter::DOConvert<bool>(Text()));
    for (const char* yes : {"true", "TRUE", " True "}) EXPECT_TRUE(TypeConverter::DOConvert<bool>(yes)) << yes;
    EXPECT_FALSE(TypeConverter::DOConvert<bool>("fAlse"));
    // Digits are not booleans in a cell, whereas a stored JSON 0 does convert to false.
    for (const char* bad : {"1", "0", "", "yes"}) {
        EXPECT_THROW(TypeConverter::DOConvert<bool>(bad), engine::FormatException) << bad;
    }
}

// Number cells are invariant: "." decimals, "," groups, whatever the locale.
TEST(TypeConverterTest, FloatingPointInTheInvariantForm) {
    EXPECT_EQ(TypeConverter::DOConvert<double>(Text()), 0.0);
    EXPECT_EQ(TypeConverter::DOConvert<double>("2.5"), 2.5);
    EXPECT_EQ(TypeConverter::DOConvert<double>(" -1,234.5 "), -1234.5);
    EXPECT_EQ(TypeConverter::DOConvert<double>("1e3"), 1000.0);
    EXPECT_EQ(TypeConverter::DOConvert<double>(".5"), 0.5);
    EXPECT_EQ(TypeConverter::DOConvert<float>("0.1"), 0.1f);
    EXPECT_TRUE(std::isinf(TypeConverter::DOConvert<double>("-Infinity")));
    // A group comma needs a digit before it and may not stand among the decimals, so ",5" and
    // "1.5,0" fail while "-1,234.5" is read. An exponent needs digits on both sides.
    for (const char* bad : {"", "1.2.3", "e5", "1e", "abc", ",5", "1.5,0"}) {
        EXPECT_THROW(TypeConverter::DOConvert<double>(bad), engine::FormatException) << bad;
    }
    // Beyond the largest double, about 1.8e308, and below, beyond the largest float, about 3.4e38.
    // Both raise instead of turning into infinity, which is accepted only when spelled out.
    EXPECT_THROW(TypeConverter::DOConvert<double>("1e400"), engine::OverflowException);
    EXPECT_THROW(TypeConverter::DOConvert<float>("1e39"), engine::OverflowException);
}

TEST(TypeConverterTest, ListsAndTexts) {
    EXPECT_TRUE(TypeConverter::DOConvert<std::vector<int32_t>>(Text()).empty());
    // An empty cell is a list of no elements, not a list with one unreadable element.
    EXPECT_TRUE(TypeConverter::DOConvert<std::vector<int32_t>>("").empty());
    EXPECT_EQ(TypeConverter::DOConvert<std::vector<int32_t>>("1#-2#3"), (std::vector<int32_t>{1, -2, 3}));
    EXPECT_EQ(TypeConverter::DOConvert<std::vector<double>>("0.5#2"), (std::vector<double>{0.5, 2}));
    EXPECT_EQ(TypeConverter::DOConvert<std::vector<bool>>("true#False"), (std::vector<bool>{true, false}));
    EXPECT_EQ(TypeConverter::DOConvert<std::vector<int64_t>>("5000000000"), (std::vector<int64_t>{5000000000}));
    // The empty part between the separators is converted like an empty int cell, which is an
    // error.
    EXPECT_THROW(TypeConverter::DOConvert<std::vector<int32_t>>("1##2"), engine::FormatException);
    // List elements keep the <comma> marker as written. Only a single string cell, as below, has
    // it turned into a comma.
    EXPECT_EQ(TypeConverter::DOConvert<std::vector<std::string>>("a<comma>b#c"),
              (std::vector<std::string>{"a<comma>b", "c"}));
    EXPECT_EQ(TypeConverter::DOConvert<std::string>("a<comma>b<comma>"), "a,b,");
    EXPECT_EQ(TypeConverter::DOConvert<std::string>(Text()), "");
}

TEST(TypeConverterTest, BigNumberCells) {
    const BigNumber oneAndHalfK = BigNumber::Parse("1.5K");
    // Three spellings of one value: a suffix, a number with its count of thousands groups (1.5 *
    // 1000^1 = 1500), and plain digits.
    for (const char* cell : {"1.5K", "1.5#1", "1500"}) {
        EXPECT_EQ(TypeConverter::DOConvert<BigNumber>(cell).CompareTo(oneAndHalfK), 0) << cell;
    }
    EXPECT_TRUE(TypeConverter::DOConvert<BigNumber>("").IsZero());
    EXPECT_TRUE(TypeConverter::DOConvert<BigNumber>(Text()).IsZero());
    // Three groups of thousands give the suffix B (K, M, B), and the third part is ignored.
    EXPECT_EQ(TypeConverter::DOConvert<BigNumber>("2.5#3#9").ToString(), "2.5B");
    // In a list "#" separates elements, so this is two numbers and not a number with a group
    // count.
    auto list = TypeConverter::DOConvert<std::vector<BigNumber>>("1K#2K");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].ToString(), "1K");
    EXPECT_EQ(list[1].ToString(), "2K");
}

// A fuzzed record with the cell 4444444444#444444444 wrote a suffix of 17 million letters and
// took seconds to read back.
TEST(TypeConverterTest, BigNumberCellGroupCountsStayInBounds) {
    // The limit is 1000 groups in either direction, inclusive: 1000 and -1000 pass, 1001 and -1001
    // raise.
    EXPECT_EQ(TypeConverter::DOConvert<BigNumber>("1#1000").Digits(), 1000);
    EXPECT_NO_THROW(TypeConverter::DOConvert<BigNumber>("1#-1000"));
    for (const char* cell : {"4444444444#444444444", "1#1001", "1#-1001"}) {
        EXPECT_THROW(TypeConverter::DOConvert<BigNumber>(cell), engine::OverflowException) << cell;
    }
}

TEST(TypeConverterTest, StoredValues) {
    using nlohmann::json;
    EXPECT_EQ(TypeConverter::DOConvert<int32_t>(json(int64_t{12})), 12);
    EXPECT_EQ(TypeConverter::DOConvert<int32_t>(json("12")), 12);
    // A stored fraction is rounded for an int target, whereas a cell text with a fraction is a
    // format error.
    EXPECT_EQ(TypeConverter::DOConvert<int32_t>(json(2.5)), 2);  // half to even
    EXPECT_EQ(TypeConverter::DOConvert<int32_t>(json(3.5)), 4);
    EXPECT_EQ(TypeConverter::DOConvert<int32_t>(json(true)), 1);
    EXPECT_EQ(TypeConverter::DOConvert<double>(json(3)), 3.0);
    EXPECT_EQ(TypeConverter::DOConvert<bool>(json(0)), false);
    EXPECT_EQ(TypeConverter::DOConvert<std::string>(json("a<comma>b")), "a<comma>b") << "a text stays as it is";
    EXPECT_EQ(TypeConverter::DOConvert<std::string>(json(5)), "5");
    // Capitalised, which a boolean cell can read back since it ignores case.
    EXPECT_EQ(TypeConverter::DOConvert<std::string>(json(true)), "True");
    EXPECT_EQ(TypeConverter::DOConvert<int32_t>(json(nullptr)), 0);
    EXPECT_EQ(TypeConverter::DOConvert<int32_t>(json::object()), 0);
    // An optional target keeps null apart from an empty text.
    EXPECT_EQ(TypeConverter::DOConvert<std::optional<std::string>>(json(nullptr)), std::nullopt);
    EXPECT_EQ(TypeConverter::DOConvert<std::vector<int32_t>>(json::array({1, 2})), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(TypeConverter::DOConvert<BigNumber>(json("1.5K")).ToString(), "1.5K");
    // 2^40 does not fit in 32 bits. Integer and floating-point sources are both range-checked, so
    // neither is cut down to a wrong value.
    EXPECT_THROW(TypeConverter::DOConvert<int32_t>(json(int64_t{1} << 40)), engine::OverflowException);
    EXPECT_THROW(TypeConverter::DOConvert<int32_t>(json(1e20)), engine::OverflowException);
    EXPECT_THROW(TypeConverter::DOConvert<int32_t>(json("x")), engine::FormatException);
}
