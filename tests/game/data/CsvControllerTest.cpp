/*
 * Writes a small table into a temporary folder and reads it back through the shared controller.
 */
#include "game/data/CsvController.h"

#include <gtest/gtest.h>

#include <fstream>

#include "DataTestSupport.h"
#include "engine/core/Exceptions.h"

using Modules::CSV::CsvController;

namespace {

TEST(CsvController, ReadsEveryLineAsCellsAndEmptiesOnAMissingFile) {
    DataTest::TempContent folder;
    {
        std::ofstream out(folder.root / "plain.csv", std::ios::binary);
        // One row ends in CRLF and the number is padded, so " 3 " must still read as 3.
        out << "name,level\r\nbar, 3 \r\nshop,x\n";
    }
    auto& csv = CsvController::GetInstance();
    csv.loadFile(folder.root.string(), "plain.csv");
    ASSERT_EQ(csv.arrayData.size(), 3u);
    EXPECT_EQ(csv.getString(1, 0), "bar");
    EXPECT_EQ(csv.getInt(1, 1), 3);
    EXPECT_THROW(csv.getInt(2, 1), engine::FormatException);
    EXPECT_THROW(csv.getString(3, 0), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(csv.getString(0, 2), engine::ArgumentOutOfRangeException);

    // The instance still holds three rows here, so an empty result shows that a failed load drops
    // them.
    csv.loadFile(folder.root.string(), "missing.csv");
    EXPECT_TRUE(csv.arrayData.empty());
}

}  // namespace
