// Number cells of the tables are written with "." and must read the same whatever the
// process locale is; the full cell rules are covered in TypeConverterTest.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "game/core/TypeConverter.h"

using Modules::Converters::TypeConverter;
using Modules::Patterns::BigNumber;

namespace {

class DecimalCommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        saved = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) return;
        }
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, saved.c_str()); }
    std::string saved;
};

TEST_F(DecimalCommaLocale, NumberCellsReadInTheInvariantForm) {
    EXPECT_EQ(TypeConverter::DOConvert<double>("0.5"), 0.5);
    EXPECT_EQ(TypeConverter::DOConvert<float>("0.1"), 0.1f);
    EXPECT_EQ(TypeConverter::DOConvert<std::vector<float>>("0.5#2.25"), (std::vector<float>{0.5f, 2.25f}));
    EXPECT_THROW(TypeConverter::DOConvert<double>("0,5x"), engine::FormatException);
    // Both big-number cell forms: mantissa#groups (a double) and suffixed text.
    EXPECT_EQ(TypeConverter::DOConvert<BigNumber>("2.5#3").CompareTo(BigNumber(2.5, 3)), 0);
    EXPECT_EQ(TypeConverter::DOConvert<BigNumber>("1.5K").CompareTo(BigNumber(1500.0, 0)), 0);
}

}  // namespace
