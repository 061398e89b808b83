#pragma once
// Reads "CSV/arms" into its rows (ArmsList, file order) and its rows by id (ArmsDic).
#include <string>
#include <vector>

#include "game/data/ArmsCSVAutoModel.h"
#include "game/data/BaseAutoCSVReader.h"
#include "game/data/CSVModelDictionary.h"

namespace Data::AutoCSV {

class ArmsCSVAutoReader : public BaseAutoCSVReader<ArmsCSVAutoModel> {
public:
    static constexpr const char* RESOURCE_PATH = "CSV/arms";

    // Loads the table at once; a load error propagates and leaves no reader.
    ArmsCSVAutoReader() { LoadData(); }

    std::vector<ArmsCSVAutoModel> ArmsList;
    CSVModelDictionary<ArmsCSVAutoModel> ArmsDic;

private:
    void LoadData() {
        ArmsList = RealLoadConfig(ArmsCSVAutoModel::TypeName, RESOURCE_PATH);
        ArmsDic = Index(ArmsList, RESOURCE_PATH);
    }
};

}  // namespace Data::AutoCSV
