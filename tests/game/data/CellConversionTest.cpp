// Cell texts as the table readers convert them, one target type per group, including the
// invariant number form under a decimal-comma locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "game/data/TypeConverter.h"

using Modules::Converters::TypeConverter;
using Modules::Patterns::BigNumber;
using Text = std::optional<std::string>;

namespace {

template <class T>
T Convert(const Text& text) {
    return TypeConverter::DOConvert<T>(text);
}

TEST(CellConversion, Integers) {
    EXPECT_EQ(Convert<int32_t>(std::nullopt), 0);
    EXPECT_EQ(Convert<int32_t>(" -42 "), -42);
    EXPECT_EQ(Convert<int32_t>("+7"), 7);
    EXPECT_EQ(Convert<int64_t>("9000000000"), 9000000000LL);
    for (const char* bad : {"", "1.5", "1e3", "0x10", "12a", "--1"}) {
        EXPECT_THROW(Convert<int32_t>(bad), engine::FormatException) << bad;
    }
    EXPECT_THROW(Convert<int32_t>("2147483648"), engine::OverflowException);
}

TEST(CellConversion, Booleans) {
    EXPECT_FALSE(Convert<bool>(std::nullopt));
    for (const char* yes : {"true", "TRUE", " True "}) EXPECT_TRUE(Convert<bool>(yes)) << yes;
    EXPECT_FALSE(Convert<bool>("false"));
    for (const char* bad : {"1", "0", "", "yes"}) {
        EXPECT_THROW(Convert<bool>(bad), engine::FormatException) << bad;
    }
}

TEST(CellConversion, FloatingPointReadsTheSameUnderAnyLocale) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::vector<std::string> locales{"C"};
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) locales.push_back("de_DE.UTF-8");
    for (const std::string& name : locales) {
        std::setlocale(LC_ALL, name.c_str());
        EXPECT_EQ(Convert<double>(std::nullopt), 0.0) << name;
        EXPECT_EQ(Convert<double>("0.5"), 0.5) << name;
        EXPECT_EQ(Convert<float>("0.1"), 0.1f) << name;
        EXPECT_EQ(Convert<double>("1e3"), 1000.0) << name;
        EXPECT_THROW(Convert<double>(""), engine::FormatException) << name;
        EXPECT_THROW(Convert<float>("abc"), engine::FormatException) << name;
    }
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(CellConversion, Lists) {
    EXPECT_TRUE(Convert<std::vector<int32_t>>("").empty());
    EXPECT_TRUE(Convert<std::vector<int32_t>>(std::nullopt).empty());
    EXPECT_EQ(Convert<std::vector<int32_t>>("1#2#3"), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Convert<std::vector<float>>("0.5#2"), (std::vector<float>{0.5f, 2.0f}));
    EXPECT_EQ(Convert<std::vector<double>>("0.25"), (std::vector<double>{0.25}));
    EXPECT_EQ(Convert<std::vector<int64_t>>("-1#5000000000"), (std::vector<int64_t>{-1, 5000000000LL}));
    EXPECT_EQ(Convert<std::vector<bool>>("true#False"), (std::vector<bool>{true, false}));
    EXPECT_EQ(Convert<std::vector<std::string>>("Atlas#a<comma>b#"),
              (std::vector<std::string>{"Atlas", "a<comma>b", ""}));
    EXPECT_THROW(Convert<std::vector<int32_t>>("1##2"), engine::FormatException);
}

TEST(CellConversion, BigNumbers) {
    const BigNumber k15 = BigNumber::Parse("1.5K");
    for (const char* cell : {"1.5K", "1.5#1", "1500"}) {
        EXPECT_EQ(Convert<BigNumber>(cell).CompareTo(k15), 0) << cell;
    }
    EXPECT_EQ(Convert<BigNumber>("2.5#3").CompareTo(BigNumber::Parse("2.5B")), 0);
    EXPECT_EQ(Convert<BigNumber>("2#1#9").CompareTo(BigNumber::Parse("2K")), 0);  // extra pieces ignored
    EXPECT_TRUE(Convert<BigNumber>("").IsZero());
    EXPECT_TRUE(Convert<BigNumber>(std::nullopt).IsZero());
    const auto list = Convert<std::vector<BigNumber>>("1K#2K");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].CompareTo(BigNumber::Parse("2K")), 0);
    EXPECT_TRUE(Convert<std::vector<BigNumber>>("").empty());
    EXPECT_THROW(Convert<BigNumber>("x#1"), engine::FormatException);
}

TEST(CellConversion, TextsRestoreCommas) {
    EXPECT_EQ(Convert<std::string>("a<comma>b<comma>"), "a,b,");
    EXPECT_EQ(Convert<std::string>(""), "");
    EXPECT_EQ(Convert<std::string>(" keep  spaces "), " keep  spaces ");
}

}  // namespace
