/*
 * Computes one exchange of blows and the coin drop of an enemy from the configuration tables,
 * storing nothing itself. The same RivalGrowth factor scales the enemy's attack and the value of
 * its dropped pieces.
 */
#include "game/data/PlayerDataManager.h"

#include <algorithm>

#include "game/data/AutoCsvReaderManager.h"
#include "game/data/NumberUtils.h"
#include "game/data/RivalGrowth.h"
#include "game/data/UpgradeDataManager.h"

namespace Data::Manager {

using Data::AutoCSV::AutoCsvReaderManager;
using Modules::Patterns::BigNumber;

PlayerDataManager::PlayerDataManager() : CashCaseAmount(cashCase.Amount()) {}

std::pair<int32_t, int32_t> PlayerDataManager::GetFightResult(int32_t weaponId, int32_t enemyId, int32_t homieHP,
                                                              int32_t enemyHP) const {
    auto& tables = AutoCsvReaderManager::Instance();
    const auto& enemy = tables.CharactersCSVAutoModelDic().at(enemyId);
    int64_t gangAttack = UpgradeDataManager::Instance().GetGangsterAtk();
    // An unknown weapon id just adds no attack, whereas an unknown enemy id has already thrown
    // above.
    if (const auto* weapon = tables.ArmsCSVAutoModelDic().Find(weaponId)) gangAttack += weapon->attack;
    // The fraction is cut off: attack 15 at factor 1.5 deals 22.
    const auto enemyAttack = static_cast<int64_t>(static_cast<float>(enemy.attack) * RivalGrowth::Factor());
    // Without the floor at 0 a negative attack would heal. Health left may go negative: 10 against
    // 25 gives -15.
    const int64_t homieLeft = static_cast<int64_t>(homieHP) - std::max<int64_t>(enemyAttack, 0);
    const int64_t enemyLeft = static_cast<int64_t>(enemyHP) - std::max<int64_t>(gangAttack, 0);
    return {SaturateInt32(homieLeft), SaturateInt32(enemyLeft)};
}

std::pair<BigNumber, int32_t> PlayerDataManager::GetDropReward(int32_t enemyId) const {
    const auto& enemy = AutoCsvReaderManager::Instance().CharactersCSVAutoModelDic().at(enemyId);
    const float growth = RivalGrowth::Factor();
    if (growth == 1) return {enemy.drop_coins_amount, enemy.drop_coins_num};
    // Growth raises the value per piece, never the piece count.
    return {enemy.drop_coins_amount * static_cast<double>(growth), enemy.drop_coins_num};
}

}  // namespace Data::Manager
