/*
 * Gives the economy tests one set of tables and an empty save. SetUp writes the tables and then
 * resets progress, and TearDown resets it again, so tests can run in any order. Derived fixtures
 * that override either method must call the base version.
 */
#pragma once
// Small tables with the values the economy rules are checked against, over a clean save.
#include <gtest/gtest.h>

#include "DataTestSupport.h"

namespace DataTest {

class EconomyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Id 1004 is left out; the upgrade tests use it as an unknown id.
        content.Write("CSV/general_upgrade",
                      "id,name,icon,bonus_type,bonus_base,bonus_multi,cost_base,cost_multi\n-\n"
                      "1001,Loot,A#a,0,0,0.1,30,0.1\n"
                      "1002,Bag,A#b,0,0,0.5,20,20\n"
                      "1003,Crew,A#c,1,3,1,25,25\n"
                      "1005,Attack,A#d,1,1,0.7,1.5K,100\n"
                      "1006,Health,A#e,1,10.7,2,20,15\n");
        content.Write("CSV/characters",
                      "id,attack,health,drop_coins_amount,drop_coins_num\n-\n"
                      "101,-3,25,2.5#3,4\n"
                      "102,4,25,5,6\n");
        content.Write("CSV/arms",
                      "id,name,icon,attack,revenue,unit_cost,unit_min,unit_max\n-\n"
                      "10001,Knuckles,A#k,3,1,5,2,10\n"
                      "10002,Knife,A#n,-9,2,10,2,10\n");
        content.Write("CSV/level",
                      "id,prefab,map,coins_base,weapon_id,weapon_num\n-\n"
                      "1,Level_1,Level_1_graph,50,10001,2\n");
        ResetProgress();
    }
    void TearDown() override { ResetProgress(); }

    // Built before SetUp writes into it and destroyed after TearDown.
    TempContent content;
};

}  // namespace DataTest
