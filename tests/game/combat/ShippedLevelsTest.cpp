// Every level the level table ships builds from the real content, its graph loads, and the
// headquarters, every enemy and the portal stand on the walkable region of the spawn point.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/NavWorld.h"
#include "engine/platform/Application.h"
#include "game/combat/AreaController.h"
#include "game/combat/EnemyController.h"
#include "game/combat/EnterEventArea.h"
#include "game/combat/HomeUIWindow.h"
#include "game/combat/LevelController.h"
#include "game/data/AutoCsvReaderManager.h"
#include "game/economy/ExtraMoneyPopper.h"
#include "game/ui/ResourcePool.h"
#include "tests/game/combat/CombatTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Works on the shipped tables and assets, not on small test tables, and collects errors over the
// whole run.
class ShippedLevels : public ::testing::Test {
protected:
    // Tables loaded by an earlier test in the same binary would otherwise be read in place of the
    // shipped ones.
    void SetUp() override { combattest::ForgetTables(); }
    void TearDown() override { combattest::ForgetTables(); }

    // The errors logged so far, in order.
    std::vector<std::string> errors() const { return log.texts(); }

    // Members are built in this order and destroyed in reverse, so the capture outlives both the
    // content guard and the app.
    testsupport::LogCapture log;         // errors and worse
    testsupport::DataPathGuard content;  // the shipped assets
    engine::HeadlessApp app;
};

// The walkable node under a world point, if the point stands on one or right beside one.
int NodeNear(const engine::nav::GridGraph& g, const engine::Vector3& p) {
    // The nearest walkable node may be far away, so finding one is not enough; its distance is
    // checked below.
    const int node = g.NearestWalkable(p.x, p.z);
    if (node < 0) return -1;
    double x = 0, y = 0, z = 0;
    g.NodeWorldPosition(node, x, y, z);
    // Node size is divided by 1000 to get world units. The factor 1.5 admits a diagonal neighbour,
    // about 1.41 nodes away, but not a node two steps off. For a node size of 50 the reach is
    // 0.075. Height is ignored.
    const double reach = 1.5 * g.nodeSize() / 1000.0;
    return std::hypot(x - p.x, z - p.z) <= reach ? node : -1;
}

// The levels run in one loop because the toughest enemy is compared from one to the next. A failed
// ASSERT ends the whole test, so later levels are then not checked.
TEST_F(ShippedLevels, BuildLoadTheirGraphsAndReachEveryFightAndThePortal) {
    const auto& levels = Data::AutoCSV::AutoCsvReaderManager::Instance().LevelCSVAutoModelDic();
    ASSERT_GE(levels.size(), 5u);
    int previousToughest = 0;
    // Level ids have to run from 1 without a gap, since each is looked up by number.
    for (int id = 1; id <= static_cast<int>(levels.size()); ++id) {
        SCOPED_TRACE("level " + std::to_string(id));
        const auto& row = levels.at(id);
        auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Windows/Levels/" + row.prefab);
        ASSERT_TRUE(prefab) << row.prefab;
        engine::GameObject* go = engine::Instantiate(*prefab);
        ASSERT_NE(go, nullptr);
        auto* level = go->GetComponent<Runtime::LevelController>();
        ASSERT_NE(level, nullptr);

        // As the game loads it: by name from the custom folder.
        auto asset = Runtime::ResourcePool::Instance().GetCustomItem<engine::TextAsset>(row.map, false);
        ASSERT_TRUE(asset) << row.map;
        const std::vector<std::uint8_t> bytes = asset->bytes();
        engine::nav::NavWorld::LoadGraphBytes(bytes, asset->path());
        // Read back after loading, because each level brings its own graph.
        const auto graph = engine::nav::NavWorld::graph();
        ASSERT_TRUE(graph);
        const int spawn = NodeNear(*graph, {0, 0, 0});
        ASSERT_GE(spawn, 0) << "no walkable node at the spawn point";
        // Two nodes in the same region can be walked between, so comparing region numbers stands
        // in for a path search from the spawn point.
        const int region = graph->Region(spawn);
        // Uses EXPECT so that one run reports all misplaced objects of a level. The region is read
        // only for a valid node.
        auto reachable = [&](engine::Transform* t, const std::string& what) {
            const int node = NodeNear(*graph, t->position());
            EXPECT_GE(node, 0) << what << " stands off the graph";
            if (node >= 0) {
                EXPECT_EQ(graph->Region(node), region) << what << " cannot be walked to";
            }
        };

        // Two to four areas, each with enemies; the toughest kind never falls from one level
        // to the next.
        EXPECT_GE(level->_AllArea.size(), 2u);
        EXPECT_LE(level->_AllArea.size(), 4u);
        int toughest = 0;
        for (size_t a = 0; a < level->_AllArea.size(); ++a) {
            Runtime::AreaController* area = level->_AllArea[a].get();
            ASSERT_NE(area, nullptr) << "area " << a;
            EXPECT_FALSE(area->_TransEnemys.empty()) << "area " << a;
            for (const auto& t : area->_TransEnemys) {
                ASSERT_TRUE(t) << "area " << a;
                auto* enemy = t->gameObject()->GetComponent<Runtime::EnemyController>();
                ASSERT_NE(enemy, nullptr) << t->gameObject()->GetName();
                // No frame has run since this level was instantiated, so the hit points must be
                // available without one.
                EXPECT_GT(enemy->Hp(), 0) << t->gameObject()->GetName();
                // The enemy id serves as the measure of toughness, so the table's ids have to rise
                // with strength.
                toughest = std::max(toughest, enemy->EnemyID());
                reachable(t.get(), "enemy " + t->gameObject()->GetName());
            }
        }
        // Equal values pass: 102, 103, 103 is accepted, while 103 followed by 102 fails.
        EXPECT_GE(toughest, previousToughest);
        previousToughest = toughest;

        ASSERT_TRUE(level->_TransPortal);
        reachable(level->_TransPortal.get(), "the portal");
        ASSERT_NE(level->HomeEMP(), nullptr) << "the bar's cash pile";
        reachable(level->HomeEMP()->transform(), "the bar's cash pile");
        // Headquarters: one building per action, its area reachable; one portal.
        std::multiset<Runtime::HomeUIWindow> actions;
        // The name in the message comes from the parent, so each area has to sit under a building
        // object.
        for (auto* area : go->GetComponentsInChildren<Runtime::EnterEventArea>()) {
            // A multiset keeps duplicates, so a second building with the same action shows up as a
            // count of 2.
            actions.insert(area->_OpenWindow);
            reachable(area->transform(), "the area of " + area->transform()->parent()->gameObject()->GetName());
        }
        for (auto action : {Runtime::HomeUIWindow::HIRE, Runtime::HomeUIWindow::PROPERTY, Runtime::HomeUIWindow::WEAPON,
                            Runtime::HomeUIWindow::SALE, Runtime::HomeUIWindow::PORTAL})
            EXPECT_EQ(actions.count(action), 1u) << static_cast<int>(action);

        engine::Object::Destroy(go);
        // A frame runs after the destroy so that the next level is not instantiated in the same
        // one.
        app.RunFrames(1);
    }
    EXPECT_EQ(previousToughest, 104) << "the last level brings out the rivals' boss";
    // Errors are gathered over all levels and reported here, outside the per-level trace, so a
    // failure does not name its level.
    for (const auto& e : errors()) ADD_FAILURE() << e;
}

}  // namespace
