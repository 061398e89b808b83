/*
 * Compares colour arithmetic and conversion, and rectangle edges, containment and overlap, with
 * fixed expected values, including those at clamping limits and on borders.
 */
#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"

using namespace engine;

TEST(Color, Arithmetic) {
    EXPECT_EQ(Color().a, 1.0f);
    EXPECT_EQ(Color(1, 0, 0), Color::red());
    EXPECT_EQ(Color::clear().a, 0.0f);
    EXPECT_EQ(Color::white() * Color(0.5f, 0.25f, 1, 0.5f), Color(0.5f, 0.25f, 1, 0.5f));
    EXPECT_EQ(Color::white() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    // Sums are not clamped: both alphas are 1, so the result has an alpha of 2.
    EXPECT_EQ(Color::red() + Color::green(), Color(1, 1, 0, 2));
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color::gray());
    // The factor 3 is clamped to 1, so the result stops at the end colour.
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 3.0f), Color::white());
    float h, s, v;
    Color::RGBToHSV(Color(0, 0.5f, 0.5f), h, s, v);
    // Hue runs from 0 to 1 for a full circle, so cyan at 180 degrees is 0.5.
    EXPECT_NEAR(h, 0.5f, 1e-5f);
    EXPECT_EQ(Color::HSVToRGB(h, s, v), Color(0, 0.5f, 0.5f));
    EXPECT_EQ(Color::red().ToString(), "RGBA(1.000, 0.000, 0.000, 1.000)");
}

TEST(Rect, EdgesContainsOverlaps) {
    const Rect r(1, 2, 4, 6);
    EXPECT_EQ(r.xMin(), 1.0f);
    EXPECT_EQ(r.xMax(), 5.0f);
    EXPECT_EQ(r.yMax(), 8.0f);
    EXPECT_EQ(r.center(), Vector2(3, 5));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 5, 8), r);
    // The lower edges belong to the rectangle and the upper ones do not: (1,2) is inside, while x
    // = 5 and y = 8 are outside.
    const struct {
        Vector2 p;
        bool in;
    } points[] = {
        {{1, 2}, true}, {{4.99f, 7.99f}, true}, {{5, 5}, false}, {{3, 8}, false}, {{0.99f, 5}, false},
    };
    for (const auto& c : points) EXPECT_EQ(r.Contains(c.p), c.in) << c.p;
    // Covers the same area as r, written from the opposite corner with negative sizes. Such a
    // rectangle contains points only when the extra flag allows it.
    const Rect flipped(5, 8, -4, -6);
    EXPECT_FALSE(flipped.Contains(Vector2(3, 5)));
    EXPECT_TRUE(flipped.Contains(Vector2(3, 5), true));
    EXPECT_TRUE(r.Overlaps(Rect(4, 7, 3, 3)));
    EXPECT_FALSE(r.Overlaps(Rect(5, 2, 1, 1)));  // touching edges only
    // With negative sizes this spans 4 to 6 by 7 to 9, which shares a corner area with r.
    EXPECT_TRUE(r.Overlaps(Rect(6, 9, -2, -2), true));
    Rect moved = r;
    moved.SetXMin(0);
    // Moving the left edge keeps the right one in place, so the width grows from 4 to 5.
    EXPECT_EQ(moved.xMax(), 5.0f);
    moved.SetCenter(Vector2(0, 0));
    EXPECT_EQ(moved.center(), Vector2(0, 0));
    EXPECT_EQ(r.PointToNormalized(Vector2(3, 5)), Vector2(0.5f, 0.5f));
    EXPECT_EQ(r.NormalizedToPoint(Vector2(1, 0)), Vector2(5, 2));
}
