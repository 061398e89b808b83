/*
 * Checks the parsing of hex colours, including the text it rejects, and two small helpers for
 * rotating a point and visiting a list in order.
 */
#include "game/core/Extensions.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Exceptions.h"

using Modules::Patterns::Extensions;

TEST(ExtensionsTest, ToColor) {
    struct Case {
        const char* text;
        float r, g, b, a;
    };
    // Six digits get full alpha. FFF is taken as the eight digits 00000FFF, so blue is 0F, or 15,
    // and alpha is FF.
    const Case cases[] = {
        {"#FF8000", 1, 128 / 255.0f, 0, 1},
        {"FF800080", 1, 128 / 255.0f, 0, 128 / 255.0f},
        {"#00ff0040", 0, 1, 0, 64 / 255.0f},
        {"FFF", 0, 0, 15 / 255.0f, 1},  // not six digits: read as a plain number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Color color = Extensions::ToColor(c.text);
        EXPECT_FLOAT_EQ(color.r, c.r);
        EXPECT_FLOAT_EQ(color.g, c.g);
        EXPECT_FLOAT_EQ(color.b, c.b);
        EXPECT_FLOAT_EQ(color.a, c.a);
    }
    EXPECT_THROW(Extensions::ToColor("#GG8000"), engine::FormatException);
    EXPECT_THROW(Extensions::ToColor(""), engine::FormatException);
    // Only one leading # is dropped.
    EXPECT_THROW(Extensions::ToColor("##FF8000"), engine::FormatException);
    // Ten digits do not fit in 32 bits.
    EXPECT_THROW(Extensions::ToColor("FF8000FF00"), engine::OverflowException);
}

// The offset from the pivot is (1, 0, 0). A quarter turn about y makes it (0, 0, -1), and adding
// the pivot gives (1, 0, 0).
TEST(ExtensionsTest, RotateAroundPivotAndForEach) {
    engine::Vector3 p =
        Extensions::RotateAroundPivot(engine::Vector3(2, 0, 1), engine::Vector3(1, 0, 1), engine::Vector3(0, 90, 0));
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);

    std::vector<int> seen;
    Extensions::ForEach(std::vector<int>{3, 1, 2}, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{3, 1, 2}));
}
