#pragma once
// One row of "CSV/general_upgrade".
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/ColumnRange.h"
#include "game/numbers/BigNumber.h"

namespace Data::AutoCSV {

class GeneralUpgradeCSVAutoModel {
public:
    static constexpr const char* TypeName = "Data.AutoCSV.GeneralUpgradeCSVAutoModel";

    // The plain numbers start at 0, which is what a field reads as if no visitor fills it.
    int32_t id = 0;
    std::string name;
    std::vector<std::string> icon;  // atlas name, sprite name
    int32_t bonus_type = 0;         // 0: a fraction shown as a percentage
    float bonus_base = 0;
    float bonus_multi = 0;
    Modules::Patterns::BigNumber cost_base;
    float cost_multi = 0;

    // The range of each number column (a value outside it fails the table at load).
    static constexpr ColumnRange Ranges[] = {
        {"id", 1, 100000},
        {"bonus_type", 0, 100},
        {"bonus_base", 0, 1e6},
        {"bonus_multi", 0, 1e6},
        {"cost_base", 0, 1e15},
        {"cost_multi", 0, 1e9},
    };

    // A new field stays invisible to visitors until it has a line here.
    template <class V>
    void Reflect(V& v) {
        v("id", id);
        v("name", name);
        v("icon", icon);
        v("bonus_type", bonus_type);
        v("bonus_base", bonus_base);
        v("bonus_multi", bonus_multi);
        v("cost_base", cost_base);
        v("cost_multi", cost_multi);
    }
};

}  // namespace Data::AutoCSV
