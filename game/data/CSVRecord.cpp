/*
 * Keeps a record's cells as name and text pairs in the order they were added, and finds them by
 * scanning from the front.
 */
#include "game/data/CSVRecord.h"

namespace Modules::CSV {

void CSVRecord::AddField(const std::string& name, const std::string& text) {
    // Names a, b, a with cells 1, 2, 3 leave a=1 and b=2.
    for (const auto& field : m_record) {
        if (field.first == name) return;
    }
    m_record.emplace_back(name, text);
}

std::optional<std::string> CSVRecord::GetField(const std::string& name) const {
    // An empty cell comes back as an empty string, distinct from no value.
    for (const auto& field : m_record) {
        if (field.first == name) return field.second;
    }
    return std::nullopt;
}

std::string CSVRecord::ToString() const {
    std::string out;
    for (const auto& field : m_record) {
        out += " [" + field.first + "  " + field.second + " ]";
    }
    return out;
}

}  // namespace Modules::CSV
