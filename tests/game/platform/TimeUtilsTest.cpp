/*
 * Checks calendar rules, clock readings and duration texts, all counted in UTC seconds. Tests that
 * depend on the present install a fixed clock through SetNow, and TearDown removes it so that no
 * later test sees frozen time. The inputs sit on both sides of a limit, such as midnight, a half
 * millisecond or a rounded-up minute.
 */
#include "game/platform/TimeUtils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>

#include "engine/core/Exceptions.h"

using Modules::Utilities::TimeUtils;

namespace {

class TimeUtilsTest : public ::testing::Test {
protected:
    void SetNow(int64_t unixSeconds) {
        // The seconds are captured by value, so the clock stays at this instant until SetNow is
        // called again.
        TimeUtils::SetClock([unixSeconds] { return TimeUtils::Clock::time_point(std::chrono::seconds(unixSeconds)); });
    }
    void TearDown() override { TimeUtils::SetClock(nullptr); }
};

}  // namespace

TEST_F(TimeUtilsTest, DayRules) {
    EXPECT_EQ(TimeUtils::GetYMDDate(0), 19700101);
    EXPECT_EQ(TimeUtils::GetYMDDate(86399), 19700101);
    EXPECT_EQ(TimeUtils::GetYMDDate(86400), 19700102);
    // Exactly 19782 days after the epoch, which lands on a leap day.
    EXPECT_EQ(TimeUtils::GetYMDDate(1709164800), 20240229);
    EXPECT_TRUE(TimeUtils::IsSameDay(0, 86399));
    EXPECT_FALSE(TimeUtils::IsSameDay(86399, 86400));
    EXPECT_FALSE(TimeUtils::IsSameDay(-1, 1));  // the day before the epoch is another day
    EXPECT_FALSE(TimeUtils::IsNextDay(86400, 0));
    // A later day counts even when it is not the one directly after; the earlier time comes first.
    EXPECT_TRUE(TimeUtils::IsNextDay(0, 3 * 86400));
    EXPECT_FALSE(TimeUtils::IsNextDay(10, 20));
}

TEST_F(TimeUtilsTest, ClockBasedOperations) {
    SetNow(90000);
    EXPECT_EQ(TimeUtils::GetCurrentUTCSeconds(), 90000);
    EXPECT_EQ(TimeUtils::GetCurrentUTCMilliSeconds(), 90000000);
    // The next midnight, not 24 hours from now: 90000 lies in the day from 86400 to 172799.
    EXPECT_EQ(TimeUtils::GetTomorrowUTCSeconds(), 172800);
    EXPECT_TRUE(TimeUtils::IsToday(86400));
    EXPECT_FALSE(TimeUtils::IsToday(86399));
    EXPECT_TRUE(TimeUtils::IsNextDay(86399));
    EXPECT_FALSE(TimeUtils::IsNextDay(90001));
    SetNow(172800);
    // Midnight already belongs to the new day, so tomorrow is one full day on.
    EXPECT_EQ(TimeUtils::GetTomorrowUTCSeconds(), 259200);
}

TEST_F(TimeUtilsTest, FromEpochSecondsRoundsToMilliseconds) {
    // 1000.5 ms goes away from zero, and the negative case mirrors it.
    EXPECT_EQ(TimeUtils::FromEpochSeconds(1.0005).time_since_epoch().count(), 1001);
    EXPECT_EQ(TimeUtils::FromEpochSeconds(-1.0005).time_since_epoch().count(), -1001);
    EXPECT_EQ(TimeUtils::GetUTCMilliSecondsByDateTime(TimeUtils::FromEpochSeconds(2.25)), 2250);
}

TEST_F(TimeUtilsTest, DurationFormats) {
    struct Case {
        double seconds;
        const char* hms;
        const char* hmsUnit;
        const char* hm;
        const char* ms;
    };
    // Seconds are rounded to milliseconds first and then cut: 59.9996 becomes 60000 ms and shows a
    // minute, 59.9994 becomes 59999 ms and shows 59. Hours do not wrap into days.
    const Case cases[] = {
        {3725, "01:02:05", "01h 02m 05s", "1h 2m", "62:05"},
        {0, "00:00:00", "00h 00m 00s", "0h 0m", "00:00"},
        {360000, "100:00:00", "100h 00m 00s", "100h 0m", "6000:00"},
        {26 * 3600 + 1, "26:00:01", "26h 00m 01s", "26h 0m", "1560:01"},
        {59.9996, "00:01:00", "00h 01m 00s", "0h 1m", "01:00"},
        {59.9994, "00:00:59", "00h 00m 59s", "0h 0m", "00:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(TimeUtils::FormatDurationHMS(c.seconds, false), c.hms);
        EXPECT_EQ(TimeUtils::FormatDurationHMS(c.seconds, true), c.hmsUnit);
        EXPECT_EQ(TimeUtils::FormatDurationHM(c.seconds), c.hm);
        EXPECT_EQ(TimeUtils::FormatDurationMS(c.seconds), c.ms);
    }
    // Only the hours-minutes-seconds form clamps negatives.
    EXPECT_EQ(TimeUtils::FormatDurationHMS(-5, false), "00:00:00");
    // Parts are cut toward zero and each keeps the sign: -3725 s is -1 h, then -125 s gives -2 m.
    EXPECT_EQ(TimeUtils::FormatDurationHM(-3725), "-1h -2m");
    EXPECT_EQ(TimeUtils::FormatDurationMS(-65), "-01:-05");
    EXPECT_THROW(TimeUtils::FormatDurationMS(1e300), engine::OverflowException);
}

TEST_F(TimeUtilsTest, HoursUseLocaleGrouping) {
    // "C" has no grouping; a grouping locale separates thousands when one is installed.
    EXPECT_EQ(TimeUtils::FormatDurationHM(3600.0 * 12345), "12345h 0m");
    if (std::setlocale(LC_NUMERIC, "en_US.UTF-8") != nullptr) {
        EXPECT_EQ(TimeUtils::FormatDurationHM(3600.0 * 1234567), "1,234,567h 0m");
        // The locale belongs to the whole process, so grouping would leak into later tests.
        std::setlocale(LC_NUMERIC, "C");
    }
}

TEST_F(TimeUtilsTest, Conversions) {
    EXPECT_EQ(TimeUtils::HourToSeconds(1.5), 5400);
    EXPECT_EQ(TimeUtils::HourToSeconds(-0.0001), 0);
    // 3.564 s is cut to 3, not rounded; likewise -0.36 s above becomes 0, not -1.
    EXPECT_EQ(TimeUtils::HourToSeconds(0.00099), 3);
    EXPECT_EQ(TimeUtils::DayToSeconds(3), 259200);
    EXPECT_THROW(TimeUtils::DayToSeconds(INT64_MAX / 2), engine::OverflowException);
}
