/*
 * Gives combat tests a small set of game tables and a way back to empty progress. Text written
 * through a table object lands in its temporary content folder, and loaded state is then dropped
 * so the next lookup reads the new text. Clearing saved progress is a separate call that leaves
 * the tables alone.
 */
#include "tests/game/combat/CombatTestSupport.h"

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "game/data/ArmsDataCollection.h"
#include "game/data/GeneralUpgradeDataCollection.h"
#include "game/data/HQUpgradeDataCollection.h"
#include "game/data/HomieArmsDataCollection.h"
#include "game/data/PlayerDataCollection.h"
#include "game/data/PlayerDataManager.h"
#include "game/persistence/CommonDataCollection.h"
#include "tests/support/GameSaves.h"
#include "tests/support/TestSupport.h"

namespace combattest {
namespace {

// The variable exists only so that registration runs during static initialization, before the
// tests start. GoogleTest takes ownership of the environment, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const saveFolder =
    ::testing::AddGlobalTestEnvironment(new testsupport::SaveFolderEnvironment);

}  // namespace

CombatTables::CombatTables() : content("streetcrew-combat") {
    Write("CSV/characters",
          "id,attack,health,drop_coins_amount,drop_coins_num,note\n-\n"
          "101,1,10,3,5,thug\n"
          "102,2,24,5,6,brawler\n"
          "103,3,45,6,10,enforcer\n"
          "104,5,90,25,8,boss\n");
    Write("CSV/arms",
          "id,name,icon,attack,revenue,unit_cost,unit_min,unit_max\n-\n"
          "10001,Knuckles,A#k,1,1,5,2,10\n"
          "10002,Knife,A#n,3,2,10,2,10\n"
          "10003,Pistol,A#p,6,5,25,2,10\n");
    Write("CSV/general_upgrade",
          "id,name,icon,bonus_type,bonus_base,bonus_multi,cost_base,cost_multi\n-\n"
          "1002,Bag,A#b,0,0,0.5,20,20\n"
          "1003,Crew,A#c,1,4,1,25,25\n"
          "1005,Attack,A#d,1,2,1,20,15\n"
          "1006,Health,A#e,1,12,3,20,15\n");
    Write("CSV/level", "id,prefab,map,coins_base,weapon_id,weapon_num\n-\n1,Level_1,Level_1_graph,50,10001,2\n");
}

// The body runs before the content member is destroyed, so the tables are forgotten while their
// folder still exists.
CombatTables::~CombatTables() { ForgetTables(); }

void CombatTables::Write(const std::string& path, const std::string& text) const {
    content.Write(path + ".csv", text);
    // Without this, a table loaded before the write would keep serving its old rows.
    ForgetTables();
}

void CombatTables::WriteJson(const std::string& path, const std::string& text) const {
    content.Write(path + ".json", text);
    // Only the resource cache is dropped here, so tables already parsed stay loaded.
    engine::Resources::ClearCache();
}

void ForgetTables() { testsupport::ForgetGameContent(); }

void ResetProgress() {
    using namespace Data::DBCollection;
    GeneralUpgradeDataCollection::Instance().ClearAll();
    ArmsDataCollection::Instance().ClearAll();
    HomieArmsDataCollection::Instance().ClearAll();
    HQUpgradeDataCollection::Instance().Remove();
    PlayerDataCollection::Instance().Remove();
    CommonDataCollection::SetCoins(Modules::Patterns::BigNumber::Zero);
    Data::Manager::PlayerDataManager::Instance().Case().Reset();
}

}  // namespace combattest
