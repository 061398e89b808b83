/*
 * Holds one shared grid of text cells, which loadFile fills and getString and getInt read by row
 * and column counted from 0, so a file has to be loaded first.
 */
#include "game/data/CsvController.h"

#include <fstream>

#include "engine/core/Exceptions.h"
#include "game/core/TypeConverter.h"
#include "game/data/CSVLoader.h"

namespace Modules::CSV {

CsvController& CsvController::GetInstance() {
    static CsvController instance;
    return instance;
}

void CsvController::loadFile(const std::string& directory, const std::string& fileName) {
    arrayData.clear();
    std::ifstream file(directory + "//" + fileName, std::ios::binary);
    if (!file) return;
    std::string line;
    while (std::getline(file, line)) {
        // Binary mode keeps the CR of a CRLF line end; left in, it would become part of the row's
        // last cell.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        arrayData.push_back(CSVLoader::Split(line, ','));
    }
}

const std::string& CsvController::getString(std::size_t row, std::size_t column) const {
    // Rows may differ in length, so the column is checked against its own row, after the row
    // itself is known to exist.
    if (row >= arrayData.size() || column >= arrayData[row].size()) {
        throw engine::ArgumentOutOfRangeException("No cell at row " + std::to_string(row) + ", column " +
                                                  std::to_string(column));
    }
    return arrayData[row][column];
}

int CsvController::getInt(std::size_t row, std::size_t column) const {
    return Modules::Converters::TypeConverter::GetIntNum(getString(row, column));
}

}  // namespace Modules::CSV
