#pragma once
// One row of "CSV/characters": an enemy kind.
#include <cstdint>

#include "game/data/ColumnRange.h"
#include "game/numbers/BigNumber.h"

namespace Data::AutoCSV {

class CharactersCSVAutoModel {
public:
    static constexpr const char* TypeName = "Data.AutoCSV.CharactersCSVAutoModel";

    int32_t id = 0;
    int32_t attack = 0;  // a negative value deals nothing
    int32_t health = 0;
    Modules::Patterns::BigNumber drop_coins_amount;  // value of one dropped piece
    int32_t drop_coins_num = 0;

    // The range of each number column (a value outside it fails the table at load).
    static constexpr ColumnRange Ranges[] = {
        {"id", 1, 100000},
        {"attack", -1e6, 1e6},
        {"health", 1, 1e9},
        {"drop_coins_amount", 0, 1e15},
        {"drop_coins_num", 0, 1000},
    };

    template <class V>
    void Reflect(V& v) {
        v("id", id);
        v("attack", attack);
        v("health", health);
        v("drop_coins_amount", drop_coins_amount);
        v("drop_coins_num", drop_coins_num);
    }
};

}  // namespace Data::AutoCSV
