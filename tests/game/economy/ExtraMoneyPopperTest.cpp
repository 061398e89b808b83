// The bar's cash pile: accrual on the timer's ticks, the pile shown and picked up into the coins.
#include "CashFixture.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "game/data/UpgradeDataManager.h"
#include "game/economy/Collecting3DAnimation.h"
#include "game/economy/Collecting3DEffectController.h"
#include "game/economy/DropMoneyReceiver.h"
#include "game/economy/ExtraMoneyPopper.h"
#include "game/persistence/CommonDataCollection.h"

using namespace Runtime;
using namespace cashtest;
using Data::DBCollection::CommonDataCollection;
using engine::Vector3;

namespace {

// Places the cash pile prefab in the world and keeps its starting placement, so tests can drive
// accrual by calling UpdateBarRev directly and compare the pile with where it began.
class ExtraMoneyPopperTest : public CashWorld {
protected:
    void SetUp() override {
        CashWorld::SetUp();
        auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Game/BarCashPile");
        ASSERT_NE(prefab, nullptr);
        // The offset and the 30 degree turn differ from the defaults, so a pile sent back to the
        // origin or to no rotation would fail the return checks.
        engine::GameObject* go =
            engine::Instantiate(*prefab, Vector3{0.3f, 0, 0.2f}, engine::Quaternion::Euler(0, 30, 0));
        popper = go->GetComponent<ExtraMoneyPopper>();
        ASSERT_NE(popper, nullptr);
        pile = popper->_Bar->GetComponent<Collecting3DAnimation>();
        ASSERT_NE(pile, nullptr);
        // Taken before the first step, so the values are those of the prefab as placed.
        placedPosition = pile->transform()->position();
        placedRotation = pile->transform()->rotation();
        placedScale = pile->transform()->localScale();
        Steps(1);  // started: the pile hides
    }
    // The player: a pick-up controller sending pieces to its DropMoneyReceiver.
    Collecting3DEffectController* MakePlayer(const Vector3& at) {
        engine::GameObject* player = Make("Player", at);
        player->AddComponent<DropMoneyReceiver>();
        auto* controller = player->AddComponent<Collecting3DEffectController>();
        controller->_ItemReceiver = player->transform();
        controller->_PopPosition = Make("DropMoneyParent")->transform();
        controller->_CollectItemType = CollectItemType::PICKUP;
        return controller;
    }
    // The pile counts as available when it can be both seen and touched. During a pick-up the two
    // differ: the mesh is still shown while the collider is already off.
    bool PileAvailable() const { return pile->MeshShown() && pile->BoxCollider()->enabled(); }

    ExtraMoneyPopper* popper = nullptr;
    Collecting3DAnimation* pile = nullptr;
    Vector3 placedPosition, placedScale;
    engine::Quaternion placedRotation;
};

TEST_F(ExtraMoneyPopperTest, StartsHiddenAndOutOfReach) {
    EXPECT_FALSE(pile->MeshShown());
    EXPECT_FALSE(pile->BoxCollider()->enabled());
    EXPECT_FALSE(pile->IsRunning());
    EXPECT_TRUE(errors.empty());
}

// At 60 a minute a second earns 1, so a single tick of 25 s gives 25. Showing the pile also sets
// the accrual time back to 0, and the two further ticks leave both values unchanged.
TEST_F(ExtraMoneyPopperTest, ATickOf25SecondsAt60PerMinuteAccrues25AndWaiting) {
    popper->UpdateBarRev(25);
    EXPECT_TRUE(PileAvailable());
    EXPECT_TRUE(Same(pile->delta, N("25"))) << pile->delta.ToString();
    EXPECT_EQ(popper->BarRevUpdateTime(), 0);
    // While the pile waits, nothing accrues.
    popper->UpdateBarRev(25);
    popper->UpdateBarRev(25);
    EXPECT_EQ(popper->BarRevUpdateTime(), 0);
    EXPECT_TRUE(Same(pile->delta, N("25")));
}

TEST_F(ExtraMoneyPopperTest, ShowsAtTwentySecondsWithTheIncomeOfTheSecondsThatPassed) {
    for (int i = 0; i < 19; ++i) popper->UpdateBarRev(1);
    EXPECT_FALSE(PileAvailable());
    EXPECT_FLOAT_EQ(popper->BarRevUpdateTime(), 19);
    popper->UpdateBarRev(1.5f);
    EXPECT_TRUE(PileAvailable());
    EXPECT_TRUE(Same(pile->delta, N("20.5")));
}

// At 90 a minute a second earns 1.5. Twenty ticks of 1.0000001 s add up to slightly over 20 s,
// which unrounded would pay slightly over 30, while the pile must hold 30.
TEST_F(ExtraMoneyPopperTest, TickNoiseOfTheFloatClockNeverReachesTheCoins) {
    for (int i = 0; i < 3; ++i) Data::Manager::UpgradeDataManager::Instance().UpgradeHQBar();  // 90 a minute
    // Ticks as the timer measures them on a 0.02 s step.
    for (int i = 0; i < 20; ++i) popper->UpdateBarRev(1.0000001f);
    ASSERT_TRUE(PileAvailable());
    EXPECT_TRUE(Same(pile->delta, N("30"))) << pile->delta.ToString();
}

// Follows one pile through its whole cycle: 25 s of accrual, pick-up, flight, credit and return.
// The coins go from 1.1K to 1.125K, which is the 25 the pile carried.
TEST_F(ExtraMoneyPopperTest, PickedUpPileCreditsTheCoinsAndReturnsHiddenToItsPlace) {
    CommonDataCollection::SetCoins(N("1.1K"));
    Collecting3DEffectController* player = MakePlayer({0, 0, -0.4f});
    popper->UpdateBarRev(25);
    player->PickUp(pile);
    // The collider goes off within the PickUp call itself, before any step has run, so the pile
    // cannot be touched a second time during its flight.
    EXPECT_FALSE(pile->BoxCollider()->enabled());
    EXPECT_TRUE(pile->IsRunning());
    // Flying (mesh shown) accrues nothing either.
    popper->UpdateBarRev(30);
    EXPECT_EQ(popper->BarRevUpdateTime(), 0);
    Seconds(0.5f);
    // Half a second in, the pile must have left its place. Without this check the return below
    // would also pass for a pile that never moved.
    EXPECT_NE(pile->transform()->position(), placedPosition);
    Seconds(1.0f);

    EXPECT_TRUE(Same(CommonDataCollection::Coins(), N("1.125K"))) << CommonDataCollection::Coins().ToString();
    EXPECT_TRUE(pickUps.empty());  // straight into the coins, not through the case
    EXPECT_FALSE(pile->IsRunning());
    EXPECT_FALSE(pile->MeshShown());
    EXPECT_FALSE(pile->BoxCollider()->enabled());
    // The pile must be back under the popper, with its world position and rotation restored within
    // a small tolerance and its local scale exactly.
    EXPECT_EQ(pile->transform()->parent(), popper->transform());
    EXPECT_LT(Vector3::Distance(pile->transform()->position(), placedPosition), 1e-6f);
    EXPECT_LT(engine::Quaternion::Angle(pile->transform()->rotation(), placedRotation), 1e-3f);
    EXPECT_EQ(pile->transform()->localScale(), placedScale);
    // Accrual starts again from zero.
    popper->UpdateBarRev(1);
    EXPECT_FLOAT_EQ(popper->BarRevUpdateTime(), 1);
}

}  // namespace
