#pragma once
// One row of "CSV/level".
#include <cstdint>
#include <string>

#include "game/data/ColumnRange.h"
#include "game/numbers/BigNumber.h"

namespace Data::AutoCSV {

class LevelCSVAutoModel {
public:
    static constexpr const char* TypeName = "Data.AutoCSV.LevelCSVAutoModel";

    int32_t id = 0;
    std::string prefab;  // opened as "Levels/" + prefab
    std::string map;     // path-finding graph file
    Modules::Patterns::BigNumber coins_base;
    int32_t weapon_id = 0;
    int32_t weapon_num = 0;

    // The range of each number column (a value outside it fails the table at load).
    static constexpr ColumnRange Ranges[] = {
        {"id", 1, 100000},
        {"coins_base", 0, 1e15},
        {"weapon_id", 10001, 19999},
        {"weapon_num", 0, 1000},
    };

    // Fields are passed as modifiable lvalues, so one visitor can fill them and another read them;
    // it sees the quoted names, not the member names.
    template <class V>
    void Reflect(V& v) {
        v("id", id);
        v("prefab", prefab);
        v("map", map);
        v("coins_base", coins_base);
        v("weapon_id", weapon_id);
        v("weapon_num", weapon_num);
    }
};

}  // namespace Data::AutoCSV
