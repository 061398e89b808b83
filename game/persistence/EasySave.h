/*
 * Chooses at compile time, from the type T, how a value is laid out in the preferences store and
 * under which entry names. Small integers and floats use the store's own number entries, texts and
 * text-like forms use string entries, and 64-bit values go through the eight-entry long helpers.
 * Types outside the table are taken as records and pass through RecordCodec as XML. Save, TryLoad,
 * HasKey and Delete each branch on T separately, so a change to one type's layout or suffix has to
 * be made in all four.
 */
#pragma once
// Typed values in the preferences store, each under the caller's name plus a suffix naming
// its type ("int", "float", "string", "bool", "long<i>byte", ...). Values that take several
// entries are written in one store transaction, so a crash leaves all of them or none.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/core/Exceptions.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/TypeConverter.h"
#include "game/persistence/RecordCodec.h"

namespace SaveSystem {

class EasySave {
public:
    using DateTime = std::chrono::system_clock::time_point;

    // Stores `value` by its type's row of the suffix table.
    template <class T>
    static void Save(const std::string& key, const T& value);
    // The value when HasKey<T>(key) holds, else T's default.
    template <class T>
    static T Load(const std::string& key) {
        // Only an absent entry turns into T{}, such as 0 or an empty text; an exception from a
        // malformed entry still reaches the caller.
        return TryLoad<T>(key).value_or(T{});
    }
    // The value, or none when its entry is absent.
    template <class T>
    static std::optional<T> TryLoad(const std::string& key);
    // Looks for the entry of this type alone: a key saved as int32_t is not found when asked for
    // as float.
    template <class T>
    static bool HasKey(const std::string& key);
    // Removes the entry of this type alone; values of other types under the same key stay.
    template <class T>
    static void Delete(const std::string& key);

    // Date and time as ISO 8601 UTC text with seven decimals: 2024-05-01T12:34:56.1234567Z.
    static std::string FormatDateTime(DateTime value);
    // Accepts that form with any number of decimals and a Z or +hh:mm offset; throws
    // engine::FormatException otherwise.
    static DateTime ParseDateTime(const std::string& text);

private:
    static engine::PrefsStore& Store() { return engine::PlayerPrefs::Store(); }
    // The byte index sits inside the suffix: "score" with i = 3 gives "scorelong3byte". Saved data
    // is found by these names, so changing the pattern loses it.
    static std::string ByteName(const std::string& name, int i) { return name + "long" + std::to_string(i) + "byte"; }
    static void SaveLong(const std::string& name, int64_t value);
    static std::optional<int64_t> LoadLong(const std::string& name);
    static bool HasLong(const std::string& name);
    static void DeleteLong(const std::string& name);
    static std::optional<int32_t> ParseSmall(const std::optional<std::string>& text, int32_t low, int32_t high);

    // int64_t is an alias of long or of long long depending on the platform; naming both lets long
    // long take this path in either case.
    template <class T>
    static constexpr bool IsInt64 = std::is_same_v<T, int64_t> || std::is_same_v<T, long long>;
    template <class T>
    static constexpr bool IsUInt64 = std::is_same_v<T, uint64_t> || std::is_same_v<T, unsigned long long>;

