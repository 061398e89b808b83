#pragma once
// Reads "CSV/characters" into its rows (CharactersList, file order) and its rows by id (CharactersDic).
#include <string>
#include <vector>

#include "game/data/BaseAutoCSVReader.h"
#include "game/data/CSVModelDictionary.h"
#include "game/data/CharactersCSVAutoModel.h"

namespace Data::AutoCSV {

class CharactersCSVAutoReader : public BaseAutoCSVReader<CharactersCSVAutoModel> {
public:
    static constexpr const char* RESOURCE_PATH = "CSV/characters";

    // Loads the table at once; a load error propagates and leaves no reader.
    CharactersCSVAutoReader() { LoadData(); }

    std::vector<CharactersCSVAutoModel> CharactersList;
    CSVModelDictionary<CharactersCSVAutoModel> CharactersDic;

private:
    void LoadData() {
        CharactersList = RealLoadConfig(CharactersCSVAutoModel::TypeName, RESOURCE_PATH);
        CharactersDic = Index(CharactersList, RESOURCE_PATH);
    }
};

}  // namespace Data::AutoCSV
