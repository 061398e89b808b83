#pragma once
// Cell and stored-value conversion. Number cells are read in the invariant form ("." as the
// decimal separator, "," as the group separator) whatever the process locale is: the shipped
// tables are written that way and must read the same everywhere.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"
#include "game/numbers/BigNumber.h"

namespace Modules::Converters {

class TypeConverter {
public:
    using Text = std::optional<std::string>;
    using BigNumber = Modules::Patterns::BigNumber;

    // Converts a cell's text (none when the cell is absent) to T. Supported: int32_t, bool,
    // double, int64_t, float, vectors of those and of std::string, BigNumber,
    // vector<BigNumber>; any other T is a text field built from a std::string.
    template <class T>
    static T DOConvert(const Text& text);
    template <class T>
    static T DOConvert(const std::string& text) {
        return DOConvert<T>(Text(text));
    }
    template <class T>
    static T DOConvert(const char* text) {
        return DOConvert<T>(text == nullptr ? Text() : Text(text));
    }

    // Converts a value read back from stored JSON to T: a value that already has T's kind
    // comes back as it is, a text goes through the cell conversion, numbers are widened or
    // narrowed (a value out of T's range is an OverflowException). A value that cannot become
    // T at all (null, an object, a boolean for a text list, ...) gives T's default.
    template <class T>
    static T DOConvert(const nlohmann::json& value);

    static int32_t GetIntNum(const Text& text);
    static bool GetBoolValue(const Text& text);
    static double GetDoubleNum(const Text& text);
    static int64_t GetLongNum(const Text& text);
    static float GetFloatNum(const Text& text);
    // "m#g" is m x 1000^g, for a group count g of at most MAX_CELL_GROUPS either way (an
    // OverflowException beyond); any other text is read by BigNumber::Parse.
    static BigNumber GetBigNumber(const Text& text);
    static constexpr int32_t MAX_CELL_GROUPS = 1000;
    static std::vector<int32_t> GetIntListNum(const Text& text);
    static std::vector<float> GetFloatListNum(const Text& text);
    static std::vector<double> GetDoubleListNum(const Text& text);
    static std::vector<bool> GetBoolListNum(const Text& text);
    static std::vector<int64_t> GetLongListNum(const Text& text);
    static std::vector<std::string> GetStringListNum(const Text& text);
    static std::vector<BigNumber> GetBigNumberListNum(const Text& text);

    // A text field: every "<comma>" becomes ",".
    static std::string GetStringValue(const Text& text);

private:
    template <class T>
    struct IsVector : std::false_type {};
    template <class E>
    struct IsVector<std::vector<E>> : std::true_type {};
    template <class T>
    struct IsOptionalText : std::false_type {};

    template <class T>
    static T FromJsonNumber(const nlohmann::json& value);
    template <class T>
    static T FromJsonBool(bool value);
    [[noreturn]] static void ThrowOverflow(const char* typeName);
    template <class T>
    static constexpr const char* IntegerName() {
        if constexpr (sizeof(T) <= 4)
            return "Int32";
        else
            return "Int64";
    }
    static std::string JsonScalarText(const nlohmann::json& value);
};

template <>
struct TypeConverter::IsOptionalText<std::optional<std::string>> : std::true_type {};

template <class T>
T TypeConverter::DOConvert(const Text& text) {
    if constexpr (std::is_same_v<T, int32_t>) {
        return GetIntNum(text);
    } else if constexpr (std::is_same_v<T, bool>) {
        return GetBoolValue(text);
    } else if constexpr (std::is_same_v<T, double>) {
        return GetDoubleNum(text);
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return GetLongNum(text);
    } else if constexpr (std::is_same_v<T, float>) {
        return GetFloatNum(text);
    } else if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
        return GetIntListNum(text);
    } else if constexpr (std::is_same_v<T, std::vector<double>>) {
        return GetDoubleListNum(text);
    } else if constexpr (std::is_same_v<T, std::vector<int64_t>>) {
        return GetLongListNum(text);
    } else if constexpr (std::is_same_v<T, std::vector<float>>) {
        return GetFloatListNum(text);
    } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
        return GetBoolListNum(text);
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        return GetStringListNum(text);
    } else if constexpr (std::is_same_v<T, BigNumber>) {
        return GetBigNumber(text);
    } else if constexpr (std::is_same_v<T, std::vector<BigNumber>>) {
        return GetBigNumberListNum(text);
    } else if constexpr (IsOptionalText<T>::value) {
        if (!text) return std::nullopt;
        return GetStringValue(text);
    } else {
        static_assert(std::is_constructible_v<T, std::string>, "TypeConverter: unsupported target type");
        return T(GetStringValue(text));
    }
}

