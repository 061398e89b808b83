// The tables shipped under assets/Resources/CSV: they load, hold every id the game code names,
// and read the same under a locale with a decimal comma.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "DataTestSupport.h"
#include "engine/assets/Resources.h"
#include "engine/platform/Application.h"
#include "game/data/AutoCsvReaderManager.h"

using namespace Data::AutoCSV;

namespace {

// Points the engine at the repository's own assets for the length of a test. The loaded tables
// belong to a shared manager, so they are forgotten on both sides of the switch: after setting the
// new path, so that nothing from a temporary folder is reused, and before restoring the old one,
// so that no shipped table reaches a later test.
class ShippedTables : public ::testing::Test {
protected:
    void SetUp() override {
        previous = engine::Application::dataPath();
        engine::Application::SetDataPath(std::string(STREETCREW_SOURCE_DIR) + "/assets");
        DataTest::TempContent::Forget();
    }
    void TearDown() override {
        DataTest::TempContent::Forget();
        engine::Application::SetDataPath(previous);
    }
    AutoCsvReaderManager& tables = AutoCsvReaderManager::Instance();
    std::string previous;
};

TEST_F(ShippedTables, HoldEveryIdTheGameUses) {
    const auto& arms = tables.ArmsCSVAutoModelDic();
    for (int id : {10001, 10002, 10003}) {
        ASSERT_TRUE(arms.Contains(id)) << id;
        const auto& weapon = arms.at(id);
        // The icon cell is a list split at "#", and it must have exactly two parts.
        EXPECT_EQ(weapon.icon.size(), 2u) << id;
        EXPECT_GT(weapon.unit_min, 0) << id;
        EXPECT_TRUE(weapon.unit_cost.IsPositive()) << id;
    }

    const auto& upgrades = tables.GeneralUpgradeCSVAutoModelDic();
    EXPECT_GE(upgrades.size(), 6u);
    for (int id : {1002, 1003, 1005, 1006}) EXPECT_TRUE(upgrades.Contains(id)) << id;
    for (const auto& [id, row] : upgrades) {
        EXPECT_FALSE(row.name.empty()) << id;
        EXPECT_EQ(row.icon.size(), 2u) << id;
        EXPECT_TRUE(row.cost_base.IsPositive()) << id;
    }
    // Recruiting needs a member capacity above the two starting members.
    EXPECT_GT(upgrades.at(1003).bonus_base, 2.0f);
    EXPECT_GE(upgrades.at(1005).bonus_base, 1.0f);
    EXPECT_GE(upgrades.at(1006).bonus_base, 1.0f);

    const auto& enemies = tables.CharactersCSVAutoModelDic();
    EXPECT_GE(enemies.size(), 3u);
    for (const auto& [id, enemy] : enemies) {
        EXPECT_GT(enemy.health, 0) << id;
        EXPECT_GT(enemy.drop_coins_num, 0) << id;
        EXPECT_TRUE(enemy.drop_coins_amount.IsPositive()) << id;
    }

    // Levels run 1..n, and every level grants a weapon of the arms table.
    const auto& levels = tables.LevelCSVAutoModelDic();
    // Stops the test if the table is too short. The loop then finds each id from 1 to n in a
    // dictionary of n entries, which leaves no room for a gap or a stray id.
    ASSERT_GE(levels.size(), 5u);
    std::set<std::string> prefabs;
    for (int id = 1; id <= static_cast<int>(levels.size()); ++id) {
        ASSERT_TRUE(levels.Contains(id)) << id;
        const auto& level = levels.at(id);
        EXPECT_EQ(level.prefab, "Level_" + std::to_string(id));
        EXPECT_FALSE(level.map.empty()) << id;
        EXPECT_TRUE(arms.Contains(level.weapon_id)) << id;
        EXPECT_GT(level.weapon_num, 0) << id;
        EXPECT_TRUE(level.coins_base.IsPositive()) << id;
        prefabs.insert(level.prefab);
    }
    EXPECT_EQ(prefabs.size(), levels.size());
    // One level past the end starts the table over at id 1.
    EXPECT_EQ(tables.GetLevelConfig(static_cast<int>(levels.size()) + 1).id, 1);
}

// Every enemy placed in a shipped template names a row of the characters table.
TEST_F(ShippedTables, EnemiesPlacedInTemplatesHaveARow) {
    namespace fs = std::filesystem;
    const fs::path prefabs = fs::path(STREETCREW_SOURCE_DIR) / "assets" / "Resources" / "Prefabs";
    if (!fs::exists(prefabs)) GTEST_SKIP() << "no templates shipped yet";
    const auto& enemies = tables.CharactersCSVAutoModelDic();
    // The files are searched as plain text, so an enemy is found however deeply it is nested.
    // Group 1 holds the number, with an optional minus sign.
    const std::regex enemyId("\"_EnemyId\"\\s*:\\s*(-?\\d+)");
    for (const auto& entry : fs::recursive_directory_iterator(prefabs)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // The match iterators point into this string, so it needs a name that outlives the loop;
        // the result of str() is a temporary.
        const std::string content = text.str();
        for (std::sregex_iterator it(content.begin(), content.end(), enemyId), end; it != end; ++it) {
            const int id = std::stoi((*it)[1].str());
            EXPECT_TRUE(enemies.Contains(id)) << entry.path() << " places enemy " << id;
        }
    }
}

TEST_F(ShippedTables, ReadTheSameUnderADecimalCommaLocale) {
    // Copied at once, because a later setlocale call may overwrite the buffer this pointer leads
    // to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    bool switched = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            switched = true;
            break;
        }
    }
    // Each failed attempt left the locale as it was, so there is nothing to restore before
    // skipping.
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma installed";
    float multi = 0;
    std::string coins;
    // SetUp dropped the tables, so they are parsed here, under the comma locale. The locale
    // belongs to the whole process, so it is put back on the exception path as well.
    try {
        multi = tables.GeneralUpgradeCSVAutoModelDic().at(1001).bonus_multi;
        coins = tables.LevelCSVAutoModelDic().at(5).coins_base.ToString();
    } catch (...) {
        std::setlocale(LC_ALL, saved.c_str());
        throw;
    }
    std::setlocale(LC_ALL, saved.c_str());
    // A conversion that followed the locale would stop at the "." and give 0.
    EXPECT_EQ(multi, 0.1f);
    EXPECT_EQ(coins, "240");
}

}  // namespace
