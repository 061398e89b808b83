/*
 * Each accessor fills its own optional from a temporary reader when it is empty and returns a
 * reference into it; GetLevelConfig builds on the level accessor. Only the dictionary is kept,
 * while the reader's row list goes away with the reader.
 */
#include "game/data/AutoCsvReaderManager.h"

#include <string>

#include "engine/core/Exceptions.h"
#include "game/data/ArmsCSVAutoReader.h"
#include "game/data/CharactersCSVAutoReader.h"
#include "game/data/GeneralUpgradeCSVAutoReader.h"
#include "game/data/LevelCSVAutoReader.h"

namespace Data::AutoCSV {

const CSVModelDictionary<ArmsCSVAutoModel>& AutoCsvReaderManager::ArmsCSVAutoModelDic() {
    if (!armsCSVAutoModelDict) armsCSVAutoModelDict = ArmsCSVAutoReader().ArmsDic;
    return *armsCSVAutoModelDict;
}

const CSVModelDictionary<CharactersCSVAutoModel>& AutoCsvReaderManager::CharactersCSVAutoModelDic() {
    if (!charactersCSVAutoModelDict) charactersCSVAutoModelDict = CharactersCSVAutoReader().CharactersDic;
    return *charactersCSVAutoModelDict;
}

const CSVModelDictionary<GeneralUpgradeCSVAutoModel>& AutoCsvReaderManager::GeneralUpgradeCSVAutoModelDic() {
    if (!generalUpgradeCSVAutoModelDict) {
        generalUpgradeCSVAutoModelDict = GeneralUpgradeCSVAutoReader().GeneralUpgradeDic;
    }
    return *generalUpgradeCSVAutoModelDict;
}

const CSVModelDictionary<LevelCSVAutoModel>& AutoCsvReaderManager::LevelCSVAutoModelDic() {
    if (!levelCSVAutoModelDict) levelCSVAutoModelDict = LevelCSVAutoReader().LevelDic;
    return *levelCSVAutoModelDict;
}

int32_t AutoCsvReaderManager::LevelIdForGameLevel(int32_t gameLv, int32_t rowCount) {
    // This also keeps the modulo below from dividing by zero.
    if (rowCount <= 0) throw engine::InvalidOperationException("CSV/level has no rows");
    // Floor modulo, so a level counter below 1 still lands on a row.
    int32_t slot = static_cast<int32_t>((static_cast<int64_t>(gameLv) - 1) % rowCount);
    // C++ remainders take the sign of the dividend. With 10 rows, level 11 gives slot 0 and id 1,
    // while level 0 gives -1, which becomes slot 9 and id 10.
    if (slot < 0) slot += rowCount;
    return slot + 1;
}

const LevelCSVAutoModel& AutoCsvReaderManager::GetLevelConfig(int32_t gameLv) {
    const auto& levels = LevelCSVAutoModelDic();
    // The number of distinct ids serves as the row count, so the ids must run from 1 without gaps.
    return levels.at(LevelIdForGameLevel(gameLv, static_cast<int32_t>(levels.size())));
}

// References handed out earlier by the accessors or GetLevelConfig dangle after this.
void AutoCsvReaderManager::Unload() {
    armsCSVAutoModelDict.reset();
    charactersCSVAutoModelDict.reset();
    generalUpgradeCSVAutoModelDict.reset();
    levelCSVAutoModelDict.reset();
}

}  // namespace Data::AutoCSV
