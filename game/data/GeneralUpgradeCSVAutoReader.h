#pragma once
// Reads "CSV/general_upgrade" into its rows (GeneralUpgradeList, file order) and its rows by id (GeneralUpgradeDic).
#include <string>
#include <vector>

#include "game/data/BaseAutoCSVReader.h"
#include "game/data/CSVModelDictionary.h"
#include "game/data/GeneralUpgradeCSVAutoModel.h"

namespace Data::AutoCSV {

class GeneralUpgradeCSVAutoReader : public BaseAutoCSVReader<GeneralUpgradeCSVAutoModel> {
public:
    static constexpr const char* RESOURCE_PATH = "CSV/general_upgrade";

    // Loads the table at once; a load error propagates and leaves no reader.
    GeneralUpgradeCSVAutoReader() { LoadData(); }

    std::vector<GeneralUpgradeCSVAutoModel> GeneralUpgradeList;
    CSVModelDictionary<GeneralUpgradeCSVAutoModel> GeneralUpgradeDic;

private:
    void LoadData() {
        GeneralUpgradeList = RealLoadConfig(GeneralUpgradeCSVAutoModel::TypeName, RESOURCE_PATH);
        GeneralUpgradeDic = Index(GeneralUpgradeList, RESOURCE_PATH);
    }
};

}  // namespace Data::AutoCSV
