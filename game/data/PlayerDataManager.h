#pragma once
// The cash carried in the current run (its cash case) and the fight and drop rules from the
// tables.
#include <cstdint>
#include <utility>

#include "game/core/Singleton.h"
#include "game/data/CashCase.h"
#include "game/numbers/BigNumber.h"

namespace Data::Manager {

class PlayerDataManager : public Modules::Patterns::Singleton<PlayerDataManager> {
    CashCase cashCase;  // first: CashCaseAmount below refers into it

public:
    // The cash case of the run; every change to it goes through it.
    CashCase& Case() { return cashCase; }
    const CashCase& Case() const { return cashCase; }
    // Cash collected into the case and not yet banked, read-only: zero at every launch, never
    // stored.
    const Modules::Patterns::BigNumber& CashCaseAmount;

    // (member hit points after the enemy's blow, enemy hit points after the member's), both
    // sides striking at once: homieHP - max(enemy attack, 0), enemyHP - max(gang attack, 0),
    // gang attack being the upgrade attack plus the weapon's when weaponId is in the arms
    // table. An enemy id not in the characters table is a missing-key error.
    std::pair<int32_t, int32_t> GetFightResult(int32_t weaponId, int32_t enemyId, int32_t homieHP,
                                               int32_t enemyHP) const;
    // (value of one dropped piece, number of pieces) of the enemy kind.
    std::pair<Modules::Patterns::BigNumber, int32_t> GetDropReward(int32_t enemyId) const;

private:
    friend class Modules::Patterns::Singleton<PlayerDataManager>;
    PlayerDataManager();
};

}  // namespace Data::Manager
