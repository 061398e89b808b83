#pragma once
// Rivals grow stronger each time the level table starts over, so that a crew built for the
// last row meets tougher streets on the next pass instead of the first street's thugs again.
// Their hit points, attack and loot are the table's values times PerPass to the power of the
// pass (0 on the first pass, so the table's values hold as written there). PerPass is content:
// "RivalGrowthPerPass" of Config/Progression (1, no growth, when the file leaves it out).
#include <cstddef>
#include <cstdint>

namespace Data::Manager {

class RivalGrowth {
public:
    static float PerPass();
    // The pass through a table of `rows` rows at saved game level `gameLv`: 0 for levels 1 to
    // rows, 1 for the next rows levels, and so on.
    static int Pass(int32_t gameLv, std::size_t rows);
    // The growth of the level being played (the saved GameLv).
    static float Factor();
    // The factor for a pass: PerPass to that power.
    static float FactorFor(int pass);
};

}  // namespace Data::Manager
