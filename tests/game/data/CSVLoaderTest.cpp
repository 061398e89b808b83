/*
 * Checks the parser that turns CSV text into a table of records. The first line that is not empty
 * gives the column names, the next is skipped whatever it holds, and later lines become records
 * whose cells are kept as written, without trimming or unquoting. The parameterised cases compare
 * headers, cells and source lines; the other tests cover short lines, the accessors and loading
 * from resources.
 */
#include "game/data/CSVLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "engine/assets/Resources.h"
#include "engine/core/Exceptions.h"

using Modules::CSV::CSVLoader;
using Modules::CSV::CSVRecord;
using Modules::CSV::CSVTable;

namespace {

// Records of a table as rows of cells, in column order.
std::vector<std::vector<std::string>> Rows(const CSVTable& table) {
    std::vector<std::vector<std::string>> rows;
    for (const CSVRecord& record : table.Records()) {
        std::vector<std::string> row;
        // The names are dropped here. A repeated column is stored once in a record, so a row can
        // be shorter than the header list.
        for (const auto& field : record.Fields()) row.push_back(field.second);
        rows.push_back(row);
    }
    return rows;
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct FormatCase {
    const char* name;
    std::string text;
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
    std::vector<int> lines;  // source line of each record
};

class CSVFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CSVFormat, ParsesAsWritten) {
    const FormatCase& c = GetParam();
    const CSVTable table = CSVLoader::LoadCSVText(c.text, "CSV/test");
    EXPECT_EQ(table.Headers(), c.headers);
    EXPECT_EQ(Rows(table), c.rows);
    std::vector<int> lines;
    // Line numbers refer to the source text, so blank lines that yield no record are still
    // counted.
    for (const CSVRecord& record : table.Records()) lines.push_back(record.LineNumber);
    EXPECT_EQ(lines, c.lines);
}

using Cells = std::vector<std::vector<std::string>>;
using Names = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Cases, CSVFormat,
    ::testing::Values(
        FormatCase{"lf", "id,name\nint,string\n1,a\n2,b", Names{"id", "name"}, Cells{{"1", "a"}, {"2", "b"}}, {3, 4}},
        FormatCase{
            "crlf", "id,name\r\nint,string\r\n1,a\r\n2,b", Names{"id", "name"}, Cells{{"1", "a"}, {"2", "b"}}, {3, 4}},
        FormatCase{"cr", "id,name\rint,string\r1,a\r2,b", Names{"id", "name"}, Cells{{"1", "a"}, {"2", "b"}}, {3, 4}},
        FormatCase{"trailingLineEnds", "id,name\nx,y\n1,a\n\n\r\n", Names{"id", "name"}, Cells{{"1", "a"}}, {3}},
        FormatCase{"leadingLineEnds", "\r\n\nid,name\nx,y\n1,a", Names{"id", "name"}, Cells{{"1", "a"}}, {5}},
        FormatCase{"secondLineLooksLikeARecord", "id,name\n1,a", Names{"id", "name"}, Cells{}, {}},
        FormatCase{"headerOnly", "id,name", Names{"id", "name"}, Cells{}, {}},
        FormatCase{"noTrimNoUnquote", "id,name\n-\n 1 ,\"a\"", Names{"id", "name"}, Cells{{" 1 ", "\"a\""}}, {3}},
        FormatCase{"emptyCells", "a,b,c\n-\n,,", Names{"a", "b", "c"}, Cells{{"", "", ""}}, {3}},
        FormatCase{"extraCellsDropped", "id,name\n-\n1,a,extra,more", Names{"id", "name"}, Cells{{"1", "a"}}, {3}},
        FormatCase{"repeatedColumnFirstWins", "id,id,v\n-\n1,2,3", Names{"id", "id", "v"}, Cells{{"1", "3"}}, {3}},
        FormatCase{
            "commaPlaceholderKept", "id,name\n-\n1,a<comma>b", Names{"id", "name"}, Cells{{"1", "a<comma>b"}}, {3}},
        FormatCase{"blankLineVanishesBetweenLf",
                   "id,name\n-\n1,a\n\n2,b",
                   Names{"id", "name"},
                   Cells{{"1", "a"}, {"2", "b"}},
                   {3, 5}},
        FormatCase{"singleColumnBlankCrlfLineIsARecord",
                   "id\r\n-\r\n1\r\n\r\n2",
                   Names{"id"},
                   Cells{{"1"}, {""}, {"2"}},
                   {3, 4, 5}},
        FormatCase{"caseSensitiveUntrimmedNames", "Id, name\n-\n1,a", Names{"Id", " name"}, Cells{{"1", "a"}}, {3}},
        // Only the mark before the first column name goes; one inside a cell is content.
        FormatCase{"byteOrderMarkDropped",
                   "\xEF\xBB\xBFid,name\r\n-\r\n1,\xEF\xBB\xBF",
                   Names{"id", "name"},
                   Cells{{"1", "\xEF\xBB\xBF"}},
                   {3}}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(CSVLoader, ShortLineFailsTheWholeTableNamingSourceLineAndColumn) {
    // A blank CRLF line in a table of several columns is a record with too few cells.
    const std::string texts[] = {"id,name,cost\n-\n1,a,3\n2,b", "id,name,cost\r\n-\r\n1,a,3\r\n\r\n2,b,4"};
    // The message names the first column left without a cell: two cells leave column 3
    // empty-handed, while the blank line counts as one empty cell and so lacks column 2.
    const char* expected[] = {"CSV/arms line 4: 2 cells for 3 columns; column 3 'cost' has no cell",
                              "CSV/arms line 4: 1 cells for 3 columns; column 2 'name' has no cell"};
    for (int i = 0; i < 2; ++i) {
        try {
            CSVLoader::LoadCSVText(texts[i], "CSV/arms");
            FAIL() << "short line accepted";
        } catch (const engine::ArgumentOutOfRangeException& e) {
            EXPECT_EQ(std::string(e.what()), expected[i]);
        }
    }
}

TEST(CSVLoader, RecordAndTableAccessors) {
    const CSVTable table = CSVLoader::LoadCSVText("id,name\n-\n7,x", "CSV/t");
    const CSVRecord& record = table.GetRecord(0);
    EXPECT_EQ(record.GetField("name"), std::optional<std::string>("x"));
    // An unknown column gives an empty optional, while a row index outside the table throws.
    EXPECT_EQ(record.GetField("missing"), std::nullopt);
    EXPECT_EQ(record.ToString(), " [id  7 ] [name  x ]");
    EXPECT_THROW(table.GetRecord(1), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(table.GetRecord(-1), engine::ArgumentOutOfRangeException);

    // The third value has no column and is dropped. Adding a again keeps the first value, the same
    // rule as for repeated columns in a file.
    CSVRecord built = CSVLoader::CreateRecord({"a", "b"}, {"1", "2", "3"});
    built.AddField("a", "ignored");
    EXPECT_EQ(built.GetField("a"), std::optional<std::string>("1"));
    EXPECT_THROW(CSVLoader::CreateRecord({"a", "b"}, {"1"}), engine::ArgumentOutOfRangeException);
}

}  // namespace

namespace {

TEST(CSVLoader, LoadsTextResourcesByPathOrAsLoaded) {
    DataTest::TempContent content;
    content.Write("CSV/small", "id,name\r\n-\r\n3,x\r\n");
    const CSVTable byPath = CSVLoader::LoadCSV("CSV/small");
    EXPECT_EQ(byPath.Source, "CSV/small");
    // The line end after the last record must not produce a second, empty one.
    ASSERT_EQ(byPath.Records().size(), 1u);

    const auto asset = engine::Resources::Load<engine::TextAsset>("CSV/small");
    // The table gets its source name from the asset, so errors can name the path whichever way it
    // was loaded.
    const CSVTable loaded = CSVLoader::LoadCSV(asset.get());
    EXPECT_EQ(Rows(loaded), Rows(byPath));
    EXPECT_EQ(loaded.Source, "CSV/small");

    // A path without a resource and a null asset fail with the same exception, so callers can
    // handle both alike.
    EXPECT_THROW(CSVLoader::LoadCSV("CSV/none"), engine::MissingObjectException);
    EXPECT_THROW(CSVLoader::LoadCSV(static_cast<const engine::TextAsset*>(nullptr)), engine::MissingObjectException);
}

}  // namespace
