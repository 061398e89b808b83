#pragma once
// One record of a CSV table: the cells of a line keyed by column name, in column order.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Modules::CSV {

class CSVRecord {
public:
    // Adds the cell unless the record already has a cell of that name: the first one wins.
    void AddField(const std::string& name, const std::string& text);

    // The cell text, or none when the record has no such column.
    std::optional<std::string> GetField(const std::string& name) const;

    // " [name  text ]" per cell, concatenated; a debugging aid.
    std::string ToString() const;

    const std::vector<std::pair<std::string, std::string>>& Fields() const { return m_record; }

    // Line of the source text this record came from (counted from 1), 0 for a record built by
    // hand; used to point error messages at the line to fix.
    int LineNumber = 0;

private:
    std::vector<std::pair<std::string, std::string>> m_record;
};

}  // namespace Modules::CSV
