#pragma once
// Support for the fight tests. The whole binary saves into a temporary player data folder
// (removed at the end). CombatTables gives one test small CSV tables in a temporary content
// folder; loaded tables are forgotten on entry and exit.
#include <string>

#include "tests/support/TestSupport.h"

namespace combattest {

class CombatTables {
public:
    // Writes the default tables: characters 101 (attack 1, health 10), 102 (2, 24),
    // 103 (3, 45), 104 (5, 90); arms 10001..10003 (attack 1, 3, 6); upgrades with gang attack
    // 2 and member hit points 12 at level 0.
    CombatTables();
    ~CombatTables();
    CombatTables(const CombatTables&) = delete;
    CombatTables& operator=(const CombatTables&) = delete;

    // Writes Resources/<path>.csv (replacing the default) and forgets the loaded tables.
    void Write(const std::string& path, const std::string& text) const;
    // Writes Resources/<path>.json (a prefab, window or other JSON asset).
    void WriteJson(const std::string& path, const std::string& text) const;

private:
    testsupport::TempContent content;
};

// Drops the cached resources and the loaded tables.
void ForgetTables();
// Empties every saved collection the fights touch and sets the coins to zero.
void ResetProgress();

}  // namespace combattest
