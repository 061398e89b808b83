/*
 * Converts between clock readings, Unix seconds, UTC days and display texts. Current-time methods
 * read through Now, so a clock set by SetClock governs them all. Day comparisons use floor
 * division on whole seconds, while durations given as doubles are first rounded to milliseconds
 * and then split into fields. Values that do not fit raise engine exceptions instead of wrapping.
 */
#include "game/platform/TimeUtils.h"

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/Exceptions.h"

namespace Modules::Utilities {

namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::seconds;

std::function<TimeUtils::Clock::time_point()>& ClockOverride() {
    static std::function<TimeUtils::Clock::time_point()> clock;
    return clock;
}

// Rounds toward negative infinity, where plain division rounds toward zero. For -1 / 86400 the
// quotient 0 is lowered to -1, so the second before the epoch falls in the previous day.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Seconds to whole milliseconds, rounding half away from zero.
int64_t ToMilliseconds(double value) {
    if (std::isnan(value))
        throw engine::ArgumentException("TimeSpan does not accept floating point Not-a-Number values.");
    double ms = value * 1000.0;
    // 2^63 is exactly representable; anything at or beyond it cannot be held.
    if (!(std::fabs(ms) < 9223372036854775807.0))
        throw engine::OverflowException("TimeSpan overflowed because the duration is too long.");
    return std::llround(ms);
}

struct Parts {
    int64_t days, hours, minutes, seconds;
};

// Fields are truncated, not rounded, and each carries the sign of the input: 90061000 ms gives 1,
// 1, 1, 1, and -90000 ms gives minutes -1 and seconds -30.
Parts Split(int64_t ms) {
    return {ms / TimeUtils::Day_Milliseconds, (ms / 3600000) % 24, (ms / 60000) % 60, (ms / 1000) % 60};
}

// At least two digits; the sign stays in front of the padding.
std::string D2(int64_t v) {
    // Negating after the conversion to unsigned also works for the smallest int64, whose positive
    // value does not fit the signed type.
    std::string digits = std::to_string(v < 0 ? -static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return v < 0 ? "-" + digits : digits;
}

// Whole number with the current locale's digit grouping.
std::string N0(int64_t v) {
    std::string digits = std::to_string(v < 0 ? -static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
    const std::lconv* lc = std::localeconv();
    std::string sep = lc && lc->thousands_sep ? lc->thousands_sep : "";
    const char* grouping = lc && lc->grouping ? lc->grouping : "";
    if (!sep.empty() && *grouping != '\0') {
        std::string out;
        std::size_t end = digits.size();
        while (end > 0) {
            // Each grouping character is the size of one digit group, counted from the right. With
            // size 3 and a comma, 1234567 grows from 567 to 234,567 to 1,234,567.
            int size = static_cast<unsigned char>(*grouping);
            // These values mean no further grouping, so the remaining digits go in front as one
            // block.
            if (size <= 0 || size == CHAR_MAX) {
                out.insert(0, digits.substr(0, end));
                break;
            }
            std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(size), end);
            out.insert(0, digits.substr(end - take, take));
            end -= take;
            if (end > 0) out.insert(0, sep);
            // Moves on only while another size follows, so the last one repeats for all higher
            // digits.
            if (grouping[1] != '\0') ++grouping;
        }
        digits = out;
    }
    return v < 0 ? "-" + digits : digits;
}

}  // namespace

void TimeUtils::SetClock(std::function<Clock::time_point()> clock) { ClockOverride() = std::move(clock); }

TimeUtils::Clock::time_point TimeUtils::Now() {
    const auto& clock = ClockOverride();
    return clock ? clock() : Clock::now();
}

int64_t TimeUtils::GetCurrentUTCSeconds() { return duration_cast<seconds>(Now().time_since_epoch()).count(); }

// Unix milliseconds. Measured on the absolute clock, so the result does not move with the
// local zone's daylight saving or offset changes since 1970.
int64_t TimeUtils::GetCurrentUTCMilliSeconds() { return GetUTCMilliSecondsByDateTime(Now()); }

int64_t TimeUtils::GetUTCMilliSecondsByDateTime(Clock::time_point time) {
    return duration_cast<milliseconds>(time.time_since_epoch()).count();
}

// The result is strictly in the future: at exactly 86400 it is 172800, not the present midnight.
int64_t TimeUtils::GetTomorrowUTCSeconds() { return (FloorDiv(GetCurrentUTCSeconds(), Day_Seconds) + 1) * Day_Seconds; }

TimeUtils::DateTime TimeUtils::FromEpochSeconds(double totalSeconds) {
    return Epoch + milliseconds(ToMilliseconds(totalSeconds));
}

int TimeUtils::GetYMDDate(double totalSeconds) {
    // Flooring keeps times before 1970 on their own date: -1 gives 19691231, and 86400 gives
    // 19700102.
    auto day = std::chrono::floor<std::chrono::days>(FromEpochSeconds(totalSeconds));
    std::chrono::year_month_day ymd{day};
    return static_cast<int>(ymd.year()) * 10000 + static_cast<int>(static_cast<unsigned>(ymd.month())) * 100 +
           static_cast<int>(static_cast<unsigned>(ymd.day()));
}

bool TimeUtils::IsSameDay(int64_t day1, int64_t day2) {
    return FloorDiv(day1, Day_Seconds) == FloorDiv(day2, Day_Seconds);
}

bool TimeUtils::IsToday(int64_t dayToCompare) { return IsSameDay(GetCurrentUTCSeconds(), dayToCompare); }

bool TimeUtils::IsNextDay(int64_t lastTime, int64_t currentTime) {
    // Any later UTC day counts, not just the following one, and elapsed time is irrelevant: 86399
    // to 86400 is enough.
    return !IsSameDay(lastTime, currentTime) && lastTime < currentTime;
}

bool TimeUtils::IsNextDay(int64_t lastTime) { return IsNextDay(lastTime, GetCurrentUTCSeconds()); }

std::string TimeUtils::FormatDurationHMS(double timeSpan, bool withUnit) {
    if (timeSpan < 0) timeSpan = 0;
    Parts p = Split(ToMilliseconds(timeSpan));
    // Days are folded into hours, so 90061 seconds reads 25:01:01, or 25h 01m 01s with units.
    int64_t hours = p.days * 24 + p.hours;
    if (withUnit) return D2(hours) + "h " + D2(p.minutes) + "m " + D2(p.seconds) + "s";
    return D2(hours) + ":" + D2(p.minutes) + ":" + D2(p.seconds);
}

std::string TimeUtils::FormatDurationHM(double timeSpan) {
    Parts p = Split(ToMilliseconds(timeSpan));
    // Seconds are dropped and nothing is padded; with comma grouping by threes, 1234 hours reads
    // 1,234h 0m.
    return N0(p.days * 24 + p.hours) + "h " + N0(p.minutes) + "m";
}

std::string TimeUtils::FormatDurationMS(double timeSpan) {
    Parts p = Split(ToMilliseconds(timeSpan));
    // Hours and days are folded into minutes: 3725 seconds reads 62:05.
    return D2(p.days * 1440 + p.hours * 60 + p.minutes) + ":" + D2(p.seconds);
}

int64_t TimeUtils::HourToSeconds(double hour) {
    double s = hour * 3600.0;
    // The range is checked before the cast, since converting a double that does not fit int64 is
    // undefined. NaN is reported as an overflow here, unlike in ToMilliseconds.
    if (std::isnan(s) || !(std::fabs(s) < 9223372036854775807.0)) {
        throw engine::OverflowException("Arithmetic operation resulted in an overflow.");
    }
    // Drops the fraction: 0.0001 hours is 0.36 seconds and gives 0.
    return static_cast<int64_t>(s);
}

int64_t TimeUtils::DayToSeconds(int64_t day) {
    int64_t out = 0;
    // The builtin reports overflow without performing an undefined signed multiplication.
    if (__builtin_mul_overflow(day, Day_Seconds, &out)) {
        throw engine::OverflowException("Arithmetic operation resulted in an overflow.");
    }
    return out;
}

}  // namespace Modules::Utilities
