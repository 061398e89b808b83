// The first level played as a person plays it, with the keys through the engine's input path:
// walk up the street, let the gang fight, pick up the cash, sell it, buy an upgrade, walk into
// the portal, claim, and stand on level 2 with the progress saved.
#include <cmath>
#include <sstream>
#include <string>

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "game/combat/AreaController.h"
#include "game/combat/EnemyController.h"
#include "game/screens/LevelCompleteView.h"
#include "game/screens/UpgradeItem.h"
#include "game/screens/UpgradeView.h"
#include "game/ui/WindowID.h"
#include "tests/support/GameWorld.h"

namespace {

using Data::DBCollection::CommonDataCollection;
using Data::Manager::PlayerDataManager;
using Modules::Patterns::BigNumber;
using Runtime::WindowID;

class PlayThroughTest : public testsupport::GameWorld {
protected:
    static float Distance(const engine::Vector3& a, const engine::Vector3& b) {
        return std::hypot(a.x - b.x, a.z - b.z);
    }

    // The nearest piece of cash lying in the street (under the cash parent, ready to be
    // picked up), if any.
    engine::Transform* NearestCash() const {
        engine::Transform* best = nullptr;
        float bestDistance = 1e9f;
        engine::Transform* parent = Runtime::SceneObjectManager::Instance()->DropMoneyParent();
        for (int i = 0; parent != nullptr && i < parent->childCount(); ++i) {
            engine::Transform* piece = parent->GetChild(i);
            auto* collider = piece->gameObject()->GetComponent<engine::BoxCollider>();
            if (!piece->gameObject()->activeInHierarchy() || collider == nullptr || !collider->enabled()) continue;
            const float d = Distance(piece->position(), LeaderPosition());
            if (d < bestDistance) {
                best = piece;
                bestDistance = d;
            }
        }
        return best;
    }

    std::string Where() const {
        std::ostringstream s;
        const engine::Vector3 p = LeaderPosition();
        s << "leader at (" << p.x << ", " << p.z << "), case "
          << PlayerDataManager::Instance().CashCaseAmount.ToString() << ", coins "
          << CommonDataCollection::Coins().ToString() << ", members " << ActiveMembers();
        return s.str();
    }

    // Fights through the street: the guidance target while a rival lives, with a detour to
    // every piece of cash on the ground. True once the level is clear and no cash lies about.
    bool ClearTheStreet(float timeout) {
        float quiet = 0;
        for (float t = 0; t < timeout; t += 1.0f / 45.0f) {
            Runtime::LevelController* level = Level();
            engine::Transform* target = level->GetNextGuidance();
            if (engine::Transform* cash = NearestCash()) {
                quiet = 0;
                SteerTowards(cash->position(), 0.005f);
            } else if (level->IsClear()) {
                // The last rivals drop their cash a few seconds after they fall.
                ReleaseKeys();
                if ((quiet += 1.0f / 45.0f) > 7) return true;
            } else if (target != nullptr && Distance(target->position(), LeaderPosition()) > 0.3f) {
                SteerTowards(target->position());
            } else {
                // In range: the gang fights, the leader waits.
                ReleaseKeys();
            }
            Step();
        }
        ReleaseKeys();
        return false;
    }
};

TEST_F(PlayThroughTest, LevelOneIsPlayedThroughToLevelTwo) {
    RunPastLoading();
    ASSERT_NE(Level(), nullptr);
    ASSERT_EQ(ActiveMembers(), 2);

    ASSERT_TRUE(ClearTheStreet(240)) << Where();
    const BigNumber loot = PlayerDataManager::Instance().CashCaseAmount;
    ASSERT_GT(loot, BigNumber::Zero) << Where();

    // Sell the case at the sale building.
    ASSERT_TRUE(WalkTo({0, 0, 0.3f}, 0.05f)) << Where();
    ASSERT_TRUE(WalkTo(InLevel("Headquarters/SaleBuilding/Area")->position(), 0.04f)) << Where();
    RunFor(4);
    EXPECT_TRUE(PlayerDataManager::Instance().CashCaseAmount.IsZero()) << Where();
    ASSERT_GE(CommonDataCollection::Coins(), BigNumber(20.0)) << Where();

    // Buy the first affordable upgrade.
    ASSERT_TRUE(WalkTo({0, 0, -0.3f}, 0.05f)) << Where();
    ASSERT_TRUE(WalkTo(InLevel("Headquarters/UpgradeBuilding/Area")->position(), 0.04f)) << Where();
    Step(3);
    auto* shop = UI()->GetOpenedWindowComponent<Runtime::UpgradeView>(WindowID::UpgradeView);
    ASSERT_NE(shop, nullptr) << Where();
    const BigNumber before = CommonDataCollection::Coins();
    Runtime::UpgradeItem* bought = nullptr;
    for (Runtime::UpgradeItem* row : shop->ItemBinder()->Views)
        if (row->BtnState() == 1) {
            bought = row;
            break;
        }
    ASSERT_NE(bought, nullptr) << Where();
    ASSERT_TRUE(Press(bought->Button()));
    Step(2);
    EXPECT_LT(CommonDataCollection::Coins(), before);

    // Out through the portal.
    ASSERT_TRUE(WalkTo({0, 0, 0.3f}, 0.05f)) << Where();
    ASSERT_TRUE(WalkTo(InLevel("Portal")->position(), 0.04f, 90)) << Where();
    Step(3);
    auto* done = UI()->GetOpenedWindowComponent<Runtime::LevelCompleteView>(WindowID::LevelCompleteView);
    ASSERT_NE(done, nullptr) << Where();
    RunFor(1);
    ASSERT_TRUE(Press(done->_BtnClaim.get()));
    RunFor(3.5f);
    EXPECT_FALSE(UI()->IsWindowOpened(WindowID::LevelCompleteView));
    EXPECT_EQ(CommonDataCollection::GameLv(), 2);
    EXPECT_EQ(Level()->gameObject()->GetName(), "Level_2");
    EXPECT_LT(Distance(LeaderPosition(), {0, 0, 0}), 0.05f) << Where();
    const std::string coins = CommonDataCollection::Coins().ToString();

    Restart();
    RunPastLoading();
    EXPECT_EQ(CommonDataCollection::GameLv(), 2);
    EXPECT_EQ(CommonDataCollection::Coins().ToString(), coins);
    EXPECT_EQ(Level()->gameObject()->GetName(), "Level_2");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