    // Suffixes keep values of different types apart under one key. The 64-bit types and double are
    // not listed because the callers branch to the long helpers before they ask for a suffix; a
    // type that falls through is named by RecordCodec.
    template <class T>
    static std::string SuffixOf() {
        if constexpr (std::is_same_v<T, int32_t>)
            return "int";
        else if constexpr (std::is_same_v<T, float>)
            return "float";
        else if constexpr (std::is_same_v<T, std::string>)
            return "string";
        else if constexpr (std::is_same_v<T, bool>)
            return "bool";
        else if constexpr (std::is_same_v<T, uint8_t>)
            return "byte";
        else if constexpr (std::is_same_v<T, int16_t>)
            return "short";
        else if constexpr (std::is_same_v<T, char>)
            return "char";
        else if constexpr (std::is_same_v<T, DateTime>)
            return "DateTime";
        else if constexpr (std::is_same_v<T, uint32_t>)
            return "uint";
        else if constexpr (std::is_same_v<T, uint16_t>)
            return "ushort";
        else
            return RecordCodec::TypeName<T>();
    }
};

// Writes through the branch for T; TryLoad must have the matching branch, with the same suffix and
// the same encoding.
template <class T>
void EasySave::Save(const std::string& key, const T& value) {
    engine::PrefsStore& store = Store();
    if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int16_t> || std::is_same_v<T, uint16_t>) {
        // Every int16_t and uint16_t value fits in an int32_t, so widening loses nothing.
        store.SetInt(key + SuffixOf<T>(), static_cast<int32_t>(value));
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        // The bit pattern, read back the same way.
        int32_t bits;
        // Values above 2147483647 come out negative in the store: 4294967295 is kept as -1.
        std::memcpy(&bits, &value, sizeof bits);
        store.SetInt(key + "uint", bits);
    } else if constexpr (std::is_same_v<T, float>) {
        store.SetFloat(key + "float", value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        store.SetString(key + "string", value);
    } else if constexpr (std::is_same_v<T, bool>) {
        store.SetString(key + "bool", value ? "1" : "0");
    } else if constexpr (std::is_same_v<T, uint8_t>) {
        store.SetString(key + "byte", std::to_string(static_cast<int>(value)));
    } else if constexpr (std::is_same_v<T, char>) {
        store.SetString(key + "char", std::string(1, value));
    } else if constexpr (std::is_same_v<T, DateTime>) {
        store.SetString(key + "DateTime", FormatDateTime(value));
    } else if constexpr (IsInt64<T>) {
        SaveLong(key, static_cast<int64_t>(value));
    } else if constexpr (std::is_same_v<T, double>) {
        int64_t bits;
        // The bits are copied, not the number converted, so fractions survive exactly: 1.0 is
        // 0x3ff0000000000000, which puts 240 in entry 6, 63 in entry 7 and 0 in the others.
        std::memcpy(&bits, &value, sizeof bits);
        // The added "double" keeps these eight entries apart from an int64_t under the same key:
        // "xdoublelong0byte" against "xlong0byte".
        SaveLong(key + "double", bits);
    } else if constexpr (IsUInt64<T>) {
        int64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        SaveLong(key + "ulong", bits);
    } else {
        // Stops the build for a type that has no branch above and lists no fields, such as a raw
        // pointer.
        static_assert(ListsFields<T>, "EasySave: a record type must list its fields");
        store.SetString(key + SuffixOf<T>(), RecordCodec::ToXml(value));
    }
}

// Returns none only for an absent entry. Entries that are present but unreadable can throw:
// FormatException for a bad char or date, OverflowException for a byte out of range.
template <class T>
std::optional<T> EasySave::TryLoad(const std::string& key) {
    engine::PrefsStore& store = Store();
    if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int16_t> || std::is_same_v<T, uint16_t>) {
        auto v = store.GetInt(key + SuffixOf<T>());
        if (!v) return std::nullopt;
        // Undoes the widening done by Save.
        return static_cast<T>(*v);
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        auto v = store.GetInt(key + "uint");
        if (!v) return std::nullopt;
        uint32_t value;
        // Copies the signed pattern back into the unsigned type, so a stored -1 is 4294967295
        // again.
        std::memcpy(&value, &*v, sizeof value);
        return value;
    } else if constexpr (std::is_same_v<T, float>) {
        return store.GetFloat(key + "float");
    } else if constexpr (std::is_same_v<T, std::string>) {
        return store.GetString(key + "string");
    } else if constexpr (std::is_same_v<T, bool>) {
        auto v = store.GetString(key + "bool");
        if (!v) return std::nullopt;
        // Any text other than "1" reads as false, not as an error.
        return *v == "1";
    } else if constexpr (std::is_same_v<T, uint8_t>) {
        auto v = ParseSmall(store.GetString(key + "byte"), 0, 255);
        if (!v) return std::nullopt;
        return static_cast<uint8_t>(*v);
    } else if constexpr (std::is_same_v<T, char>) {
        auto v = store.GetString(key + "char");
        if (!v) return std::nullopt;
        // Save writes exactly one character, so an empty or longer text did not come from it.
        if (v->size() != 1) throw engine::FormatException("String must be exactly one character long.");
        return (*v)[0];
    } else if constexpr (std::is_same_v<T, DateTime>) {
        auto v = store.GetString(key + "DateTime");
        if (!v) return std::nullopt;
        return ParseDateTime(*v);
    } else if constexpr (IsInt64<T>) {
        auto v = LoadLong(key);
        if (!v) return std::nullopt;
        return static_cast<T>(*v);
    } else if constexpr (std::is_same_v<T, double> || IsUInt64<T>) {
        // These names must equal the ones Save builds, or the eight entries are not found.
        auto v = LoadLong(key + (std::is_same_v<T, double> ? "double" : "ulong"));
        if (!v) return std::nullopt;
        T value;
        // T is eight bytes wide here, the same as the loaded int64_t, so the copy restores every
        // bit.
        std::memcpy(&value, &*v, sizeof value);
        return value;
    } else {
        static_assert(ListsFields<T>, "EasySave: a record type must list its fields");
        auto v = store.GetString(key + SuffixOf<T>());
        if (!v) return std::nullopt;
        return RecordCodec::FromXml<T>(*v);
    }
}

// For 64-bit types and double the answer is true only when all eight entries exist, the same test
// LoadLong applies.
template <class T>
bool EasySave::HasKey(const std::string& key) {
    if constexpr (IsInt64<T>)
        return HasLong(key);
    else if constexpr (std::is_same_v<T, double>)
        return HasLong(key + "double");
    else if constexpr (IsUInt64<T>)
        return HasLong(key + "ulong");
    else
        return Store().HasKey(key + SuffixOf<T>());
}

// Follows the same branches as HasKey, so the 64-bit types and double lose all eight of their
// entries together.
template <class T>
void EasySave::Delete(const std::string& key) {
    if constexpr (IsInt64<T>)
        DeleteLong(key);
    else if constexpr (std::is_same_v<T, double>)
        DeleteLong(key + "double");
    else if constexpr (IsUInt64<T>)
        DeleteLong(key + "ulong");
    else
        Store().DeleteKey(key + SuffixOf<T>());
}

}  // namespace SaveSystem
