#include "game/data/CSVLoader.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/core/Exceptions.h"

namespace Modules::CSV {
namespace {

struct SourceLine {
    std::string text;
    int number;  // line of the original text, from 1
};

// Offsets at which the original lines start (LF, CRLF and CR each end one line).
std::vector<std::size_t> LineStarts(const std::string& text) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            starts.push_back(i + 2);
            ++i;
        } else if (text[i] == '\r' || text[i] == '\n') {
            starts.push_back(i + 1);
        }
    }
    return starts;
}

int LineOf(const std::vector<std::size_t>& starts, std::size_t offset) {
    auto it = std::upper_bound(starts.begin(), starts.end(), offset);
    return static_cast<int>(it - starts.begin());
}

// Splits into lines the way the tables have always been read: every LF becomes a CR, CRs at
// both ends go, each pair of CRs folds into one (so CRLF is one line end), and the text is cut
// at the CRs that remain. A blank line therefore vanishes between LF line ends but survives as
// an empty line between CRLF line ends. Each line keeps the number it has in the original text.
std::vector<SourceLine> SplitLines(const std::string& text) {
    const std::vector<std::size_t> starts = LineStarts(text);
    auto isEnd = [](char c) { return c == '\r' || c == '\n'; };

    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isEnd(text[begin])) ++begin;
    while (end > begin && isEnd(text[end - 1])) --end;

    std::vector<SourceLine> lines;
    std::size_t pieceStart = begin;
    std::size_t i = begin;
    while (i < end) {
        if (!isEnd(text[i])) {
            ++i;
            continue;
        }
        lines.push_back({text.substr(pieceStart, i - pieceStart), LineOf(starts, pieceStart)});
        std::size_t run = 0;
        while (i + run < end && isEnd(text[i + run])) ++run;
        // A run of k line-end characters folds into ceil(k / 2) separators, leaving
        // ceil(k / 2) - 1 empty lines between the pieces around it.
        const std::size_t separators = (run + 1) / 2;
        for (std::size_t s = 1; s < separators; ++s) {
            lines.push_back({std::string(), LineOf(starts, i + 2 * s)});
        }
        i += run;
        pieceStart = i;
    }
    lines.push_back({text.substr(pieceStart, end - pieceStart), LineOf(starts, pieceStart)});
    return lines;
}

}  // namespace

std::vector<std::string> CSVLoader::Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

CSVRecord CSVLoader::CreateRecord(const std::vector<std::string>& headers, const std::vector<std::string>& cells) {
    return CreateRecord(headers, cells, std::string(), 0);
}

CSVRecord CSVLoader::CreateRecord(const std::vector<std::string>& headers, const std::vector<std::string>& cells,
                                  const std::string& source, int lineNumber) {
    if (cells.size() < headers.size()) {
        const std::size_t missing = cells.size();
        std::string where = source.empty() ? std::string("record") : source;
        if (lineNumber > 0) where += " line " + std::to_string(lineNumber);
        throw engine::ArgumentOutOfRangeException(
            where + ": " + std::to_string(cells.size()) + " cells for " + std::to_string(headers.size()) +
            " columns; column " + std::to_string(missing + 1) + " '" + headers[missing] + "' has no cell");
    }
    CSVRecord record;
    record.LineNumber = lineNumber;
    for (std::size_t i = 0; i < headers.size(); ++i) record.AddField(headers[i], cells[i]);
    return record;
}

CSVTable CSVLoader::LoadCSV(const std::string& path) {
    const std::shared_ptr<engine::TextAsset> asset = engine::Resources::Load<engine::TextAsset>(path);
    if (!asset) {
        throw engine::MissingObjectException("The text resource '" + path + "' does not exist under " +
                                             engine::Resources::root());
    }
    return LoadCSVText(asset->text(), path);
}

CSVTable CSVLoader::LoadCSV(const engine::TextAsset* asset) {
    if (asset == nullptr) {
        throw engine::MissingObjectException(
            "Object reference not set to an instance of an object: no text resource to parse");
    }
    const std::string source = engine::Resources::PathOf(asset);
    return LoadCSVText(asset->text(), source.empty() ? asset->name() : source);
}

CSVTable CSVLoader::LoadCSVText(const std::string& text, const std::string& source) {
    CSVTable table;
    table.Source = source;
    // Editors that save "UTF-8 with BOM" put the mark before the first column name.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const std::string_view body = std::string_view(text).starts_with(kByteOrderMark)
                                      ? std::string_view(text).substr(kByteOrderMark.size())
                                      : std::string_view(text);
    const std::vector<SourceLine> lines = SplitLines(std::string(body));
    for (const std::string& name : Split(lines.front().text, ',')) table.AddHeaders(name);
    for (std::size_t i = 2; i < lines.size(); ++i) {
        table.AddRecord(CreateRecord(table.Headers(), Split(lines[i].text, ','), source, lines[i].number));
    }
    return table;
}

}  // namespace Modules::CSV
