/*
 * Checks the random helpers by bounds and by replayed draws instead of fixed numbers, because
 * results differ from run to run. Loops repeat the draws so that an out-of-range value has many
 * chances to appear. Exact comparisons appear only where a draw restarts from the run's seed,
 * through the flag on Range or through Shuffle.
 */
#include "game/platform/RandomUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Modules::Utilities::RandomUtils;

TEST(RandomUtilsTest, RangesStayInBounds) {
    // Equal bounds give that bound, although the integer form leaves its upper end out.
    EXPECT_EQ(RandomUtils::Range(5, 5, false), 5);
    for (int i = 0; i < 200; ++i) {
        int n = RandomUtils::Range(0, 3);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 3);
        float f = RandomUtils::Range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
        engine::Vector3 v = RandomUtils::Range(engine::Vector3(0, 1, 2), engine::Vector3(0, 1, 3));
        // Components are drawn separately: x and y have equal ends and must come out exact, while
        // z varies.
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.y, 1.0f);
        EXPECT_GE(v.z, 2.0f);
        EXPECT_LE(v.z, 3.0f);
    }
    EXPECT_TRUE(RandomUtils::TestRange(3, 0, 3));
    EXPECT_FALSE(RandomUtils::TestRangeReverse(3, 0, 3));
    EXPECT_TRUE(RandomUtils::TestRange(2.0f, 0.0f, 2.0f));
}

TEST(RandomUtilsTest, ShuffleRestartsFromTheRunSeed) {
    const int first = RandomUtils::Range(0, 1000000, true);
    // Moves the sequence on, so the next equality proves a restart and not merely an unchanged
    // state.
    RandomUtils::Range(0, 1000000);
    EXPECT_EQ(RandomUtils::Range(0, 1000000, true), first);
    const float f = RandomUtils::Range(0.0f, 1.0f, true);
    EXPECT_EQ(RandomUtils::Range(0.0f, 1.0f, true), f);
    RandomUtils::Shuffle();
    EXPECT_EQ(RandomUtils::Range(0, 1000000), first);
    EXPECT_NE(RandomUtils::RandomSeed(), 2147483647);
}

TEST(RandomUtilsTest, TestGroup) {
    for (int i = 0; i < 500; ++i) {
        int k = RandomUtils::TestGroup({1, 0, 3});
        // Index 1 has weight 0 and must not be picked.
        EXPECT_NE(k, 1);
        EXPECT_TRUE(k == 0 || k == 2 || k == -1);
    }
    EXPECT_EQ(RandomUtils::TestGroup({}), -1);
    EXPECT_EQ(RandomUtils::TestGroup({0, 0}), -1);
}

TEST(RandomUtilsTest, Picking) {
    const std::vector<std::string> all{"a", "b", "c"};
    std::vector<std::string> unique = RandomUtils::PickUnique(all, 5);
    // The picking order is random, so sort before comparing; asking for five of three gives each
    // once.
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(unique, all);
    EXPECT_EQ(RandomUtils::PickUnique(all, 2).size(), 2u);
    EXPECT_TRUE(RandomUtils::PickUnique(all, 0).empty());

    EXPECT_TRUE(RandomUtils::PickRepeatable(all, 0).empty());
    EXPECT_TRUE(RandomUtils::PickRepeatable(std::vector<int>{}, 4).empty());
    std::vector<std::string> picks = RandomUtils::PickRepeatable(all, 10);
    EXPECT_EQ(picks.size(), 10u);
    for (const auto& p : picks) EXPECT_NE(std::find(all.begin(), all.end(), p), all.end());
}
