#pragma once
// Stand-alone reader of a plain comma-separated file into rows of cells. Nothing in the game
// calls it; it reads any file by directory and name, without the table rules of CSVLoader.
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace Modules::CSV {

class CsvController {
public:
    static CsvController& GetInstance();

    // Replaces the rows with those of directory + "//" + fileName, each line split at ",".
    // A file that cannot be opened leaves no rows.
    void loadFile(const std::string& directory, const std::string& fileName);

    // The cell at (row, column); outside the rows read is an argument-out-of-range error.
    const std::string& getString(std::size_t row, std::size_t column) const;
    // The cell parsed as a 32-bit integer; a cell that is not one is a format error.
    int getInt(std::size_t row, std::size_t column) const;

    std::vector<std::vector<std::string>> arrayData;

private:
    CsvController() = default;
};

}  // namespace Modules::CSV
