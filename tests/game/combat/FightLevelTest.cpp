// The shipped fight level, run headless as the game runs it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavWorld.h"
#include "engine/platform/Application.h"
#include "game/combat/AreaController.h"
#include "game/combat/BossController.h"
#include "game/combat/EnemyController.h"
#include "game/combat/HomieController.h"
#include "game/combat/LevelController.h"
#include "game/core/SceneObjectManager.h"
#include "game/crowd/BoidManager.h"
#include "game/data/AutoCsvReaderManager.h"
#include "game/economy/Collecting3DEffectController.h"
#include "game/ui/ResourcePool.h"
#include "tests/game/combat/CombatTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class FightLevel : public ::testing::Test {
protected:
    void SetUp() override {
        combattest::ForgetTables();
        combattest::ResetProgress();
        engine::Random::InitState(7);
    }
    void TearDown() override {
        combattest::ForgetTables();
        combattest::ResetProgress();
    }
    Runtime::EnemyController* Enemy(const std::string& path) {
        engine::GameObject* level = engine::GameObject::Find("FightLevel");
        engine::Transform* t = level ? level->transform()->Find(path) : nullptr;
        return t ? t->gameObject()->GetComponent<Runtime::EnemyController>() : nullptr;
    }

    // The errors logged so far, in order.
    std::vector<std::string> errors() const { return log.texts(); }

    // Members are destroyed in reverse order, so the log capture and the data path outlive the app
    // and still serve while it shuts down.
    testsupport::LogCapture log;         // errors and worse
    testsupport::DataPathGuard content;  // the shipped assets
    engine::HeadlessApp app;
};

TEST_F(FightLevel, CrowdSurroundsAndBeatsTheFirstRivalsAndTheLootLandsAtTheirFeet) {
    engine::SceneManager::LoadScene("Scenes/Fight.scene.json");
    app.RunFrames(2);
    for (const auto& e : errors()) ADD_FAILURE() << e;
    auto* registry = Runtime::SceneObjectManager::Instance();
    ASSERT_NE(registry->CurLevel(), nullptr);
    ASSERT_NE(registry->CurPlayerGO(), nullptr);
    auto* boss = registry->CurPlayerGO()->GetComponent<Runtime::BossController>();
    auto* flock = registry->CurPlayerGO()->GetComponent<Runtime::BoidManager>();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(flock->BoidCount(), 8);
    auto* thug = Enemy("Areas/Area1/Thug");
    auto* enforcer = Enemy("Areas/Area1/Enforcer");
    auto* rival = Enemy("Areas/Area1/Boss");
    ASSERT_NE(thug, nullptr);
    ASSERT_NE(enforcer, nullptr);
    ASSERT_NE(rival, nullptr);
    EXPECT_EQ(boss->ArrowTarget(), thug->transform());
    const auto& characters = Data::AutoCSV::AutoCsvReaderManager::Instance().CharactersCSVAutoModelDic();
    EXPECT_FLOAT_EQ(rival->Hp(), static_cast<float>(characters.at(rival->EnemyID()).health));

    // The leader stands within reach of all three: they are engaged, the first gets a ring of
    // six and the second the two members left.
    app.RunFor(1.5f);
    EXPECT_EQ(boss->CurBossState(), Runtime::BossState::Command);
    EXPECT_TRUE(thug->BeingAttack());
    EXPECT_TRUE(enforcer->BeingAttack());
    EXPECT_TRUE(rival->BeingAttack());
    int onThug = 0, onEnforcer = 0, attacking = 0;
    for (const auto& ref : flock->AllBoids()) {
        auto* m = dynamic_cast<Runtime::HomieController*>(ref.get());
        if (m->TargetEnemy() == thug->transform()) ++onThug;
        if (m->TargetEnemy() == enforcer->transform()) ++onEnforcer;
        if (m->CurHomieState() == Runtime::HomieState::Attack) ++attacking;
    }
    EXPECT_EQ(onThug, 6);
    EXPECT_EQ(onEnforcer, 2);
    EXPECT_GT(attacking, 0);
    // The ring stands side by side, not in a clump.
    app.RunFor(0.5f);
    EXPECT_LE(flock->WorstBodyOverlap(), 0.1f);

    float fight = 0;
    while (thug->ResidualHp() > 0 && fight < 10) {
        app.Step();
        fight += app.frameStep();
    }
    EXPECT_LT(fight, 5) << "the thug holds out too long";
    app.RunFor(5.1f);
    EXPECT_FALSE(thug->BodyShown());
    auto* collector = boss->CollectingEffectController();
    ASSERT_NE(collector, nullptr);
    app.RunFor(2);
    // The thug's drop came out; pieces landing under the leader are taken at once and their
    // slots reused by the later ones, so the pool holds at most one piece per drop.
    EXPECT_GT(collector->_itemList.size(), 0u);
    EXPECT_LE(collector->_itemList.size(), static_cast<size_t>(characters.at(thug->EnemyID()).drop_coins_num));
    EXPECT_EQ(boss->ArrowTarget(), enforcer->ResidualHp() > 0 ? enforcer->transform() : rival->transform());
    // Nobody is left holding a fallen enemy.
    for (const auto& ref : flock->AllBoids()) {
        auto* m = dynamic_cast<Runtime::HomieController*>(ref.get());
        EXPECT_NE(m->TargetEnemy(), thug->transform());
    }
    for (const auto& e : errors()) ADD_FAILURE() << e;
}

}  // namespace