template <class T>
T TypeConverter::FromJsonNumber(const nlohmann::json& value) {
    if constexpr (std::is_same_v<T, bool>) {
        if (value.is_number_float()) return value.get<double>() != 0.0;
        if (value.is_number_unsigned()) return value.get<uint64_t>() != 0;
        return value.get<int64_t>() != 0;
    } else if constexpr (std::is_integral_v<T>) {
        // Checked narrowing; a float rounds half to even first.
        if (value.is_number_float()) {
            constexpr double low = static_cast<double>(std::numeric_limits<T>::min());
            constexpr double highExclusive =
                std::is_signed_v<T> ? -low : static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
            double d = std::nearbyint(value.get<double>());
            if (!(d >= low && d < highExclusive)) ThrowOverflow(IntegerName<T>());
            return static_cast<T>(d);
        }
        if (value.is_number_unsigned()) {
            uint64_t u = value.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) {
                ThrowOverflow(IntegerName<T>());
            }
            return static_cast<T>(u);
        }
        int64_t i = value.get<int64_t>();
        if (i < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            (i > 0 && static_cast<uint64_t>(i) > static_cast<uint64_t>(std::numeric_limits<T>::max()))) {
            ThrowOverflow(IntegerName<T>());
        }
        return static_cast<T>(i);
    } else if constexpr (std::is_floating_point_v<T>) {
        double d = value.get<double>();
        if constexpr (std::is_same_v<T, float>) {
            if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
                ThrowOverflow("Single");
            }
        }
        return static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, BigNumber>) {
        return BigNumber(value.get<double>(), 0);
    } else if constexpr (std::is_same_v<T, std::string> || IsOptionalText<T>::value) {
        return JsonScalarText(value);
    } else {
        return T{};
    }
}

template <class T>
T TypeConverter::FromJsonBool(bool value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value;
    } else if constexpr (std::is_arithmetic_v<T>) {
        return static_cast<T>(value ? 1 : 0);
    } else if constexpr (std::is_same_v<T, std::string> || IsOptionalText<T>::value) {
        return std::string(value ? "True" : "False");
    } else {
        return T{};
    }
}

template <class T>
T TypeConverter::DOConvert(const nlohmann::json& value) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        // A text asked for as a text is already of the right kind: no "<comma>" replacement.
        if constexpr (std::is_same_v<T, std::string> || IsOptionalText<T>::value)
            return T(text);
        else
            return DOConvert<T>(Text(text));
    }
    if (value.is_boolean()) return FromJsonBool<T>(value.get<bool>());
    if (value.is_number()) return FromJsonNumber<T>(value);
    if constexpr (IsVector<T>::value && !std::is_same_v<T, std::vector<bool>>) {
        if (value.is_array()) {
            T result;
            result.reserve(value.size());
            for (const auto& element : value) result.push_back(DOConvert<typename T::value_type>(element));
            return result;
        }
    } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
        if (value.is_array()) {
            T result;
            for (const auto& element : value) result.push_back(DOConvert<bool>(element));
            return result;
        }
    }
    // Null, objects and arrays for scalar kinds cannot be cast: the default of T.
    return T{};
}

}  // namespace Modules::Converters
