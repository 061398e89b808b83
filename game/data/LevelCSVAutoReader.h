#pragma once
// Reads "CSV/level" into its rows (LevelList, file order) and its rows by id (LevelDic).
#include <string>
#include <vector>

#include "game/data/BaseAutoCSVReader.h"
#include "game/data/CSVModelDictionary.h"
#include "game/data/LevelCSVAutoModel.h"

namespace Data::AutoCSV {

class LevelCSVAutoReader : public BaseAutoCSVReader<LevelCSVAutoModel> {
public:
    static constexpr const char* RESOURCE_PATH = "CSV/level";

    // Loads the table at once; a load error propagates and leaves no reader.
    LevelCSVAutoReader() { LoadData(); }

    std::vector<LevelCSVAutoModel> LevelList;
    CSVModelDictionary<LevelCSVAutoModel> LevelDic;

private:
    void LoadData() {
        LevelList = RealLoadConfig(LevelCSVAutoModel::TypeName, RESOURCE_PATH);
        LevelDic = Index(LevelList, RESOURCE_PATH);
    }
};

}  // namespace Data::AutoCSV
