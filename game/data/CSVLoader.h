#pragma once
// Parser of the game's CSV tables.
//
// Format: lines end in LF, CRLF or CR; line 1 holds the column names; line 2 is ignored (the
// tables keep a second header line there); every later line is one record. There is no
// quoting: a comma always separates cells, and cells are kept exactly as written. Line ends at
// both ends of the text are dropped, and so is a leading UTF-8 byte-order mark. A record line
// with fewer cells than columns fails the whole table; cells beyond the last column are ignored.
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "game/data/CSVRecord.h"
#include "game/data/CSVTable.h"

namespace Modules::CSV {

class CSVLoader {
public:
    // Loads the text resource at `path` (for example "CSV/level") and parses it; a missing
    // resource is a missing-object error.
    static CSVTable LoadCSV(const std::string& path);
    // Parses an already loaded text resource; none is a missing-object error.
    static CSVTable LoadCSV(const engine::TextAsset* asset);

    // Parses already loaded table text. `source` names the table in error messages (the
    // resource path, for example "CSV/level").
    static CSVTable LoadCSVText(const std::string& text, const std::string& source);

    // Pairs the i-th column name with the i-th cell; fewer cells than columns is an
    // argument-out-of-range error, extra cells are dropped, a repeated name keeps its first cell.
    static CSVRecord CreateRecord(const std::vector<std::string>& headers, const std::vector<std::string>& cells);

    // Splits at every separator, keeping empty pieces ("a,,b" gives three cells).
    static std::vector<std::string> Split(const std::string& text, char separator);

private:
    static CSVRecord CreateRecord(const std::vector<std::string>& headers, const std::vector<std::string>& cells,
                                  const std::string& source, int lineNumber);
};

}  // namespace Modules::CSV
