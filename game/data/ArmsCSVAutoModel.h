#pragma once
// One row of "CSV/arms": a weapon.
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/ColumnRange.h"
#include "game/numbers/BigNumber.h"

namespace Data::AutoCSV {

class ArmsCSVAutoModel {
public:
    static constexpr const char* TypeName = "Data.AutoCSV.ArmsCSVAutoModel";

    int32_t id = 0;  // from 10001; model number id - 10001
    std::string name;
    std::vector<std::string> icon;  // atlas name, sprite name
    int32_t attack = 0;
    Modules::Patterns::BigNumber revenue;
    Modules::Patterns::BigNumber unit_cost;
    int32_t unit_min = 0;  // weapons per purchase
    int32_t unit_max = 0;

    // The range of each number column (a value outside it fails the table at load).
    static constexpr ColumnRange Ranges[] = {
        {"id", 10001, 19999},
        {"attack", -1e6, 1e6},
        {"revenue", 0, 1e15},
        {"unit_cost", 0, 1e15},
        {"unit_min", 1, 1000},
        {"unit_max", 1, 1000},
    };

    template <class V>
    void Reflect(V& v) {
        v("id", id);
        v("name", name);
        v("icon", icon);
        v("attack", attack);
        v("revenue", revenue);
        v("unit_cost", unit_cost);
        v("unit_min", unit_min);
        v("unit_max", unit_max);
    }
};

}  // namespace Data::AutoCSV
