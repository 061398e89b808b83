#pragma once
// The range a number column of a configuration table accepts. Each model lists its columns'
// ranges; a cell outside its range (NaN included) fails the table at load, naming the table,
// the line, the column and the range.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/numbers/BigNumber.h"

namespace Data::AutoCSV {

struct ColumnRange {
    const char* column;
    double min, max;

    bool Holds(int32_t v) const { return v >= min && v <= max; }
    bool Holds(float v) const { return v >= min && v <= max; }  // false for NaN
    bool Holds(double v) const { return v >= min && v <= max; }
    bool Holds(const Modules::Patterns::BigNumber& v) const {
        return !(v < Modules::Patterns::BigNumber(min)) && !(Modules::Patterns::BigNumber(max) < v);
    }

    std::string Text() const { return Number(min) + " to " + Number(max); }

private:
    static std::string Number(double v) {
        if (std::floor(v) == v && std::abs(v) < 1e18) return std::to_string(static_cast<long long>(v));
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }
};

// The range of `column` in a model's list, or nullptr for a column without one.
template <std::size_t N>
const ColumnRange* FindRange(const ColumnRange (&ranges)[N], const std::string& column) {
    for (const ColumnRange& r : ranges)
        if (column == r.column) return &r;
    return nullptr;
}

}  // namespace Data::AutoCSV
