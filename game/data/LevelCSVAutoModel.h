/*
 * Holds one level row as typed fields and lets a visitor walk them in a fixed order through
 * Reflect.
 */
#pragma once
// One row of "CSV/level".
#include <cstdint>
#include <string>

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
