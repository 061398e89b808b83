// The shipped fight content loads and is wired the way the fight code expects.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/BossController.h"
#include "game/combat/EnemyController.h"
#include "game/combat/EnterEventArea.h"
#include "game/combat/HitParticleController.h"
#include "game/combat/HomieController.h"
#include "game/crowd/BoidManager.h"
#include "tests/game/combat/CombatTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Opens prefabs from the real assets rather than from test-made ones, so a failure here points at
// the content or at a field the code no longer reads the same way.
class ShippedContent : public ::testing::Test {
protected:
    // Forgetting the tables on both sides keeps rows read by other tests out of this one, and the
    // shipped rows out of the next.
    void SetUp() override { combattest::ForgetTables(); }
    void TearDown() override { combattest::ForgetTables(); }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A missing
    // prefab gives null, so callers check the result before going on.
    engine::GameObject* Open(const std::string& path) {
        auto prefab = engine::Resources::Load<engine::Prefab>(path);
        EXPECT_TRUE(prefab) << path;
        return prefab ? engine::Instantiate(*prefab) : nullptr;
    }

    // The errors logged so far, in order.
    std::vector<std::string> errors() const { return log.texts(); }

    testsupport::LogCapture log;         // errors and worse
    testsupport::DataPathGuard content;  // the shipped assets
    // Declared last, so the app starts with the log capture and the content path in place and is
    // torn down before either of them.
    engine::HeadlessApp app;
};

TEST_F(ShippedContent, MemberCarriesItsWeaponGroupsAndColourSlots) {
    engine::GameObject* go = Open("Prefabs/Game/Homie");
    ASSERT_NE(go, nullptr);
    auto* homie = go->GetComponent<Runtime::HomieController>();
    ASSERT_NE(homie, nullptr);
    ASSERT_EQ(homie->_Weapons.size(), 3u);
    // The position in _Weapons is what identifies a group, so the order in the prefab matters as
    // much as the names.
    const char* groups[] = {"Knuckles", "Knife", "Pistol"};
    for (size_t g = 0; g < 3; ++g) {
        ASSERT_EQ(homie->_Weapons[g]._Objs.size(), 1u);
        ASSERT_TRUE(homie->_Weapons[g]._Objs[0]);
        EXPECT_EQ(homie->_Weapons[g]._Objs[0]->GetName(), groups[g]);
        // Groups are stored switched off, so a freshly made member shows no weapon until one is
        // chosen.
        EXPECT_FALSE(homie->_Weapons[g]._Objs[0]->activeSelf());
    }
    for (const auto& r : homie->_Renderer) EXPECT_TRUE(r);
    // The skin and hair slots are indices into _Renderer. Reordering that list without changing
    // the indices would colour the wrong mesh, which the object names reveal here.
    EXPECT_EQ(homie->_Renderer[static_cast<size_t>(homie->_SkinMatIndex)]->gameObject()->GetName(), "HeadMesh");
    EXPECT_EQ(homie->_Renderer[static_cast<size_t>(homie->_HairMatIndex)]->gameObject()->GetName(), "Hair");
    ASSERT_TRUE(homie->_AnimHomie);
    ASSERT_TRUE(homie->_AnimHomie->_Controller);
    // The relay sits on the animated model, with the attack clips' hit frames.
    auto* relay = homie->_AnimHomie->gameObject()->GetComponent<Runtime::HitParticleController>();
    ASSERT_NE(relay, nullptr);
    // The relay lives on a child, so it needs a reference back to the root object that carries the
    // member.
    EXPECT_EQ(relay->_Controller.get(), go);
    EXPECT_EQ(relay->_HitParticles.size(), 3u);
    for (const char* clip : {"Punch", "Knife", "Shoot"}) {
        const auto* c = homie->_AnimHomie->_Controller->Clip(clip);
        ASSERT_NE(c, nullptr) << clip;
        ASSERT_EQ(c->events.size(), 1u) << clip;
        // The clip names the function as text, so a rename in code has to be repeated in the
        // clips.
        EXPECT_EQ(c->events[0].function, "InvokeParticle");
    }
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// 101 and 102 share the Punch attack, so the attack cannot tell them apart and the body scale has
// to.
TEST_F(ShippedContent, FourRivalKindsAreToldApartBySizeAndHeadgear) {
    std::set<float> sizes;
    const std::pair<int, Runtime::AttackType> kinds[] = {{101, Runtime::AttackType::Punch},
                                                         {102, Runtime::AttackType::Punch},
                                                         {103, Runtime::AttackType::Knife},
                                                         {104, Runtime::AttackType::Gun}};
    for (const auto& [id, attack] : kinds) {
        engine::GameObject* go = Open("Prefabs/Game/Enemy_" + std::to_string(id));
        ASSERT_NE(go, nullptr);
        auto* enemy = go->GetComponent<Runtime::EnemyController>();
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->EnemyID(), id);
        EXPECT_EQ(enemy->_AttackType, attack);
        EXPECT_FLOAT_EQ(enemy->_AttackRange, 0.12f);
        EXPECT_GT(enemy->Hp(), 0);  // its row was read
        for (const auto& r : enemy->_Renderer) EXPECT_TRUE(r) << id;
        sizes.insert(go->transform()->Find("Body")->localScale().x);
    }
    // Equal scales collapse in the set, so four entries mean four different body sizes.
    EXPECT_EQ(sizes.size(), 4u);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(ShippedContent, BuildingsCarryTheirActions) {
    const std::pair<const char*, Runtime::HomeUIWindow> buildings[] = {
        {"Prefabs/Game/Areas/BarBuilding", Runtime::HomeUIWindow::HIRE},
        {"Prefabs/Game/Areas/UpgradeBuilding", Runtime::HomeUIWindow::PROPERTY},
        {"Prefabs/Game/Areas/ArsenalBuilding", Runtime::HomeUIWindow::WEAPON},
        {"Prefabs/Game/Areas/SaleBuilding", Runtime::HomeUIWindow::SALE},
        {"Prefabs/Game/Areas/Portal", Runtime::HomeUIWindow::PORTAL},
    };
    for (const auto& [path, action] : buildings) {
        engine::GameObject* go = Open(path);
        ASSERT_NE(go, nullptr);
        // The area may sit on a child of the building, so the search goes below the root.
        auto* area = go->GetComponentInChildren<Runtime::EnterEventArea>();
        ASSERT_NE(area, nullptr) << path;
        EXPECT_EQ(area->_OpenWindow, action) << path;
        EXPECT_EQ(area->gameObject()->GetLayer(), 13) << path;
        // Only the sale sends out pieces, so only its area must have the effect controller and the
        // receiver set.
        if (action == Runtime::HomeUIWindow::SALE) {
            EXPECT_TRUE(area->_Collecting3DEffectController) << path;
            EXPECT_TRUE(area->_Receiver) << path;
        }
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
