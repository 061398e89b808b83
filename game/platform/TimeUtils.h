#pragma once
// Wall clock, Unix time stamps and UTC calendar days, and duration texts for display. Time
// stamps are whole UTC seconds since the Unix epoch.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace Modules::Utilities {

class TimeUtils {
public:
    using Clock = std::chrono::system_clock;
    using DateTime = std::chrono::sys_time<std::chrono::milliseconds>;

    static inline const DateTime Epoch{};
    static constexpr int Hour_To_Second = 3600;
    static constexpr int Day_To_Second = 86400;
    static constexpr int64_t Day_Seconds = 86400;
    static constexpr int64_t Day_Milliseconds = 86400000;

    static int64_t GetCurrentUTCSeconds();
    static int64_t GetCurrentUTCMilliSeconds();
    static int64_t GetUTCMilliSecondsByDateTime(Clock::time_point time);
    static int64_t GetTomorrowUTCSeconds();
    static DateTime FromEpochSeconds(double totalSeconds);
    static int GetYMDDate(double totalSeconds);
    static bool IsSameDay(int64_t day1, int64_t day2);
    static bool IsToday(int64_t dayToCompare);
    static bool IsNextDay(int64_t lastTime, int64_t currentTime);
    static bool IsNextDay(int64_t lastTime);
    static std::string FormatDurationHMS(double timeSpan, bool withUnit);
    static std::string FormatDurationHM(double timeSpan);
    static std::string FormatDurationMS(double timeSpan);
    static int64_t HourToSeconds(double hour);
    static int64_t DayToSeconds(int64_t day);

    // Replaces the wall clock (tests); an empty function restores the system clock.
    static void SetClock(std::function<Clock::time_point()> clock);

private:
    static Clock::time_point Now();
};

}  // namespace Modules::Utilities
