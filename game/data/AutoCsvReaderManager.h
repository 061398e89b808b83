#pragma once
// The four configuration tables by row id, each loaded on its first request and kept for the
// run. A load that fails leaves its table unloaded, so the next request tries again.
#include <cstdint>
#include <optional>

#include "game/core/Singleton.h"
#include "game/data/ArmsCSVAutoModel.h"
#include "game/data/CSVModelDictionary.h"
#include "game/data/CharactersCSVAutoModel.h"
#include "game/data/GeneralUpgradeCSVAutoModel.h"
#include "game/data/LevelCSVAutoModel.h"

namespace Data::AutoCSV {

class AutoCsvReaderManager : public Modules::Patterns::Singleton<AutoCsvReaderManager> {
public:
    const CSVModelDictionary<ArmsCSVAutoModel>& ArmsCSVAutoModelDic();
    const CSVModelDictionary<CharactersCSVAutoModel>& CharactersCSVAutoModelDic();
    const CSVModelDictionary<GeneralUpgradeCSVAutoModel>& GeneralUpgradeCSVAutoModelDic();
    const CSVModelDictionary<LevelCSVAutoModel>& LevelCSVAutoModelDic();

    // The level row played at saved game level `gameLv`: id ((gameLv - 1) mod n) + 1 for n
    // rows, so the table repeats after its last row. An empty level table is an
    // invalid-operation error.
    const LevelCSVAutoModel& GetLevelConfig(int32_t gameLv);
    static int32_t LevelIdForGameLevel(int32_t gameLv, int32_t rowCount);

    // Forgets every loaded table; the next request loads again. For tests that swap tables.
    void Unload();

private:
    friend class Modules::Patterns::Singleton<AutoCsvReaderManager>;
    AutoCsvReaderManager() = default;

    std::optional<CSVModelDictionary<ArmsCSVAutoModel>> armsCSVAutoModelDict;
    std::optional<CSVModelDictionary<CharactersCSVAutoModel>> charactersCSVAutoModelDict;
    std::optional<CSVModelDictionary<GeneralUpgradeCSVAutoModel>> generalUpgradeCSVAutoModelDict;
    std::optional<CSVModelDictionary<LevelCSVAutoModel>> levelCSVAutoModelDict;
};

}  // namespace Data::AutoCSV
