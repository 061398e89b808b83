/*
 * Checks that "1.5K" parses and prints back as the same text.
 */
#include <gtest/gtest.h>
#include "game/numbers/BigNumber.h"
TEST(Smoke, Builds) { EXPECT_EQ(Modules::Patterns::BigNumber::Parse("1.5K").ToString(), "1.5K"); }
