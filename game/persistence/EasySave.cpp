/*
 * Splits 64-bit values into eight store entries and joins them again, and turns time points into
 * text and back. SaveLong and DeleteLong change the eight entries inside one batch, and LoadLong
 * reads them only after HasLong has found all eight. The header's templates send int64, double and
 * uint64 values here as bit patterns, and dates through FormatDateTime and ParseDateTime.
 */
#include "game/persistence/EasySave.h"

#include <cstdio>
#include <ctime>

namespace SaveSystem {

// Entry 0 takes the lowest byte, each as a decimal from 0 to 255: 300 is 0x012c, so entry 0 holds
// "44", entry 1 "1" and the rest "0". For -1 all eight hold "255".
void EasySave::SaveLong(const std::string& name, int64_t value) {
    engine::PrefsStore& store = Store();
    uint64_t bits = static_cast<uint64_t>(value);
    engine::PrefsStore::Batch batch(store);
    for (int i = 0; i < 8; ++i) {
        store.SetString(ByteName(name, i), std::to_string(static_cast<unsigned>((bits >> (8 * i)) & 0xff)));
    }
    batch.Commit();
}

// A missing text stays none, while a number outside low..high throws instead of being cut to fit.
std::optional<int32_t> EasySave::ParseSmall(const std::optional<std::string>& text, int32_t low, int32_t high) {
    if (!text) return std::nullopt;
    int32_t value = Modules::Converters::TypeConverter::GetIntNum(text);
    if (value < low || value > high) {
        throw engine::OverflowException("Value was either too large or too small for an unsigned byte.");
    }
    return value;
}

std::optional<int64_t> EasySave::LoadLong(const std::string& name) {
    if (!HasLong(name)) return std::nullopt;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
        // HasLong has found all eight entries, so piece can be dereferenced without a test.
        auto piece = ParseSmall(Store().GetString(ByteName(name, i)), 0, 255);
        bits |= static_cast<uint64_t>(*piece) << (8 * i);
    }
    return static_cast<int64_t>(bits);
}

// A set with even one entry missing counts as absent, so LoadLong never joins a partial number.
bool EasySave::HasLong(const std::string& name) {
    engine::PrefsStore& store = Store();
    for (int i = 0; i < 8; ++i) {
        if (!store.GetString(ByteName(name, i))) return false;
    }
    return true;
}

void EasySave::DeleteLong(const std::string& name) {
    engine::PrefsStore& store = Store();
    engine::PrefsStore::Batch batch(store);
    for (int i = 0; i < 8; ++i) store.DeleteKey(ByteName(name, i));
    batch.Commit();
}

std::string EasySave::FormatDateTime(DateTime value) {
    using namespace std::chrono;
    auto ticks = duration_cast<nanoseconds>(value.time_since_epoch()).count() / 100;  // 100 ns units
    int64_t seconds = ticks / 10000000;
    int64_t fraction = ticks % 10000000;
    // Division rounds toward zero, so a time before 1970 can leave a negative fraction; borrowing
    // one second brings it back to 0..9999999. One tick before the epoch becomes second -1 with
    // fraction 9999999, printed as 1969-12-31T23:59:59.9999999Z.
    if (fraction < 0) {
        fraction += 10000000;
        seconds -= 1;
    }
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%07lldZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<long long>(fraction));
    return text;
}

EasySave::DateTime EasySave::ParseDateTime(const std::string& text) {
    auto fail = [&]() -> DateTime {
        throw engine::FormatException("String '" + text + "' was not recognized as a valid DateTime.");
    };
    int year, month, day, hour, minute, second, used = 0;
    // %n gives the number of characters read. The full form takes 19, so 2024-5-01T12:34:56, which
    // takes 18, is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second, &used) !=
            6 ||
        used != 19) {
        return fail();
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return fail();
    size_t i = 19;
    int64_t ticks = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        int digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Digits after the seventh are read but dropped, and the loop below pads shorter
            // fractions: .5 becomes 5000000 ticks.
            if (digits < 7) ticks = ticks * 10 + (text[i] - '0');
            ++digits;
            ++i;
        }
        if (digits == 0) return fail();
        for (; digits < 7; ++digits) ticks *= 10;
    }
    int offsetMinutes = 0;
    if (i < text.size() && text[i] == 'Z') {
        ++i;
    } else if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        int oh, om, n = 0;
        if (std::sscanf(text.c_str() + i + 1, "%2d:%2d%n", &oh, &om, &n) != 2 || n != 5) return fail();
        offsetMinutes = (oh * 60 + om) * (text[i] == '-' ? -1 : 1);
        i += 6;
    }
    // Leftover characters are refused; a text that simply ends here, with no Z or offset, is read
    // as UTC.
    if (i != text.size()) return fail();
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Local time is UTC plus the offset, hence the subtraction: 12:00+02:00 is 10:00 UTC.
    int64_t seconds = static_cast<int64_t>(timegm(&tm)) - offsetMinutes * 60;
    using namespace std::chrono;
    return DateTime(duration_cast<system_clock::duration>(nanoseconds(seconds * 1000000000LL + ticks * 100)));
}

}  // namespace SaveSystem
