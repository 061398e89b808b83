#pragma once
// A parsed CSV table: column names and records, both in file order.
#include <cstddef>
#include <string>
#include <vector>

#include "game/data/CSVRecord.h"

namespace Modules::CSV {

class CSVTable {
public:
    void AddHeaders(const std::string& name) { m_headers.push_back(name); }
    void AddRecord(const CSVRecord& record) { m_records.push_back(record); }

    // The record at `index`; an index outside the list is an argument-out-of-range error.
    const CSVRecord& GetRecord(int index) const;

    const std::vector<std::string>& Headers() const { return m_headers; }
    const std::vector<CSVRecord>& Records() const { return m_records; }

    // Where the table came from (its resource path), for error messages.
    std::string Source;

private:
    std::vector<std::string> m_headers;
    std::vector<CSVRecord> m_records;
};

}  // namespace Modules::CSV
