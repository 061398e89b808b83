#include <gtest/gtest.h>

#include <string>

#include "DataTestSupport.h"
#include "engine/core/Exceptions.h"
#include "game/data/ArmsCSVAutoReader.h"
#include "game/data/AutoCsvReaderManager.h"
#include "game/data/CSVLoader.h"
#include "game/data/CharactersCSVAutoReader.h"
#include "game/data/GeneralUpgradeCSVAutoReader.h"
#include "game/data/LevelCSVAutoReader.h"

using namespace Data::AutoCSV;
using Modules::Patterns::BigNumber;

namespace {

class AutoCSVReader : public ::testing::Test {
protected:
    DataTest::TempContent content;
};

TEST_F(AutoCSVReader, BindsColumnsByNameInAnyOrderIgnoringUnknownColumns) {
    // The columns stand in a different order from the other upgrade tables here, with two that
    // bind to nothing: "comment", and "Name", which differs from "name" only in case. If matching
    // ignored case, "ignored" could overwrite the real name.
    content.Write("CSV/general_upgrade",
                  "comment,cost_multi,id,name,icon,bonus_type,bonus_base,bonus_multi,cost_base,Name\n"
                  "designer note,float,int,string,string[],int,float,float,BigNumber,string\n"
                  "anything,0.1,1002,Cash<comma> Case,CommonAtlas#icon_a<comma>b,0,0,0.5,1.5#1,ignored\n");
    GeneralUpgradeCSVAutoReader reader;
    ASSERT_EQ(reader.GeneralUpgradeList.size(), 1u);
    const GeneralUpgradeCSVAutoModel& m = reader.GeneralUpgradeDic.at(1002);
    EXPECT_EQ(m.name, "Cash, Case");                                                 // text field: "<comma>" restored
    EXPECT_EQ(m.icon, (std::vector<std::string>{"CommonAtlas", "icon_a<comma>b"}));  // list: kept
    EXPECT_EQ(m.bonus_type, 0);
    EXPECT_FLOAT_EQ(m.bonus_multi, 0.5f);
    // This comparison is exact: 0.1 has no finite binary form, so the cell must give the very
    // float that the literal 0.1f gives.
    EXPECT_EQ(m.cost_multi, 0.1f);
    // The cell 1.5#1 is a mantissa and a number of thousands groups: 1.5 x 1000 = 1500, the same
    // value as 1.5K.
    EXPECT_EQ(m.cost_base.CompareTo(BigNumber::Parse("1.5K")), 0);
}

TEST_F(AutoCSVReader, FieldsWithoutColumnKeepDefaultsAndRepeatedIdsReplace) {
    // Id 1 comes twice, and the header leaves out map, weapon_num and coins_base. The list
    // therefore gets three rows and the dictionary two.
    content.Write("CSV/level", "id,prefab\n-\n1,First\n2,Second\n1,Replacement\n");
    LevelCSVAutoReader reader;
    ASSERT_EQ(reader.LevelList.size(), 3u);  // the list keeps every row
    EXPECT_EQ(reader.LevelList[0].prefab, "First");
    ASSERT_EQ(reader.LevelDic.size(), 2u);
    EXPECT_EQ(reader.LevelDic.at(1).prefab, "Replacement");
    EXPECT_EQ(reader.LevelDic.Keys(), (std::vector<int32_t>{1, 2}));  // first place kept
    // Fields without a column keep the model's initial values: empty text, 0 and a zero big
    // number.
    EXPECT_EQ(reader.LevelDic.at(2).map, "");
    EXPECT_EQ(reader.LevelDic.at(2).weapon_num, 0);
    EXPECT_TRUE(reader.LevelDic.at(2).coins_base.IsZero());
    EXPECT_THROW(reader.LevelDic.at(3), engine::KeyNotFoundException);
}

TEST_F(AutoCSVReader, ATableSavedWithAByteOrderMarkReadsItsIds) {
    // The three leading bytes are the UTF-8 byte order mark. Left in place they would become part
    // of the first header, no column would be called "id", and both rows would keep id 0. The
    // table also uses CRLF, so the prefab in the last column must come back without a trailing
    // carriage return.
    content.Write("CSV/level", "\xEF\xBB\xBFid,prefab\r\nint,string\r\n1,Level_1\r\n2,Level_2\r\n");
    LevelCSVAutoReader reader;
    ASSERT_EQ(reader.LevelDic.Keys(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(reader.LevelDic.at(1).prefab, "Level_1");
}

TEST_F(AutoCSVReader, AllFourModelsReadTheirColumns) {
    content.Write("CSV/characters", "id,attack,health,drop_coins_amount,drop_coins_num\n-\n101,-3,25,2.5#3,4\n");
    content.Write("CSV/arms",
                  "id,name,icon,attack,revenue,unit_cost,unit_min,unit_max\n-\n"
                  "10002,Knife,A#knife,3,1K,10,2,9\n");
    content.Write("CSV/level",
                  "id,prefab,map,coins_base,weapon_id,weapon_num\n-\n"
                  "1,Level_1,Level_1_graph,,10001,2\n");
    // The row is copied out because the reader is a temporary that dies at the end of this
    // statement; a reference to its row would dangle.
    const CharactersCSVAutoModel c = CharactersCSVAutoReader().CharactersDic.at(101);
    EXPECT_EQ(c.attack, -3);
    EXPECT_EQ(c.health, 25);
    EXPECT_EQ(c.drop_coins_amount.CompareTo(BigNumber::Parse("2.5B")), 0);
    EXPECT_EQ(c.drop_coins_num, 4);
    const ArmsCSVAutoModel a = ArmsCSVAutoReader().ArmsDic.at(10002);
    EXPECT_EQ(a.name, "Knife");
    EXPECT_EQ(a.icon.size(), 2u);
    EXPECT_EQ(a.attack, 3);
    // CompareTo looks at the value and not at the notation: the suffixed cell 1K equals mantissa
    // 1000 with no thousands group.
    EXPECT_EQ(a.revenue.CompareTo(BigNumber(1000.0, 0)), 0);
    EXPECT_EQ(a.unit_cost.CompareTo(BigNumber(10.0, 0)), 0);
    EXPECT_EQ(a.unit_min, 2);
    EXPECT_EQ(a.unit_max, 9);
    const LevelCSVAutoModel l = LevelCSVAutoReader().LevelDic.at(1);
    EXPECT_EQ(l.map, "Level_1_graph");
    EXPECT_TRUE(l.coins_base.IsZero());  // an empty big-number cell is zero
    EXPECT_EQ(l.weapon_id, 10001);
}

TEST_F(AutoCSVReader, BadCellNamesTableLineAndColumn) {
    content.Write("CSV/characters", "id,attack,health\r\n-\r\n101,1,10\r\n102,x,10\r\n");
    try {
        CharactersCSVAutoReader reader;
        FAIL() << "bad cell accepted";
    } catch (const engine::FormatException& e) {
        EXPECT_NE(std::string(e.what()).find("CSV/characters line 4 column 2 'attack' (cell \"x\")"), std::string::npos)
            << e.what();
    }
    content.Write("CSV/characters", "id,attack,health\n-\n101,1,\n");  // empty number cell
    // Without this the reader could be given the first table again. Its "x" raises the same
    // exception type, so the check would pass without ever reaching the empty cell.
    engine::Resources::ClearCache();
    EXPECT_THROW(CharactersCSVAutoReader(), engine::FormatException);
}

// Values out of their column's range fail the table at load as syntax errors do, naming the
// table, the line, the column and the range.
TEST_F(AutoCSVReader, ValuesOutOfRangeNameTableLineColumnAndRange) {
    const std::string level = "id,prefab,map,coins_base,weapon_id,weapon_num\n-\n";
    const std::string enemy = "id,attack,health,drop_coins_amount,drop_coins_num\n-\n";
    const std::string upgrade = "id,name,icon,bonus_type,bonus_base,bonus_multi,cost_base,cost_multi\n-\n";
    const std::string arms = "id,name,icon,attack,revenue,unit_cost,unit_min,unit_max\n-\n";
    const struct {
        const char* table;
        std::string text, where;
    } cases[] = {
        {"CSV/level", level + "1,L,G,-500,10001,2\n", "line 3 column 4 'coins_base' (cell \"-500\"): out of range; expected 0 to 1000000000000000"},
        {"CSV/level", level + "1,L,G,50,10001,2\n2,L,G,50,10001,-3\n", "line 4 column 6 'weapon_num' (cell \"-3\"): out of range; expected 0 to 1000"},
        {"CSV/level", level + "1,L,G," + std::string(40, '9') + ",10001,2\n", "line 3 column 4 'coins_base'"},
        {"CSV/characters", enemy + "101,1,-10,3,5\n", "line 3 column 3 'health' (cell \"-10\"): out of range; expected 1 to 1000000000"},
        {"CSV/characters", enemy + "101,1,10,3,2000000000\n", "line 3 column 5 'drop_coins_num'"},
        {"CSV/general_upgrade", upgrade + "1002,Bag,A#b,0,0,NaN,20,20\n", "line 3 column 6 'bonus_multi' (cell \"NaN\"): out of range; expected 0 to 1000000"},
        {"CSV/general_upgrade", upgrade + "1002,Bag,A#b,0,0,0.5,-20,20\n", "line 3 column 7 'cost_base'"},
        {"CSV/arms", arms + "10001,K,A#b,1,1,-5,2,10\n", "line 3 column 6 'unit_cost'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        content.Write(c.table, c.text);
        // The cases rewrite the same few tables in one folder, so each must drop the text and the
        // tables left by the one before.
        engine::Resources::ClearCache();
        AutoCsvReaderManager::Instance().Unload();
        try {
            // Building the reader converts the whole table, so the exception comes from the
            // constructor and the object itself is not needed. The table names differ, so one of
            // the four lines runs per case.
            if (std::string(c.table) == "CSV/level") (void)LevelCSVAutoReader();
            if (std::string(c.table) == "CSV/characters") (void)CharactersCSVAutoReader();
            if (std::string(c.table) == "CSV/general_upgrade") (void)GeneralUpgradeCSVAutoReader();
            if (std::string(c.table) == "CSV/arms") (void)ArmsCSVAutoReader();
            ADD_FAILURE() << "accepted";
        } catch (const engine::ArgumentOutOfRangeException& e) {
            EXPECT_NE(std::string(e.what()).find(std::string(c.table) + " " + c.where), std::string::npos) << e.what();
        }
    }
}

TEST_F(AutoCSVReader, ModelTypeNameMustNameTheReadersModel) {
    content.Write("CSV/level", "id\n-\n1\n");
    // The name is checked in two stages: one that no model has is an ArgumentException, while a
    // real model other than the reader's own is an InvalidCastException.
    EXPECT_THROW(BaseAutoCSVReader<LevelCSVAutoModel>::RealLoadConfig("Data.AutoCSV.Nothing", "CSV/level"),
                 engine::ArgumentException);
    EXPECT_THROW(BaseAutoCSVReader<LevelCSVAutoModel>::RealLoadConfig(ArmsCSVAutoModel::TypeName, "CSV/level"),
                 engine::InvalidCastException);
    EXPECT_EQ(BaseAutoCSVReader<LevelCSVAutoModel>::RealLoadConfig(LevelCSVAutoModel::TypeName, "CSV/level").size(),
              1u);
}

TEST_F(AutoCSVReader, RealLoadNativeReadsVerticalNameValueTable) {
    // Here each row describes one field: the "key" column names it and the "value" column holds
    // its cell. The result is a single model; a key without a matching field is skipped, and id,
    // which has no row, stays 0.
    content.Write("CSV/native", "key,value,comment\n-\nprefab,Level_9,x\nweapon_num,7,y\nunknown,1,z\n");
    const LevelCSVAutoModel m =
        BaseAutoCSVReader<LevelCSVAutoModel>::RealLoadNative(LevelCSVAutoModel::TypeName, "CSV/native", "key", "value");
    EXPECT_EQ(m.prefab, "Level_9");
    EXPECT_EQ(m.weapon_num, 7);
    EXPECT_EQ(m.id, 0);
}

TEST_F(AutoCSVReader, MissingTableIsMissingObjectNamingThePath) {
    try {
        LevelCSVAutoReader reader;
        FAIL();
    } catch (const engine::MissingObjectException& e) {
        EXPECT_NE(std::string(e.what()).find("CSV/level"), std::string::npos);
    }
}

TEST_F(AutoCSVReader, ManagerLoadsOnceAndRetriesAfterAFailedLoad) {
    auto& manager = AutoCsvReaderManager::Instance();
    // Row "2" has one cell for two columns. The failed load must leave nothing behind in the
    // manager, or the corrected table below would never be read.
    content.Write("CSV/level", "id,prefab\n-\n1,A\n2\n");  // short line: the load fails
    EXPECT_THROW(manager.LevelCSVAutoModelDic(), engine::ArgumentOutOfRangeException);
    content.Write("CSV/level", "id,prefab\n-\n1,A\n2,B\n3,C\n4,D\n5,E\n");
    engine::Resources::ClearCache();
    const auto& levels = manager.LevelCSVAutoModelDic();  // retried
    EXPECT_EQ(levels.size(), 5u);
    content.Write("CSV/level", "id,prefab\n-\n1,Changed\n");
    engine::Resources::ClearCache();
    // Comparing addresses proves that the same table object is returned, so references taken
    // earlier stay usable. Clearing the text cache alone does not make the manager load again.
    EXPECT_EQ(&manager.LevelCSVAutoModelDic(), &levels);  // kept for the run
    EXPECT_EQ(manager.LevelCSVAutoModelDic().at(1).prefab, "A");

    // With 5 rows the table repeats: game level 6 plays id 1, game level 10 plays id 5.
    EXPECT_EQ(manager.GetLevelConfig(1).id, 1);
    EXPECT_EQ(manager.GetLevelConfig(5).id, 5);
    EXPECT_EQ(manager.GetLevelConfig(6).id, 1);
    EXPECT_EQ(manager.GetLevelConfig(10).id, 5);
    // Level 0 lies one step before level 1 and wraps round to the last of the 5 ids.
    EXPECT_EQ(AutoCsvReaderManager::LevelIdForGameLevel(0, 5), 5);
    // With no rows there is no id to repeat, so a count of 0 is an error and not a level.
    EXPECT_THROW(AutoCsvReaderManager::LevelIdForGameLevel(3, 0), engine::InvalidOperationException);
}

}  // namespace
