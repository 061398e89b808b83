/*
 * Looks up a record by position and reports a bad index together with the record count and, when
 * set, the table's source.
 */
#include "game/data/CSVTable.h"

#include "engine/core/Exceptions.h"

namespace Modules::CSV {

const CSVRecord& CSVTable::GetRecord(int index) const {
    // With 3 records, 0 to 2 pass; -1 and 3 throw.
    if (index < 0 || static_cast<std::size_t>(index) >= m_records.size()) {
        throw engine::ArgumentOutOfRangeException(
            "Index was out of range. Must be non-negative and less than the size of the "
            "collection. Parameter name: index (" +
            std::to_string(index) + " of " + std::to_string(m_records.size()) + " records" +
            (Source.empty() ? std::string() : " in " + Source) + ")");
    }
    // Refers into m_records, so a later AddRecord can leave the reference dangling.
    return m_records[static_cast<std::size_t>(index)];
}

}  // namespace Modules::CSV
